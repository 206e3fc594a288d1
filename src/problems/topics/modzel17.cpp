#include "problems/topics/modzel17.h"

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

// Int(Rnd * (hi - lo + 1)) + lo, in single precision.
int DrawFrom(int lo, int hi) {
  // For example, DrawFrom(3, 9) yields 3..9, since Rnd stays below 1.
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

TypeSettings Type22() {
  TypeSettings t;
  t.type = "22";
  t.expLayout = 2;
  t.expContentLines = 30;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 18, 45, 18);
  t.boxes.textYOffset = -5;
  return t;
}

}  // namespace

MODZEL17::MODZEL17() : ProblemCycle("MODZEL17", {Type22()}) {
  mTextAnswers = 0;
  mNumberForm = NumberForm::Plain;
}

void DoPermutationProblems() { MODZEL17().Run(); }

void MODZEL17::InitTables() {
  PermutationNouns = {"", "car", "flounder", "pencil", "book", "banana", "shirt", "trumpet"};
}

bool MODZEL17::BuildProblem() {
  // Setting PositiveSwitch to 1 makes MakeWrongChoices turn its distractors positive.
  PositiveSwitch = 1;
  mCorrectIndex = 1;
  if (vb::Rnd() > 0.8499999f) mCorrectLetter = "E";
  mN = DrawFrom(3, 9);
  mR = static_cast<int>(RandomBetween(2, mN - 1));
  mVariant = DrawFrom(1, 4);
  switch (mVariant) {
    case 2: BuildPickOneOfEach(); break;
    case 3: BuildLetterSequence(); break;
    default: BuildOrderedOrGroups(); break;
  }
  AnswerText = vb::Str(mChoiceValue[1]);

  MakeWrongChoices();
  // mStep is the gap from the true count to slot 5's distractor, measured before slot 2 is
  // changed.
  mStep = mChoiceValue[5] - mChoiceValue[1];
  // For line-up and group questions, slot 2 shows the other formula's count. With n = 5 and r = 2,
  // a line-up question (answer 20) offers 10, and a groups question (answer 10) offers 20.
  if (mVariant == 1 || mVariant == 4) mChoiceValue[2] = OtherCount;
  return true;
}

void MODZEL17::ShowProblem() {
  Locate(4, 1);
  for (int i = 1; i <= 2; ++i) {
    PrintMarkupNarrow(QuestionLines[i]);
    PrintPlain("");
  }
}

void MODZEL17::BuildOrderedOrGroups() {
  mPlural = PermutationNouns[DrawFrom(1, 7)] + "s";
  QuestionLines[1] = "You have a group of" + vb::Str(mN) + " " + mPlural +
                     " numbered from 1 to" + vb::Str(mN) + ".";
  if (mVariant == 1)
    QuestionLines[2] =
        "In how many ways can you line up any" + vb::Str(mR) + " of the " + mPlural + "?";
  else
    QuestionLines[2] =
        "How many different groups of" + vb::Str(mR) + " " + mPlural + " can be chosen?";
  const double p = Factorial(mN) / Factorial(mN - mR);
  const double c = p / Factorial(mR);
  mChoiceValue[1] = mVariant == 1 ? p : c;
  OtherCount = mVariant == 1 ? c : p;
}

void MODZEL17::BuildPickOneOfEach() {
  mGroups = DrawFrom(2, 4);
  RandomSample(7, mGroups);
  for (int i = 1; i <= mGroups; ++i) mItems[i] = PermutationNouns[mSample[i]] + "(s)";
  // The counts are drawn with RandomSample(9, k) and the nouns with RandomSample(7, k); the answer
  // is the product of the counts.
  RandomSample(9, mGroups);
  double product = 1;
  for (int i = 1; i <= mGroups; ++i) {
    mItemCounts[i] = mSample[i];
    product *= mItemCounts[i];
  }
  mChoiceValue[1] = product;

  std::string list;
  // Str's leading space separates the parts, " and" follows the next-to-last item, and the last
  // comma is dropped: " 2 car(s), 5 pencil(s), and 3 book(s)".
  for (int i = 1; i <= mGroups; ++i) {
    list += vb::Str(mItemCounts[i]) + " " + mItems[i] + ",";
    if (i == mGroups - 1) list += " and";
  }
  list.pop_back();
  QuestionLines[1] = "You have" + list + ".";
  QuestionLines[2] = "How many ways are there to pick one of each?";
}

void MODZEL17::BuildLetterSequence() {
  // Chr(base + 1..4) gives four consecutive capitals, from "A".."D" when base is 64 up to "W".."Z"
  // when base is 86.
  const int base = DrawFrom(64, 86);
  for (int i = 1; i <= 4; ++i) {
    mLetterOf[i] = vb::Chr(base + i);
    mLetterCounts[i] = 0;
  }
  mLetterCount = DrawFrom(5, 7);
  mLetters.clear();
  for (int position = 1; position <= mLetterCount; ++position) {
    const int letter = DrawFrom(1, 4);
    ++mLetterCounts[letter];
    mLetters += mLetterOf[letter];
  }
  double repeats = 1;
  for (int i = 1; i <= 4; ++i)
    if (mLetterCounts[i] != 0) repeats *= Factorial(mLetterCounts[i]);
  // Repeated letters divide out: "AABAC" gives 5! / (3! 1! 1!) = 20.
  mChoiceValue[1] = Factorial(mLetterCount) / repeats;
  QuestionLines[1] = "How many unique permutations are there of the following" +
                     vb::Str(mLetterCount) + " letters?";
  QuestionLines[2] = vb::Space(10) + mLetters;
}
