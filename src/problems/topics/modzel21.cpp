/*
 * Builds and shows truth-table problems of type "25". BuildProblem draws the answer slot and three
 * connectives, writes the proposition, evaluates it over the eight cases in the shared
 * TruthColumns string and builds five T/F candidate rows; it refuses a proposition with more than
 * one implication. ShowProblem prints the question, with an implication drawn as an arrow between
 * two printed pieces, and shows the symbol legend and the table figure. WriteExplanation only
 * loads stored pictures into the explanation window.
 */
#include "problems/topics/modzel21.h"

#include "assets/picture_holders.h"
#include "assets/truth_table_figure.h"
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "display/titles.h"
#include "engine/explanation_window.h"
#include "engine/module_entries.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace {

const std::string kImpliesCode = "\x88";
constexpr long kWhite = 0xFFFFFF;
constexpr int kLegendBox = 1;  // picGraph2D(1)

// Int(Rnd * (hi - lo + 1)) + lo, in single precision.
int DrawFrom(int lo, int hi) {
  // Rnd stays below 1, so results stay within lo..hi; e.g. lo 1, hi 5, Rnd 0.73 gives Int(3.65) =
  // 3, plus 1 = 4.
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

TypeSettings Type25() {
  TypeSettings t;
  t.type = "25";
  t.expLayout = 3;
  t.expContentLines = 52;
  t.expHeadingLines = 4;
  t.expWrapWidth = 43;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(1, 16.5, 1, 21, 0, 34, 37, 7);
  t.boxes.textYOffset = -8;
  return t;
}

}  // namespace

MODZEL21::MODZEL21() : ProblemCycle("MODZEL21", {Type25()}) {}

void DoTruthTableProblems() { MODZEL21().Run(); }

bool MODZEL21::BuildProblem() {
  // Refilled on every build, because the evaluation below overwrites positions 9-32 and a refused
  // problem is built again.
  TruthColumns = "111100001100110010101010" + vb::Space(8);
  mCorrectIndex = DrawFrom(1, 5);
  // Slot 5 stands for choice E, "None of the above".
  if (mCorrectIndex == 5) mCorrectLetter = "E";
  LeftConnective = DrawFrom(1, 4);
  RightConnective = DrawFrom(1, 4);
  MainConnective = DrawFrom(1, 3);

  PropositionText = PartText("p", LeftConnective, "q") + " " + ConnectiveText(MainConnective) + " " +
                    PartText("q", RightConnective, "r");

  // Order matters: q c2 r goes to 25-32 before r is overwritten, p c1 q then reuses 17-24, and the
  // main connective combines those two results into 9-16, where s is left.
  EvaluateConnective(RightConnective, 9, 17, 25);
  EvaluateConnective(LeftConnective, 1, 9, 17);
  EvaluateConnective(MainConnective, 17, 25, 9);

  // The arrow is drawn between two printed pieces, which leaves room for one arrow only.
  if (CountChar(PropositionText, kImpliesCode) > 1) return false;
  BuildRows();
  // With E right, the true row now sits in slot 5 and is kept without its leading blanks.
  if (mCorrectLetter == "E") mCorrectText = CandidateText(5);
  return true;
}

std::string MODZEL21::ConnectiveText(int connective) {
  switch (connective) {
    case kAnd: return "^";
    case kOr: return "v";
    case kImplies: return kImpliesCode;
    case kNot: return "'";
    default: vb::StopProgram("MODZEL21: no connective " + vb::CStr(connective));
  }
}

// "(p ^ q)", or "(p')" when the connective is NOT.
std::string MODZEL21::PartText(const std::string& first, int connective,
                               const std::string& second) {
  if (connective == kNot) return "(" + first + "')";
  return "(" + first + " " + ConnectiveText(connective) + " " + second + ")";
}

void MODZEL21::EvaluateConnective(int connective, int firstColumn, int secondColumn, int result) {
  for (int i = 1; i <= 8; ++i) {
    // Positions count from 1, so firstColumn 9 with case i = 1 reads string index 8.
    const bool a = TruthColumns[firstColumn + i - 2] == '1';
    const bool b = TruthColumns[secondColumn + i - 2] == '1';
    bool value = false;
    switch (connective) {
      case kAnd: value = a && b; break;
      case kOr: value = a || b; break;
      case kImplies: value = !a || b; break;
      // NOT reads only the first column; the second is ignored.
      case kNot: value = !a; break;
      default: vb::StopProgram("MODZEL21: no connective " + vb::CStr(connective));
    }
    TruthColumns[result + i - 2] = value ? '1' : '0';
  }
}

// Slot 1 the row s; 2 the negated row; 3 cases 5-8 flipped; 4 cases 1-4 flipped; 5 the even
// cases flipped. Then every letter gets three blanks before it and the row four after its last
// letter, and the right row moves to the drawn slot.
void MODZEL21::BuildRows() {
  mChoiceText.fill("");
  for (int j = 1; j <= 8; ++j) {
    // Reads s from positions 9-16.
    const char letter = TruthColumns[8 + j - 1] == '1' ? 'T' : 'F';
    const char other = letter == 'T' ? 'F' : 'T';
    mChoiceText[1] += letter;
    mChoiceText[2] += other;
    mChoiceText[3] += j <= 4 ? letter : other;
    mChoiceText[4] += j <= 4 ? other : letter;
    mChoiceText[5] += j % 2 == 1 ? letter : other;
  }
  for (int slot = 1; slot <= 5; ++slot) {
    std::string& row = mChoiceText[slot];
    // Inserting from the end backwards keeps each lower index pointing at its original letter;
    // index 8 is the row's end.
    for (int j = 8; j >= 0; --j) row.insert(static_cast<size_t>(j), "   ");
    row += " ";
  }
  // A drawn index of 1 swaps the row with itself and leaves it in place.
  SwapStrings(mChoiceText[1], mChoiceText[mCorrectIndex]);
}

std::string MODZEL21::CandidateText(int slot) { return vb::LTrim(mChoiceText[slot]); }

void MODZEL21::ShowProblem() {
  // A row below the heading: at row 2.225 the first line would be printed across it.
  Locate(3.225, 1);
  PrintMarkupNarrow("Select the answer choice that correctly completes the bottom row "
                    "of the truth table for this proposition:");
  PrintProposition();

  ProblemScreenControls& z = Zel();
  PlaceGraphBox(kLegendBox, 9, 30, 8, 6);
  DrawSymbolLegend(*z.picGraph2D[kLegendBox], kLegendBox);
  z.picGraph2D[kLegendBox]->show();

  PlaceProblemGraph(9.5, 1, 20, 6);
  DrawTruthTableFigure(*z.picGraph, kProblemGraphTapIndex);
  z.picGraph->show();
}

// IMPLIES is drawn, not printed: a white arrow in a gap of three columns between two pieces.
void MODZEL21::PrintProposition() const {
  Locate(7.7, 1);
  if (CountChar(PropositionText, kImpliesCode) == 0) {
    PrintPlain("s = " + PropositionText);
    return;
  }
  // Collapsing the spaces leaves exactly one blank on each side of the arrow code; e.g. "(p x q) ^
  // (q v r)", with x the code, gives at = 3, first piece "(p" and second piece "q) ^ (q v r)".
  const std::string spaced =
      CollapseSpaces(vb::Replace(PropositionText, kImpliesCode, " " + kImpliesCode + " "));
  const std::string separator = " " + kImpliesCode + " ";
  const int at = vb::InStr(spaced, separator);
  const std::string firstPiece = vb::Left(spaced, at - 1);
  const std::string secondPiece = vb::Mid(spaced, at + vb::Len(separator));

  PrintPlainSameLine("s = ");
  PrintPlainSameLine(firstPiece);
  // Refreshes the cursor globals so the arrow is placed just after the first piece.
  UpdateRowCol();
  const float row = gCurrentRow;
  const float col = gCurrentColumn;
  PrintVectorName("  ", kWhite, row + 0.75, col + 0.5);
  // The second piece starts three columns on, past the arrow's gap.
  Locate(row, col + 3);
  PrintPlainSameLine(secondPiece);
}

void MODZEL21::WriteExplanation() {
  ProblemScreenControls& z = Zel();
  frmExpImages& pictures = frmExpImages::Get();
  // Each picture is refreshed after it is set.
  z.picExpWindowHeading->SetPicture(pictures.picHdg[4]->Picture());
  z.picExpWindowHeading->Refresh();
  z.picExpWindowScrolling->SetPicture(pictures.picExp[37]->Picture());
  z.picExpWindowScrolling->Refresh();
}
