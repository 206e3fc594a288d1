/*
 * Builds the test set-up dialog and turns what the user types into test settings held in globals.
 * The constructor creates two option buttons, six rows (a label, a text box and a maximum label
 * each) and two command buttons. Form_Load places the rows, hides them all and selects the
 * all-areas option; optTest_Click then shows the rows that belong to the chosen kind. Start Test
 * reads the counts with ReadTypedNumber and checks them against gMaxTestProblems or the per-area
 * gAreaTypeCount. It stores them in gAreaProblemCount and gTestLength and unloads, while a
 * rejected entry keeps the dialog open behind a message.
 */
#include "engine/frmTestMnu2.h"

#include <QFontMetrics>
#include <QStringList>

#include <cmath>

#include "engine/contract.h"
#include "engine/package_data.h"
#include "engine/program.h"
#include "engine/test_mode.h"
#include "engine/wrapped_caption.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using namespace vb;

namespace {

constexpr long kDialogBack = 0xC0FFFF;
constexpr int kRowCount = 6;

// Captions for one row, indexed by row number: element 0 is unused and row 6 is empty.
struct Row {
  const char* area;
  const char* maximum;
};
// Row 6 is part of the form but never shown.
constexpr std::array<Row, kRowCount + 1> kRows = {{
    {"", ""},
    {"From: All problem set areas", "(Max: 27)"},
    {"Elementary Trigonometry", "(Max: 8)"},
    {"Advanced Trigonometry", "(Max: 7)"},
    {"Vectors, Complex Nos., Exponents", "(Max: 6)"},
    {"Advanced Topics", "(Max: 6)"},
    {"", ""},
}};

// Option buttons do not wrap their captions by themselves.
void SetWrappedOptionCaption(QAbstractButton* option, const std::string& caption) {
  // Width taken off the button for its indicator; what is left is the room a caption line may
  // fill.
  constexpr int kIndicatorPx = 24;
  const QFontMetrics fm(option->font());
  const int room = option->width() - kIndicatorPx;
  QStringList lines;
  QString line;
  // Greedy wrap: each word joins the current line unless the longer line would exceed room, in
  // which case the current line is closed and the word starts the next one.
  for (const QString& word : Cp1252ToQString(caption).split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    // A single word wider than room still goes on a line of its own, because an empty line always
    // takes the word; so no empty lines are produced.
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > room) {
      lines << line;
      line = word;
    } else {
      line = longer;
    }
  }
  // The last line is still pending when the loop ends and has to be added here.
  if (!line.isEmpty()) lines << line;
  option->setText(lines.join('\n'));
}

std::string TestTitle() { return kProgramTitle + " Test"; }

void SayLengthOutOfRange() {
  MsgBox("The number of problems in the test must be between 1 and " + CStr(gMaxTestProblems),
         vbOKOnly, TestTitle());
}

}  // namespace

// Val gives the leading number, with 0 when there is none, so "12abc" reads as 12 and "abc" as 0.
// The rounded value is used only for the range test; CInt does the conversion. A text that reads
// as 40000, or as a non-finite value, gives std::nullopt.
std::optional<int> ReadTypedNumber(const std::string& text) {
  const double value = Val(text);
  const double whole = std::nearbyint(value);
  if (!std::isfinite(whole) || whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return CInt(value);
}

frmTestMnu2::frmTestMnu2() {
  SetCaption("Test Menu");
  SetClientSize(9405, 7125);
  SetBackColor(kDialogBack);
  QWidget* c = Client();

  Frame1 = new QGroupBox(QStringLiteral("Type of Test"), c);
  Move(Frame1, 1920, 390, 5175, 1695);
  const char* const kinds[] = {"Do problems randomly selected from all problem set areas",
                               "Do problems randomly selected from specific problem set areas"};
  // optTest is used from index 1, and element 0 stays null.
  for (int i = 1; i <= 2; ++i) {
    optTest[i] = new OptionButton(Frame1);
    // The font is set before the caption is wrapped, because SetWrappedOptionCaption measures the
    // text in the button's current font.
    SetControlFont(optTest[i], "MS Sans Serif", 9.75, true);
    Move(optTest[i], 360, i == 1 ? 360 : 960, 4695, 540);
    SetWrappedOptionCaption(optTest[i], kinds[i - 1]);
    // Each button captures its own i, although optTest_Click ignores it.
    optTest[i]->Click = [this, i] { optTest_Click(i); };
  }

  Frame2 = new QGroupBox(QStringLiteral("Number of Problems in Test"), c);
  Move(Frame2, 1200, 2400, 6615, 3015);
  for (int i = 1; i <= kRowCount; ++i) {
    // The row controls start at a placeholder spot; Form_Load gives them their real places.
    lblProbSetDesc[i] = MakeLabel(Frame2, kRows[i].area, 0, 0, 100, 100);
    txtNumProbs[i] = new QLineEdit(Frame2);
    lblNumProbsMax[i] = MakeLabel(Frame2, kRows[i].maximum, 0, 0, 100, 100);
    for (QWidget* w : {static_cast<QWidget*>(lblProbSetDesc[i]),
                       static_cast<QWidget*>(txtNumProbs[i]),
                       static_cast<QWidget*>(lblNumProbsMax[i])})
      SetControlFont(w, "MS Sans Serif", 9.75, true);
  }
  // Both frames share the dialog's background colour.
  for (QGroupBox* frame : {Frame1, Frame2}) {
    SetControlFont(frame, "MS Sans Serif", 9.75, true);
    vb::SetBackColor(frame, kDialogBack);
  }

  cmdStart = MakeButton(c, "", 1920, 5880, 1575, 735);
  vb::SetBackColor(cmdStart, 0xFFFF80);
  cmdMenu = MakeButton(c, "", 5280, 5880, 1695, 735);
  vb::SetBackColor(cmdMenu, 0xC0C0FF);
  for (QPushButton* b : {cmdStart, cmdMenu}) SetControlFont(b, "MS Sans Serif", 9.75, true);
  SetWrappedCaption(cmdStart, "Start Test");
  SetWrappedCaption(cmdMenu, "Return to Main Menu");
  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
}

// Both options are cleared before the rows are laid out, and the first is set again only at the
// end.
void frmTestMnu2::Form_Load() {
  CenterForm(*this);
  optTest[1]->SetValue(false);
  optTest[2]->SetValue(false);

  // Row 1 sits alone at its own place. Rows 2 to 6 stack from top 500 in steps of 625 (row 3 at
  // 1125, row 6 at 3000), with the text box 25 above its label.
  Move(lblProbSetDesc[1], 520, 1000, 3000, 250);
  Move(txtNumProbs[1], 3800, 975, 500, 300);
  Move(lblNumProbsMax[1], 4700, 1000, 1200, 250);
  for (int i = 2; i <= kRowCount; ++i) {
    const double top = (i - 2) * 625;
    Move(lblProbSetDesc[i], 250, top + 500, 4200, 250);
    Move(txtNumProbs[i], 4500, top + 475, 500, 300);
    Move(lblNumProbsMax[i], 5100, top + 500, 1200, 250);
  }
  for (int i = 1; i <= kRowCount; ++i) ShowRow(i, false);

  optTest[1]->SetValue(true);
  // Starting at 0 means that leaving by any route other than a valid Start Test reports no test.
  gTestLength = 0;
  gReturnToMainMenu = 0;
}

void frmTestMnu2::ShowRow(int row, bool visible) {
  lblProbSetDesc[row]->setVisible(visible);
  txtNumProbs[row]->setVisible(visible);
  lblNumProbsMax[row]->setVisible(visible);
}

// Both buttons lead to the same refresh, which reads the state of optTest[1].
void frmTestMnu2::optTest_Click(int /*index*/) { ShowTestKindRows(); }

void frmTestMnu2::ShowTestKindRows() {
  const bool allAreas = optTest[1]->Value();
  ShowRow(1, allAreas);
  // In area mode only rows 2 to 5 appear, and row 6 stays hidden in both modes; when all areas are
  // chosen, only row 1 shows.
  for (int i = 2; i <= kRowCount; ++i) ShowRow(i, !allAreas && i <= 5);
}

void frmTestMnu2::cmdMenu_Click() {
  gReturnToMainMenu = 1;
  Unload();
}

void frmTestMnu2::cmdStart_Click() {
  // Any state other than the second option being set, including neither being set, counts as kind
  // 1.
  gTestKind = optTest[2]->Value() ? 2 : 1;
  if (gTestKind == 1) {
    const std::optional<int> count = ReadTypedNumber(QStringToCp1252(txtNumProbs[1]->text()));
    // The single count must lie in 1..gMaxTestProblems.
    if (!count || *count > gMaxTestProblems || *count <= 0) {
      SayLengthOutOfRange();
      return;
    }
    // The count is also stored as area 1's count.
    gAreaProblemCount[1] = *count;
    gTestLength = *count;
  } else {
    std::array<int, kAreaCount + 1> counts{};
    bool valid = true;
    // Area a is read from row a+1. Every area is checked before anything is stored, so an invalid
    // entry leaves gAreaProblemCount and gTestLength untouched.
    for (int a = 1; a <= kAreaCount; ++a) {
      const std::optional<int> count =
          ReadTypedNumber(QStringToCp1252(txtNumProbs[a + 1]->text()));
      // An area may ask for anything from 0 up to its own gAreaTypeCount.
      if (!count || *count < 0 || *count > gAreaTypeCount[a]) valid = false;
      else counts[a] = *count;
    }
    if (!valid) {
      MsgBox("An invalid number of problems was entered for one or more problem set areas",
             vbOKOnly, TestTitle());
      return;
    }
    // The counts are summed into gTestLength; for example, entries 3, 0, 2, 0 give 5.
    gTestLength = 0;
    for (int a = 1; a <= kAreaCount; ++a) {
      gAreaProblemCount[a] = counts[a];
      gTestLength += counts[a];
    }
    // An all-zero entry passes the per-area checks but would make an empty test. It is rejected
    // with the same message, and gTestLength is left at 0.
    if (gTestLength == 0) {
      SayLengthOutOfRange();
      return;
    }
  }
  // The dialog closes only after a successful Start Test.
  Unload();
}
