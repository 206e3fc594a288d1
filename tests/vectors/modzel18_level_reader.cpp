/*
 * Turns rows of screen text into an expression tree and evaluates it. Tokenize scans the columns
 * left to right, takes the one character in each column with its row as its level (top row 0), and
 * merges neighbouring characters on one row into numbers and "log". Parse then runs a recursive
 * descent, Sum over Product over Power over Operand, each bound to one level: a token on the row
 * above starts an exponent, and "log" reads the row below as its base through a sub-parser that
 * writes into the same node list. Nodes refer to each other by index, and Value walks them from
 * root_. Tokenize must succeed before Parse runs, since Parse reads tokens_.front().
 */
#include "modzel18_level_reader.h"

#include <cmath>
#include <cstdlib>

namespace modzel18_test {

namespace {

// The multiplication dot in the rows; Product reads it as '*'.
constexpr char kDot = '\xF8';

// level is the row index, so the row above an operand is level - 1 and a logarithm's base row is
// level + 1.
struct Token {
  enum Kind { Number, Letter, Log, Open, Close, Operator } kind;
  int level = 0;
  std::string text;
};

// The period counts as part of a number, so ".5" stays one token; repeated periods are caught
// later by strtod.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Any character other than '(' or '[' maps to '}'; callers pass only opening brackets.
char Partner(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }

}  // namespace

class LevelParser {
 public:
  explicit LevelParser(LevelExpression& out) : out_(out) {}

  bool Tokenize(const std::vector<std::string>& rows) {
    // Rows may differ in length; past its end a row counts as blank in that column.
    size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    // Starting at -2 keeps column 0 from joining anything, since 0 - 1 = -1 is not -2.
    int lastColumn = -2;
    for (size_t c = 0; c < width; ++c) {
      int level = -1;
      char ch = ' ';
      for (size_t r = 0; r < rows.size(); ++r) {
        if (c >= rows[r].size() || rows[r][c] == ' ') continue;
        // A column written on two rows has no single level, so the rows are rejected.
        if (level >= 0) return Fail("two rows write column " + std::to_string(c + 1));
        level = static_cast<int>(r);
        ch = rows[r][c];
      }
      if (level < 0) continue;
      // A character continues the previous token only from the very next column on the same row; a
      // blank column or a row change starts a new token, so in "  .5  .5" the two numbers stay
      // apart.
      const bool joins = lastColumn == static_cast<int>(c) - 1 && !tokens_.empty() &&
                         tokens_.back().level == level;
      lastColumn = static_cast<int>(c);
      if (IsNumberChar(ch)) {
        if (joins && tokens_.back().kind == Token::Number)
          tokens_.back().text += ch;
        else
          tokens_.push_back({Token::Number, level, std::string(1, ch)});
      } else if (ch == 'l' || ch == 'o' || ch == 'g') {
        // "log" only: three letters side by side on one row.
        if (ch == 'l')
          tokens_.push_back({Token::Log, level, "l"});
        else if (joins && tokens_.back().kind == Token::Log &&
                 tokens_.back().text == (ch == 'o' ? "l" : "lo"))
          tokens_.back().text += ch;
        else
          return Fail(std::string("a stray '") + ch + "'");
      } else if (ch == 'P' || ch == 'Q' || ch == 'X' || ch == 'Y') {
        // Every letter is its own token, so "PX" gives two operands that Product multiplies.
        tokens_.push_back({Token::Letter, level, std::string(1, ch)});
      } else if (ch == '(' || ch == '[' || ch == '{') {
        tokens_.push_back({Token::Open, level, std::string(1, ch)});
      } else if (ch == ')' || ch == ']' || ch == '}') {
        tokens_.push_back({Token::Close, level, std::string(1, ch)});
      } else if (ch == '+' || ch == '-' || ch == '/' || ch == kDot) {
        tokens_.push_back({Token::Operator, level, std::string(1, ch)});
      } else {
        return Fail(std::string("an unknown character '") + ch + "'");
      }
    }
    // A Log token that stopped at "l" or "lo" is caught only here, after the whole scan.
    for (const Token& t : tokens_)
      if (t.kind == Token::Log && t.text != "log") return Fail("an unfinished \"log\"");
    // With no tokens Fail records the reason and returns false, so Parse never sees an empty list.
    return !tokens_.empty() || Fail("nothing to read");
  }

  // The top-level sum is read on the row of the leftmost character, which need not be row 0: in {"
  // 0", "1[P ]"} it is row 1, and "0" on row 0 becomes P's exponent, giving 1 * P^0.
  bool Parse() {
    const int base = tokens_.front().level;
    out_.root_ = Sum(base);
    if (out_.root_ < 0) return false;
    // Tokens left over, such as a stray closing bracket, make the whole read fail.
    if (pos_ != tokens_.size()) return Fail("left over from column of token " + std::to_string(pos_));
    return true;
  }

  std::string error;

 private:
  // Only the first reason is kept, so the innermost failure survives as the outer callers pass -1
  // or false upward.
  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
  int Failed(const std::string& why) {
    Fail(why);
    return -1;
  }
  const Token* Next() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
  // An empty text matches a token of any text.
  bool NextIs(int level, Token::Kind kind, const std::string& text = "") const {
    const Token* t = Next();
    return t && t->level == level && t->kind == kind && (text.empty() || t->text == text);
  }
  // Nodes are only ever appended, so a returned index stays valid for the life of the expression.
  int Add(char op, int a, int b) {
    LevelExpression::Node n;
    n.op = op;
    n.a = a;
    n.b = b;
    out_.nodes_.push_back(n);
    return static_cast<int>(out_.nodes_.size()) - 1;
  }

  // Left-associative: "a - b - c" becomes (a - b) - c. The loop stops at the first token on
  // another row.
  int Sum(int level) {
    int left = Product(level);
    while (left >= 0 && (NextIs(level, Token::Operator, "+") || NextIs(level, Token::Operator, "-"))) {
      const char op = tokens_[pos_++].text[0];
      const int right = Product(level);
      if (right < 0) return -1;
      left = Add(op, left, right);
    }
    return left;
  }

  bool StartsOperand(int level) const {
    const Token* t = Next();
    return t && t->level == level &&
           (t->kind == Token::Number || t->kind == Token::Letter || t->kind == Token::Log ||
            t->kind == Token::Open);
  }

  // The dot, "/" and plain juxtaposition share one precedence, left to right, so "1/PX" reads as
  // (1/P) * X. Without an explicit operator, any operand starting on the same row implies a
  // product.
  int Product(int level) {
    int left = Power(level);
    while (left >= 0) {
      char op = 0;
      if (NextIs(level, Token::Operator, std::string(1, kDot))) op = '*';
      else if (NextIs(level, Token::Operator, "/")) op = '/';
      if (op) ++pos_;
      else if (StartsOperand(level)) op = '*';
      else break;
      const int right = Power(level);
      if (right < 0) return -1;
      left = Add(op, left, right);
    }
    return left;
  }

  // An operand and, when the row above follows it, its exponent.
  int Power(int level) {
    const int operand = Operand(level);
    if (operand < 0) return -1;
    const Token* t = Next();
    // Only the row directly above makes an exponent.
    if (!t || t->level != level - 1) return operand;
    // The exponent is a whole sum read on the row above, so it may hold operators, exponents of
    // its own and logarithm bases.
    const int exponent = Sum(level - 1);
    if (exponent < 0) return -1;
    return Add('^', operand, exponent);
  }

  int Operand(int level) {
    const Token* t = Next();
    if (!t) return Failed("an operand missing at the end");
    if (t->level != level)
      return Failed("an operand expected on row " + std::to_string(level + 1) + ", found '" +
                    t->text + "' on row " + std::to_string(t->level + 1));
    ++pos_;
    switch (t->kind) {
      case Token::Number: {
        LevelExpression::Node n;
        n.op = 'n';
        char* end = nullptr;
        n.number = std::strtod(t->text.c_str(), &end);
        // strtod must take the whole text, so a merged token such as "1.2.3" fails here.
        if (*end) return Failed("a malformed number " + t->text);
        out_.nodes_.push_back(n);
        return static_cast<int>(out_.nodes_.size()) - 1;
      }
      case Token::Letter: {
        LevelExpression::Node n;
        n.op = 'v';
        n.letter = t->text[0];
        out_.nodes_.push_back(n);
        return static_cast<int>(out_.nodes_.size()) - 1;
      }
      // Bracket contents are read on the bracket's own row and the closer must match the opener;
      // no node is made for the brackets themselves.
      case Token::Open: {
        const int inner = Sum(level);
        if (inner < 0) return -1;
        if (!NextIs(level, Token::Close, std::string(1, Partner(t->text[0]))))
          return Failed("no " + std::string(1, Partner(t->text[0])) + " for a " + t->text);
        ++pos_;
        return inner;
      }
      case Token::Log: return Logarithm(level);
      default: return Failed("an operand expected, found '" + t->text + "'");
    }
  }

  // The base is all that stands on the row right below "log" before the writing leaves that row;
  // it is read on its own, as one row.
  int Logarithm(int level) {
    std::vector<Token> base;
    while (pos_ < tokens_.size() && tokens_[pos_].level == level + 1) base.push_back(tokens_[pos_++]);
    if (base.empty()) return Failed("a \"log\" without a base");
    // The sub-parser shares out_, so the base's nodes go into the same list, and it must use up
    // every base token.
    LevelParser sub(out_);
    sub.tokens_ = base;
    const int b = sub.Sum(level + 1);
    if (b < 0 || sub.pos_ != base.size())
      return Failed("a logarithm base that is no expression" +
                    (sub.error.empty() ? std::string() : ": " + sub.error));
    // The argument is read as a Power, so with 5 above X the form "log  X" with P below means
    // log_P(X^5), not (log_P X)^5.
    const int argument = Power(level);
    if (argument < 0) return -1;
    // The 'L' node stores the argument in a and the base in b.
    return Add('L', argument, b);
  }

  LevelExpression& out_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

std::optional<LevelExpression> LevelExpression::Read(const std::vector<std::string>& rows,
                                                     std::string* error) {
  // A fresh expression on each call; *error is written only on failure and only when the pointer
  // is given.
  LevelExpression e;
  LevelParser p(e);
  if (!p.Tokenize(rows) || !p.Parse()) {
    if (error) *error = p.error;
    return std::nullopt;
  }
  return e;
}

double LevelExpression::Value(const Letters& at) const { return ValueOf(root_, at); }

double LevelExpression::ValueOf(int node, const Letters& at) const {
  const Node& n = nodes_[node];
  switch (n.op) {
    case 'n': return n.number;
    case 'v':
      // Any letter other than P, Q or X takes Y's value; the tokenizer lets only these four
      // letters through.
      return n.letter == 'P' ? at.P : n.letter == 'Q' ? at.Q : n.letter == 'X' ? at.X : at.Y;
    case '+': return ValueOf(n.a, at) + ValueOf(n.b, at);
    case '-': return ValueOf(n.a, at) - ValueOf(n.b, at);
    case '*': return ValueOf(n.a, at) * ValueOf(n.b, at);
    case '/': return ValueOf(n.a, at) / ValueOf(n.b, at);
    case '^': return std::pow(ValueOf(n.a, at), ValueOf(n.b, at));
    // Change of base, ln a / ln b; a base of 1, or a value of 0 or below, gives an infinite or NaN
    // result, which SameValue in the problems test rejects.
    case 'L': return std::log(ValueOf(n.a, at)) / std::log(ValueOf(n.b, at));
    default: return std::nan("");
  }
}

}  // namespace modzel18_test
