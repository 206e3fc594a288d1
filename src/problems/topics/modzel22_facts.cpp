// The fact problems: which three facts are stated, which value of them reads "X", their sentences
// in both wordings, and the wrong choices for a term number or for a number.
#include <array>
#include <cmath>

#include "display/routines.h"
#include "platform/vb.h"
#include "problems/topics/modzel22.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

void MODZEL22::WriteParameterTexts() {
  for (int n = 1; n <= 10; ++n) {
    TermNumberTexts[n] = PlainForm(n);
    TermTexts[n] = PlainForm(SeriesTerms[n]);
  }
  for (int n = 1; n <= 6; ++n) ParamTexts[n] = PlainForm(SeriesParams[n]);
}

void MODZEL22::ChooseFacts() {
  WriteParameterTexts();
  RandomSample(10, 7);
  for (int j = 1; j <= 3; ++j) {
    GivenTermNumbers[j] = TermNumberTexts[mSample[j]];
    GivenTermValues[j] = TermTexts[mSample[j]];
  }
  RandomSample(5, 3);
  DrawFactKinds();
  // The sum alone does not give the series: it always comes with the difference or ratio.
  auto& s = mSample;
  const std::array<int, 4> drawn = {0, s[1], s[2], s[3]};
  if (s[3] == 5 && s[2] != 4 && s[1] != 4) s[1] = 4;
  if (s[2] == 5 && s[1] != 4 && s[3] != 4) s[1] = 4;
  if (s[1] == 5 && s[2] != 4 && s[3] != 4) s[3] = 4;
  if (s[1] != drawn[1] || s[3] != drawn[3]) DrawFactKinds();
  ReplaceAskedValue();
}

void MODZEL22::DrawFactKinds() {
  AskedFact = mSample[DrawBetween(1, 3)];
  for (int j = 1; j <= 3; ++j) FactKinds[j] = mSample[j];
}

// The asked value changes places with "X", so every later use of its text shows "X".
void MODZEL22::ReplaceAskedValue() {
  const double u = vb::Rnd();
  switch (AskedFact) {
    case 4:
      SwapStrings(ParamTexts[2], AskedText);
      NumericAnswer = 1;
      AskedValue = Asked::Step;
      break;
    case 5:
      if (u > 0.67) {
        SwapStrings(ParamTexts[3], AskedText);
        NumericAnswer = 0;
        AskedValue = Asked::FirstSummed;
      } else if (u > 0.33) {
        SwapStrings(ParamTexts[6], AskedText);
        NumericAnswer = 1;
        AskedValue = Asked::Sum;
      } else {
        SwapStrings(ParamTexts[5], AskedText);
        NumericAnswer = 0;
        AskedValue = Asked::LastSummed;
      }
      break;
    case 1:
    case 2:
    case 3:
      if (u > 0.5) {
        SwapStrings(GivenTermNumbers[AskedFact], AskedText);
        NumericAnswer = 0;
        AskedValue = Asked::TermNumber;
      } else {
        SwapStrings(GivenTermValues[AskedFact], AskedText);
        NumericAnswer = 1;
        AskedValue = Asked::TermValue;
      }
      break;
    default:
      vb::StopProgram("MODZEL22: no fact of kind " + vb::CStr(AskedFact));
  }
}

void MODZEL22::WriteFactSentences() {
  QuestionLines[1] = "You are given a" + SeriesPhrase + " sequence.";
  for (int k = 1; k <= 3; ++k)
    FactSentences[k] = "Term #" + GivenTermNumbers[k] + " = " + GivenTermValues[k] + ".";
  FactSentences[4] = "The common " + CommonWord + " = " + ParamTexts[2] + ".";
  FactSentences[5] = "The sum of terms " + ParamTexts[3] + " through " + ParamTexts[5] + " is " +
                     ParamTexts[6] + ".";
}

std::string MODZEL22::StoryFirstLine() const {
  return Buyer + " buys" + ItemWord + "each year.  The number bought each year follows a" + SeriesPhrase +
         " sequence.";
}

void MODZEL22::WriteStorySentences() {
  const std::string shortItem = vb::Left(ItemWord, vb::Len(ItemWord) - 1);
  QuestionLines[1] = StoryFirstLine();
  for (int k = 1; k <= 3; ++k)
    FactSentences[k] = "He bought " + GivenTermValues[k] + ItemWord + "in year " + GivenTermNumbers[k] + ".";
  if (SeriesKind == 1)
    FactSentences[4] = Buyer + " increases his stash of" + ItemWord + "by " + ParamTexts[2] + ItemWord + "a year.";
  else
    FactSentences[4] = "He buys " + ParamTexts[2] + " times more" + ItemWord +
                       "each year than he did the previous year.";
  FactSentences[5] = "From year " + ParamTexts[3] + " to year " + ParamTexts[5] + ", " + Buyer + " bought " +
                     ParamTexts[6] + shortItem + ".";
}

// Four other term numbers of 1..10.
void MODZEL22::MakeTermNumberChoices() {
  RandomSample(10, 5);
  const double answer = vb::Val(AskedText);
  for (int j = 1; j <= 4; ++j) {
    if (mSample[j] == answer) {
      mSample[j] = mSample[5];
      break;
    }
  }
  mChoiceText[1] = AskedText;
  for (int j = 1; j <= 4; ++j) mChoiceText[j + 1] = PlainForm(mSample[j]);
}

// The general distractor maker of the numeric modules, of which a whole answer uses only the
// offsets: every wrong value is the answer plus a whole offset of -9..9.
void MODZEL22::MakeWrongChoices() {
  const double c = CandidateValues[1];
  JitterFlag = 1;
  DecimalScale = 1;
  RandomSample(19, 4);
  for (int i = 2; i <= 5; ++i) {
    if (RoundingUnit == 0) RoundingUnit = 1;
    WrongOffsets[i] = mSample[i - 1] - 10;
    if (WrongOffsets[i] == 0) WrongOffsets[i] = i;
  }
  if (c != 0)
    for (int k = 1; k <= 7; ++k)
      if (std::abs(c) < std::pow(10.0, -k)) DecimalScale = std::pow(10.0, -(k + 1));
  if (std::floor(100 * c) == 100 * c) JitterFlag = 0;
  for (int i = 2; i <= 5; ++i) {
    const double u = vb::Rnd();
    CandidateValues[i] = DecimalScale * (WrongOffsets[i] + c + JitterFlag * i * (0.5 - u));
  }
  if (std::floor(c) == c)
    for (int i = 2; i <= 5; ++i)
      CandidateValues[i] = RoundingUnit * std::floor(CandidateValues[i] / RoundingUnit);
  if (std::abs(c) < 1) CandidateValues[3] -= std::floor(CandidateValues[3]);
}
