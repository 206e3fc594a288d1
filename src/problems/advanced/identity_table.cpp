/*
 * Builds the 86-entry identity table once and supplies the string rewrites applied with its
 * entries. MakeTable writes entries 1-24 and 75-86 from the six function names, and 25-74 from
 * literal forms whose <n> escapes Codes turns into byte codes. IdentityTableLiterals keeps the
 * result in a function-local static. ReplaceOccurrences underlies SubstituteArgument and
 * NormalizePowers, which reads the pattern/replacement pairs from the table it is given.
 * ScaleAngleLetter rewrites the coefficient already written in front of each angle letter.
 */
#include "problems/advanced/identity_table.h"

#include <cmath>

#include "platform/vb.h"
#include "platform/wait.h"

namespace {

// The literals below write a symbol code as <n>; this turns them into the codes themselves.
std::string Codes(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    // A '<' without a later '>' is copied as it stands. Otherwise the digits in between become one
    // byte, and i jumps to the '>': "2<248>cosA" gives '2', code 248, "cosA".
    const size_t close = literal[i] == '<' ? literal.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      out += literal[i];
      continue;
    }
    out += static_cast<char>(std::stoi(literal.substr(i + 1, close - i - 1)));
    i = close;
  }
  return out;
}

IdentityTable MakeTable() {
  IdentityTable t;
  const char* const functions[] = {"sin", "cos", "sec", "tan", "csc", "cot"};
  const char* const compound[] = {"(A+B)", "(A-B)"};
  for (int b = 0; b <= 1; ++b) {
    for (int m = 1; m <= 6; ++m) {
      const std::string f = functions[m - 1];
      // For b=0, m=1 this gives entry 1 "sin(A+B)sin(A+B)" and entry 2 sin, code 145, "(A+B)"; for
      // b=1, m=6 it gives entries 23 and 24 for cot(A-B).
      t[12 * b + 2 * m - 1] = f + compound[b] + f + compound[b];
      t[12 * b + 2 * m] = f + kSquaredCode + compound[b];
    }
  }

  const char* const forms[] = {
      "tanAcosA",                                   // 25
      "[sin2A/{2<248>cosA}]",                       // 26
      "[(<191>)<133>{(1-cos2A)/2}]",                // 27
      "{2<248>tan<192>A/[1+tan<145><192>A]}",       // 28
      "cotAsinA",                                   // 29
      "[sin2A/{2<248>sinA}]",                       // 30
      "{(<191>)<133>({1+cos2A}/2)}",                // 31
      "[{1-tan<145><192>A}/{1+tan<145><192>A}]",    // 32
      "secAcotA",                                   // 33
      "cscAtanA",                                   // 34
      "sinAsecA",                                   // 35
      "[tan2A{1-tanAtanA}/2]",                      // 36
      "[sin2A/(1+cos2A)]",                          // 37
      "cosAcscA",                                   // 38
      "[{cotAcotA-1}/{2<248>cot2A}]",               // 39
      "[sin2A/{1-cos2A}]",                          // 40
      "(sinAsinA+cosAcosA)",                        // 41
      "[secAsecA-tanAtanA]",                        // 42
      "{cscAcscA-cotAcotA}",                        // 43
      "(2<248>cosAcosA-cos2A)",                     // 44
      "[cos2A+2<248>sinAsinA]",                     // 45
      "{1-cosAcosA}",                               // 46
      "{1/2}<248>[1-cos2A]",                        // 47
      "(1-sinAsinA)",                               // 48
      "{1/2}<248>[1+cos2A]",                        // 49
      "{1/2}<248>cos(A-B)-{1/2}<248>cos(A+B)",      // 50
      "{1/2}<248>cos(A-B)+{1/2}<248>cos(A+B)",      // 51
      "{1/2}<248>sin(A+B)+{1/2}<248>sin(A-B)",      // 52
      "{1/2}<248>sin(A+B)-{1/2}<248>sin(A-B)",      // 53
      "2", "2", "4", "4", "<192>", ".5",            // 54-59
      "sinA", "cosA", "cscA", "secA", "tanA", "cotA", "1",                // 60-66
      "sinAsinA", "cosAcosA", "sinAsinB", "cosAcosB", "sinAcosB", "cosAsinB",  // 67-72
      "{1/2}<248>", "<192>",                        // 73, 74
  };
  // The fifty forms fill entries 25 to 74 in order, so adding or removing one shifts every later
  // entry.
  int entry = 25;
  for (const char* form : forms) t[entry++] = Codes(form);

  for (int m = 1; m <= 6; ++m) {
    const std::string f = functions[m - 1];
    // m=1 gives pair 75/76, "sinAsinA" and sin<145>A; m=6 gives pair 85/86 for cot.
    t[73 + 2 * m] = f + "A" + f + "A";
    t[74 + 2 * m] = f + kSquaredCode + "A";
  }
  return t;
}

// c as the text in front of a scaled letter: "4", "2", ".25", nothing for 1.
std::string CoefficientText(double c) { return c == 1 ? std::string() : vb::CStr(c); }

}  // namespace

const IdentityTable& IdentityTableLiterals() {
  static const IdentityTable table = MakeTable();
  return table;
}

EquivalentForms EquivalentFormsOf(int group) {
  static constexpr EquivalentForms kForms[kGroupCount + 1] = {
      {0, 0},
      {25, 4}, {29, 4}, {33, 1}, {34, 1}, {35, 3}, {38, 3}, {41, 5},
      {46, 2}, {48, 2}, {50, 1}, {51, 1}, {52, 1}, {53, 1},
  };
  if (group < 1 || group > kGroupCount)
    vb::StopProgram("There is no identity group " + vb::CStr(group) + ".");
  return kForms[group];
}

std::string ReplaceOccurrences(const std::string& text, const std::string& pattern,
                               const std::string& replacement) {
  if (pattern.empty()) return text;
  std::string out;
  size_t from = 0;
  for (size_t at; (at = text.find(pattern, from)) != std::string::npos;
       from = at + pattern.size()) {
    out.append(text, from, at - from);
    out += replacement;
  }
  out.append(text, from);
  return out;
}

std::string SubstituteArgument(const std::string& text, const std::string& argument) {
  if (argument == "A") return text;
  return ReplaceOccurrences(text, "A", argument);
}

std::string NormalizePowers(const std::string& text, const IdentityTable& table,
                            int productGroupUsed) {
  std::string out = text;
  // Each pair is applied to the previous result, in table order: 73/74 turns "{1/2}<248>" into
  // code 192, then 75/76 turns "sinAsinA" into sin<145>A.
  for (int e = 73; e <= 85; e += 2) out = ReplaceOccurrences(out, table[e], table[e + 1]);
  if (productGroupUsed == 1)
    for (int e = 1; e <= 23; e += 2) out = ReplaceOccurrences(out, table[e], table[e + 1]);
  return out;
}

std::string ScaleAngleLetter(const std::string& text, char letter,
                             const std::string& coefficientText, double factor) {
  std::string out;
  for (const char ch : text) {
    if (ch != letter) {
      out += ch;
      continue;
    }
    // With factor 2, "sin2A" becomes "sin4A", and "cos<192>A" becomes "cosA" because
    // CoefficientText(1) is empty. A letter after any other character, such as "(A", gets
    // coefficientText.
    const char before = out.empty() ? '\0' : out.back();
    if (before == '2') {
      out.pop_back();
      out += CoefficientText(2 * factor);
    } else if (before == kOneHalfCode) {
      out.pop_back();
      out += CoefficientText(0.5 * factor);
    } else {
      out += coefficientText;
    }
    out += letter;
  }
  return out;
}
