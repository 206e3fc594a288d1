#include "problems/advanced/modzel16.h"

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

constexpr int kLongestShownExpression = 37;
constexpr int kLongestCandidate = 17;
constexpr int kLongestStepExpression = 80;

// Int(Rnd * n) + 1 in single precision.
int Draw(int n) { return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(n))) + 1; }

TypeSettings Type15() {
  TypeSettings t;
  t.type = "15";
  t.expLayout = 2;
  t.expContentLines = 23;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 19, 45, 18);
  t.boxes.textY = 8;
  t.boxes.textX = 55;
  t.boxes.boxEY = 8;
  t.boxes.boxEX = 55;
  t.boxes.textYOffset = kOffsetFromLayout;
  return t;
}

bool Matching(char open, char close) {
  return (open == '(' && close == ')') || (open == '[' && close == ']') ||
         (open == '{' && close == '}');
}

}  // namespace

MODZEL16::MODZEL16() : ProblemCycle("MODZEL16", {Type15()}) {}

std::string MODZEL16::DisplayForm(const std::string& expression) {
  std::string s = expression;
  for (char& ch : s)
    if (ch == kOneHalfCode) ch = kOneHalfShownCode;
  return ExpandSuperscriptChars(s);
}

void MODZEL16::InitTables() { mIdentityTable = IdentityTableLiterals(); }

bool MODZEL16::BuildProblem() {
  mCorrectIndex = 1;
  mStepCount = Draw(2);
  mArgument = "A";
  mProductGroupUsed = 0;
  mScaling = Scaling();
  mPiecesPrepared = 0;
  mExpressions.fill("");
  mStepPatterns.fill("");
  mStepReplacements.fill("");
  mChoiceText.fill("");

  for (int r = 1; r <= mStepCount; ++r) RewriteStep(r);
  DrawCandidates();
  NormalizeCandidates();
  if (vb::Rnd() > 0.5f) ScaleEverything();

  if (vb::Rnd() > 0.8f) {
    mCorrectLetter = "E";
    mCorrectText = mExpressions[0];
    mChoiceText[1] = mChoiceText[5];
  }

  mShownStep = mStepCount;
  while (mShownStep > 1 && vb::Len(mExpressions[mShownStep]) > kLongestStepExpression)
    --mShownStep;

  if (vb::Len(mExpressions[mShownStep]) > kLongestShownExpression) return false;
  for (int i = 1; i <= 4; ++i)
    if (vb::Len(mChoiceText[i]) > kLongestCandidate) return false;
  return !OtherSignShown();
}

// A plus-or-minus root put in for the second term of a sum of half products leaves its sign to
// the reader, and the other sign gives the partner product (sinAsinB and cosAcosB, sinAcosB and
// cosAsinB): a box showing that partner would be a second right answer.
bool MODZEL16::OtherSignShown() const {
  if (mProductGroupUsed != 1 || mShownStep != 2) return false;
  if (mStepReplacements[1].find(kPlusMinusCode) == std::string::npos) return false;
  const std::string secondTerm = mFirstGroup <= 11 ? "cos(A+B)" : "sin(A-B)";
  if (mStepPatterns[1] != secondTerm) return false;
  const int partner = mFirstGroup % 2 == 0 ? mFirstGroup + 1 : mFirstGroup - 1;
  std::string other = Normalized(SimpleForm(partner));
  if (mScaling.on) other = Scaled(other);
  for (int i = 1; i <= 4; ++i)
    if (mChoiceText[i] == other) return true;
  return false;
}

// One substitution step: a group whose simple form occurs in the expression so far, one
// occurrence of it replaced by an equivalent form.
void MODZEL16::RewriteStep(int r) {
  for (;;) {
    int g = Draw(kGroupCount);
    if (mProductGroupUsed == 1 && r == 2) g = Draw(2);  // sinA or cosA of a compound angle

    std::string pattern = SimpleForm(g);
    if (mProductGroupUsed == 1) {
      if (vb::Rnd() < 0.33f)
        mArgument = "A";
      else if (vb::Rnd() < 0.67f)
        mArgument = "(A+B)";
      else
        mArgument = "(A-B)";
      pattern = SubstituteArgument(pattern, mArgument);
    }
    if (r == 1) {
      mFirstGroup = g;
      mExpressions[0] = pattern;
      if (g >= 10) mProductGroupUsed = 1;
    }

    const EquivalentForms forms = EquivalentFormsOf(g);
    const int entry = forms.count > 1 ? forms.first - 1 + Draw(forms.count) : forms.first;
    const std::string replacement = SubstituteArgument(mIdentityTable[entry], mArgument);

    if (!ReplaceInPrevious(r, pattern, replacement)) continue;

    std::string& rewritten = mExpressions[r];
    if (r == 1 && rewritten.size() >= 2 && Matching(rewritten.front(), rewritten.back()))
      rewritten = rewritten.substr(1, rewritten.size() - 2);
    mStepPatterns[r - 1] = pattern;
    mStepReplacements[r - 1] = replacement;
    return;
  }
}

// Replaces one occurrence of pattern in expression r - 1, usually the first; false when there is
// none.
bool MODZEL16::ReplaceInPrevious(int r, const std::string& pattern,
                                 const std::string& replacement) {
  const std::string& previous = mExpressions[r - 1];
  bool found = false;
  for (size_t from = 0, at; (at = previous.find(pattern, from)) != std::string::npos;) {
    found = true;
    mExpressions[r] = previous.substr(0, at) + replacement + previous.substr(at + pattern.size());
    if (!(vb::Rnd() > 0.7f)) break;
    from = at + pattern.size();
  }
  return found;
}

// Slot 1 the simple form, slots 2-6 those of five other groups (slot 6 stands in for a slot
// that drew the answer's own group).
void MODZEL16::DrawCandidates() {
  mChoiceText[1] = mExpressions[0];
  RandomSample(kGroupCount, 5);
  for (int i = 1; i <= 5; ++i) mChoiceText[i + 1] = SimpleForm(mSample[i]);
  for (int i = 2; i <= 5; ++i) {
    if (mChoiceText[i] == mChoiceText[1]) {
      mChoiceText[i] = mChoiceText[6];
      break;
    }
  }
}

// Squares written as squares; distractors sometimes take the compound argument too.
void MODZEL16::NormalizeCandidates() {
  for (int i = 0; i <= 5; ++i) {
    mChoiceText[i] = Normalized(mChoiceText[i]);
    if (vb::Rnd() > 0.6f && i != 1) mChoiceText[i] = SubstituteArgument(mChoiceText[i], mArgument);
    mExpressions[i] = Normalized(mExpressions[i]);
  }
}

void MODZEL16::ScaleEverything() {
  const int k = Draw(3);
  mScaling.on = true;
  mScaling.coefficientText = mIdentityTable[52 + 2 * k];
  mScaling.factor = vb::Val(mIdentityTable[53 + 2 * k]);
  mScaling.letter = 'A';
  if (mArgument == "(A+B)" || mArgument == "(A-B)") mScaling.letter = vb::Rnd() > 0.5f ? 'A' : 'B';
  for (int i = 0; i <= mStepCount; ++i) mExpressions[i] = Scaled(mExpressions[i]);
  for (int i = 1; i <= 5; ++i) mChoiceText[i] = Scaled(mChoiceText[i]);
}

void MODZEL16::ShowProblem() {
  Locate(4, 1);
  PrintMarkupNarrow("Which answer choice is equivalent to the following expression:");
  PrintPlain("");
  PrintMarkup(DisplayForm(mExpressions[mShownStep]));
}

void DoComprehensiveIdentityProblems() { MODZEL16().Run(); }
