// Whether a drawn problem can be shown: the box texts must differ, the facts it states must fix the
// value of X, and no box but the marked one may state an answer that fits the question.
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/vb.h"
#include "problems/topics/modzel22.h"

namespace {

// The numbers of a list " 9, 13, 17".
std::vector<long long> ListNumbers(const std::string& list) {
  std::vector<long long> numbers;
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(',', from);
    numbers.push_back(static_cast<long long>(vb::Val(list.substr(from, comma - from))));
    if (comma == std::string::npos) return numbers;
    from = comma + 1;
  }
}

}  // namespace

bool MODZEL22::ProblemIsSound() const {
  if (!BoxTextsDiffer()) return false;
  if (!MeansProblem) return FactsFixTheAnswer();
  // Between two terms of a geometric series an odd number of means apart there are two lists of
  // means (ratios r and -r): a wrong list may happen to be the other one.
  for (int slot = 1; slot <= 4; ++slot) {
    const bool marked = slot == 1 && mCorrectLetter != "E";
    if (ListFitsTheMeans(mChoiceText[slot]) != marked) return false;
  }
  return true;
}

// Boxes A-D show slots 1-4 in some order: no two of them may read alike, nor any of them like the
// true answer when "None of the above" is right (a true answer of 0 makes slot 3 read 0 too).
bool MODZEL22::BoxTextsDiffer() const {
  for (int a = 1; a <= 4; ++a) {
    if (mCorrectLetter == "E" && vb::Trim(mChoiceText[a]) == vb::Trim(mCorrectText)) return false;
    for (int b = a + 1; b <= 4; ++b)
      if (vb::Trim(mChoiceText[a]) == vb::Trim(mChoiceText[b])) return false;
  }
  return true;
}

// The first given term, the listed means and the last given term make an arithmetic (geometric)
// progression.
bool MODZEL22::ListFitsTheMeans(const std::string& list) const {
  std::vector<long long> x = ListNumbers(list);
  x.insert(x.begin(), SeriesTerms[MeanStart]);
  x.push_back(SeriesTerms[MeanStart + SeriesParams[3] + 1]);
  for (size_t i = 1; i + 1 < x.size(); ++i) {
    if (SeriesKind == 1) {
      if (x[i] - x[i - 1] != x[i + 1] - x[i]) return false;
    } else if (x[i - 1] == 0 || x[i] == 0 || x[i] * x[i] != x[i - 1] * x[i + 1]) {
      return false;
    }
  }
  return true;
}

long long MODZEL22::RunSum(int first, int last) const {
  if (first > last) std::swap(first, last);
  long long sum = 0;
  for (int n = first; n <= last; ++n) sum += SeriesTerms[n];
  return sum;
}

// The facts that leave X open: the difference asked from a sum and the run's middle term (the
// sum is then the middle term times m, whatever d is); a ratio, or a term an odd number of places
// from the given ones, asked from two terms an even number of places apart (r and -r both fit);
// the first or last term number of a run asked when another run from the other end has the same
// sum. Every other set of three facts fixes the series, and X with it, since d is never 0 and |r|
// is at least 2. (A geometric sum is never stated: its equation is too wide to explain.)
bool MODZEL22::FactsFixTheAnswer() const {
  std::vector<int> others;  // the kinds of the two facts without X
  for (int j = 1; j <= 3; ++j)
    if (FactKinds[j] != AskedFact) others.push_back(FactKinds[j]);
  const auto numberOf = [this](int kind) {
    const std::string& text = GivenTermNumbers[kind];
    return static_cast<int>(vb::Val(text == "X" ? AskedText : text));
  };
  const int s = static_cast<int>(SeriesParams[3]);
  const int e = static_cast<int>(SeriesParams[5]);
  const bool twoTerms = others.size() == 2 && others[0] <= 3 && others[1] <= 3;

  if (AskedFact == 5 && (ParamTexts[3] == "X" || ParamTexts[5] == "X")) {
    const bool startAsked = ParamTexts[3] == "X";
    for (int n = 1; n <= 10; ++n) {
      if (n == (startAsked ? s : e)) continue;
      if (RunSum(n, startAsked ? e : s) == SeriesParams[6]) return false;
    }
    return true;
  }
  if (SeriesKind == 1) {
    if (AskedFact != 4 || others.size() != 2) return true;
    const int term = others[0] <= 3 ? others[0] : others[1];
    const bool sumGiven = others[0] == 5 || others[1] == 5;
    return !(sumGiven && term <= 3 && 2 * numberOf(term) == s + e);
  }
  if (!twoTerms) return true;
  const bool evenApart = (numberOf(others[0]) - numberOf(others[1])) % 2 == 0;
  if (AskedFact == 4) return !evenApart;
  const bool valueAsked = AskedFact <= 3 && GivenTermValues[AskedFact] == "X";
  const bool oddFromThem = (numberOf(AskedFact) - numberOf(others[0])) % 2 != 0;
  return !(valueAsked && evenApart && oddFromThem);
}
