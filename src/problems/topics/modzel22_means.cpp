// The means problems: the terms between two given terms, and four wrong lists taken from series
// near the true one.
#include "platform/vb.h"
#include "problems/topics/modzel22.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

void MODZEL22::BuildMeansProblem() {
  // A means problem that replaces a refused one asks for as many means (BuildProblem).
  const long long drawn = DrawBetween(1, 7);
  if (!ReplacesRefusedProblem()) SeriesParams[3] = drawn;
  const long long k = SeriesParams[3];
  MeanStart = static_cast<int>(DrawBetween(1, 9 - k));
  const int p = MeanStart;
  const int last = static_cast<int>(p + k + 1);
  WriteParameterTexts();
  const std::string plural = ParamTexts[3] == "1" ? "" : "s";
  NumericAnswer = 0;
  QuestionLines[1] = "Find " + ParamTexts[3] + SeriesAdjective + " mean" + plural + " between " + TermTexts[p] +
                     " and " + TermTexts[last] + ".";
  QuestionLineCount = 1;
  if (WordProblem == 1) {
    const std::string shortItem = vb::Left(ItemWord, vb::Len(ItemWord) - 1);
    QuestionLines[1] = StoryFirstLine();
    QuestionLines[2] = "This year " + Buyer + " bought " + TermTexts[p] + shortItem + ".";
    QuestionLines[3] = "In" + SpacedForm(k + 1) + " years, he will buy " + TermTexts[last] + shortItem + ".";
    QuestionLines[4] = kCR + "How many" + ItemWord + "will he buy in each of the intervening years, respectively?";
    QuestionLineCount = 4;
  }

  const long long a1 = SeriesParams[1];
  const long long t = SeriesParams[2];
  MeanFirstTerms = {0, a1, a1 + (t - 1), a1 - (t + 1), a1, a1 + 1};
  MeanSteps = {0, t, t - 1, t + 1, t - 1, t};
  for (int c = 1; c <= 5; ++c) {
    std::string list;
    for (int n = p + 1; n <= p + k; ++n) list += MeanCandidateTerm(c, n) + ",";
    mChoiceText[c] = vb::Left(list, vb::Len(list) - 1);
  }
}

// Term n of candidate series c as " value". The candidate's first term and step are mended as
// its terms are made, and stay mended for its later terms.
std::string MODZEL22::MeanCandidateTerm(int c, int n) {
  long long& first = MeanFirstTerms[c];
  long long& step = MeanSteps[c];
  if (SeriesKind == 2) {
    if (first == 0)
      first = c;
    else if (step == 1 || step == -1 || step == 0)
      step = c;
  }
  for (;;) {
    for (int j = 1; j < c; ++j) {
      if (MeanFirstTerms[j] == first && MeanSteps[j] == step) {
        ++first;
        j = 0;  // scan again from the first candidate
      }
    }
    long long value = first;
    if (SeriesKind == 1) {
      value = first + (n - 1) * step;
    } else {
      for (int i = 1; i < n; ++i) value *= step;
    }
    const std::string text = " " + PlainForm(value);
    bool repeated = false;
    if (SeriesParams[3] == 1) {
      for (int j = 1; j < c && !repeated; ++j) repeated = mChoiceText[j] == text;
    }
    if (!repeated) return text;
    ++first;
  }
}
