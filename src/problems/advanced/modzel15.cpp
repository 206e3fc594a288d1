#include "problems/advanced/modzel15.h"

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/vb.h"

namespace {

constexpr int kSineSection = 0;     // ReadSignBlock's base for the sine blocks
constexpr int kCosineSection = 34;  // and for the cosine blocks

bool Heads() { return vb::Rnd() > 0.5f; }

TypeSettings Type14() {
  TypeSettings t;
  t.type = "14";
  t.expLayout = 2;
  t.expContentLines = 25;
  t.expHeadingLines = 4;
  t.expWrapWidth = 37;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(1, 14, 1, 21, 0, 38, 45, 11);
  t.boxes.textY = 12;
  t.boxes.textX = 55;
  t.boxes.boxEY = 12;
  t.boxes.boxEX = 55;
  t.boxes.textYOffset = -4;
  return t;
}

}  // namespace

MODZEL15::MODZEL15() : ProblemCycle("MODZEL15", {Type14()}) {}

void DoTrigIdentityProblems() { MODZEL15().Run(); }

void MODZEL15::InitTables() {
  // Per block, four pairs (sign, its opposite): A and B in the question's argument, the first
  // product's sign and the operator between the products of the expansion.
  ExpansionSignTable = {
      "",
      "d", "d",                                // sine section
      "",  "-", "-", "+", "",  "-", "-", "+",  // sin(A-B) = sin(A)cos(B) - cos(A)sin(B)
      "",  "-", "+", "-", "",  "-", "+", "-",  // sin(A+B) = sin(A)cos(B) + cos(A)sin(B)
      "-", "",  "+", "-", "-", "",  "+", "-",  // sin(-A+B) = -sin(A)cos(B) + cos(A)sin(B)
      "-", "",  "-", "+", "-", "",  "-", "+",  // sin(-A-B) = -sin(A)cos(B) - cos(A)sin(B)
      "d", "d",                                // cosine section
      "",  "-", "-", "+", "",  "-", "+", "-",  // cos(A-B) = cos(A)cos(B) + sin(A)sin(B)
      "",  "-", "+", "-", "",  "-", "-", "+",  // cos(A+B) = cos(A)cos(B) - sin(A)sin(B)
      "-", "",  "+", "-", "",  "-", "+", "-",  // cos(-A+B) = cos(A)cos(B) + sin(A)sin(B)
      "-", "",  "-", "+", "",  "-", "-", "+",  // cos(-A-B) = cos(A)cos(B) - sin(A)sin(B)
  };
}

bool MODZEL15::BuildProblem() {
  mCosineNegated = 0;
  mCorrectIndex = 1;
  mCorrectLetter.clear();
  mShape = static_cast<int>(vb::Int(vb::Rnd() * 4.0f)) + 1;
  mFunction = static_cast<int>(vb::Int(vb::Rnd() * 2.0f)) + 1;
  if (vb::Rnd() > 0.8499999f) mCorrectLetter = "E";

  const auto candidateStep = [this](int slot) {
    if (mFunction == 1)
      SineStep(slot);
    else
      CosineStep(slot);
  };
  StartPass();
  for (int slot = 1; slot <= 4; ++slot) candidateStep(slot);
  // The other function's expansions start from the term signs the first pass left.
  mFunction = 3 - mFunction;
  StartPass();
  for (int slot = 5; slot <= 8; ++slot) candidateStep(slot);
  mFunction = 3 - mFunction;

  RandomSample(7, 4);
  mChoiceText.fill("");
  mChoiceText[1] = mExpansions[1];
  for (int i = 2; i <= 5; ++i) mChoiceText[i] = mExpansions[mSample[i - 1] + 1];
  if (mCorrectLetter == "E") {
    mCorrectText = mExpansions[1];
    mChoiceText[1] = mChoiceText[5];
  }
  return true;
}

void MODZEL15::StartPass() {
  for (int k = 1; k <= 6; ++k) {
    mArgSign[k] = "";
    mArgSignAlt[k] = "-";
  }
}

void MODZEL15::SineStep(int slot) {
  if (slot == 1) {
    ReadSignBlock(kSineSection);
    const float r = vb::Rnd();
    if (r < 0.25f) {
      mArgSign[1] = "-";
      mArgSign[2] = "-";
    } else if (r < 0.5f) {
      mArgSign[1] = "-";
      MirrorShape();
    } else if (r < 0.75f) {
      mArgSign[2] = "-";
      MirrorShape();
    }
    BuildQuestion();
    // One minus sign makes the question the sine of the mirrored argument.
    ReadSignBlock(kSineSection);
  }
  // Disguises that keep the value: cos(-v) = cos(v), sin(-v) = -sin(v).
  mArgSign[4] = Heads() ? "-" : "";
  mArgSign[5] = Heads() ? "-" : "";
  if (Heads()) {
    ToggleArgSign(3);
    ToggleTermSign(3);
  }
  if (Heads()) {
    ToggleArgSign(6);
    ToggleTermSign(4);
  }
  const auto error = [this](int c) {
    switch (c) {
      case 1: ToggleArgSign(3); break;
      case 2: ToggleArgSign(6); break;
      case 3: ToggleTermSign(3); break;
      default: ToggleTermSign(4); break;
    }
  };
  int c = 0;
  if (slot != 1) {
    c = static_cast<int>(vb::Int(vb::Rnd() * 4.0f)) + 1;
    error(c);
  }
  mExpansions[slot] = BuildExpansion("sin", "cos");
  if (slot != 1) error(c);
}

void MODZEL15::CosineStep(int slot) {
  if (slot == 1) {
    ReadSignBlock(kCosineSection);
    const float r = vb::Rnd();
    if (r < 0.25f) {
      mArgSign[1] = "-";
    } else if (r < 0.5f) {
      mArgSign[1] = "-";
      mArgSign[2] = "-";
    } else if (r < 0.75f) {
      mArgSign[2] = "-";
    }
    BuildQuestion();
    // Cosine is even: only a leading minus changes the expansion, negating it whole.
    if (mArgSign[1] == "-") {
      ToggleTermSign(3);
      ToggleTermSign(4);
      mCosineNegated = 1;
    }
  }
  mArgSign[3] = Heads() ? "-" : "";
  mArgSign[4] = Heads() ? "-" : "";
  const float r = vb::Rnd();
  if (r < 0.25f) {
    ToggleTermSign(4);
    ToggleArgSign(5);
  } else if (r < 0.5f) {
    ToggleTermSign(4);
    ToggleArgSign(6);
  } else if (r < 0.75f) {
    ToggleArgSign(5);
    ToggleArgSign(6);
  }
  const auto error = [this](int c) {
    switch (c) {
      case 1: ToggleArgSign(5); break;
      case 2: ToggleArgSign(6); break;
      case 3: ToggleTermSign(3); break;
      default: ToggleTermSign(4); break;
    }
  };
  int c = 0;
  if (slot != 1) {
    c = static_cast<int>(vb::Int(vb::Rnd() * 4.0f)) + 1;
    error(c);
  }
  mExpansions[slot] = BuildExpansion("cos", "sin");
  if (slot != 1) error(c);
}

void MODZEL15::ReadSignBlock(int base) {
  const int first = base + 8 * mShape - 5;
  for (int k = 1; k <= 4; ++k) {
    mTermSign[k] = ExpansionSignTable[first + 2 * (k - 1)];
    mTermSignAlt[k] = ExpansionSignTable[first + 2 * (k - 1) + 1];
  }
}

std::string MODZEL15::BuildExpansion(const std::string& firstFunction,
                                     const std::string& thirdFunction) const {
  return mTermSign[3] + firstFunction + "(" + mArgSign[3] + "A" + ")" + "cos" + "(" + mArgSign[4] +
         "B" + ")" + " " + mTermSign[4] + " " + thirdFunction + "(" + mArgSign[5] + "A" + ")" +
         "sin" + "(" + mArgSign[6] + "B" + ")";
}

void MODZEL15::BuildQuestion() {
  const std::string argument = "(" + mTermSign[1] + "A" + mTermSign[2] + "B" + ")";
  const std::string name = mFunction == 1 ? "sin" : "cos";
  mQuestionText = mArgSign[1] + name + (mArgSign[2] == "-" ? "[" + std::string("-") + argument + "]"
                                                            : argument);
}

// Shapes 1 and 3, and 2 and 4, are each other's negatives.
void MODZEL15::MirrorShape() { mShape = mShape % 2 == 0 ? 6 - mShape : 4 - mShape; }

void MODZEL15::ToggleTermSign(int k) { SwapStrings(mTermSign[k], mTermSignAlt[k]); }

void MODZEL15::ToggleArgSign(int k) { SwapStrings(mArgSign[k], mArgSignAlt[k]); }

// The cycle has just printed the heading.
void MODZEL15::ShowProblem() {
  Locate(4, 1);
  PrintMarkupWidth("Find the answer choice which is equal to:", 35);
  PrintPlain("");
  PrintPlain("  " + mQuestionText);
}
