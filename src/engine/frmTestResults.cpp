/*
 * Builds the two-page test-results window and fills its first page from the answer log. The
 * constructor creates the controls of both pages on one client area, and ShowPage decides which
 * set is visible. Form_Load shows page 1 and fills the skill tables. Each activation rebuilds the
 * problem list and the summary from gTestProblemCount and the answer arrays, and records
 * gTestAttempted and gTestCorrect. The two page-2 buttons unload the window and set
 * gShowResultsAgain; the close box is routed to the main-menu button.
 */
#include "engine/frmTestResults.h"

#include "engine/contract.h"
#include "engine/program.h"
#include "engine/results_lines.h"
#include "engine/test_mode.h"
#include "engine/wrapped_caption.h"
#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

constexpr long kFormBack = 0xC0FFFF;
constexpr long kLabelBack = 0x80FFFF;
constexpr long kBlue = 0xFF0000;
// The list and the buttons keep the standard colours, not the form's.
constexpr long kButtonFace = 0x8000000F;
constexpr long kWindowBackground = 0x80000005;

// Every caption on both pages is made the same way: a bold, blue, word-wrapped label.
QLabel* Heading(QWidget* parent, const std::string& caption, double left, double top,
                double width, double height, const char* font, double size, long back) {
  QLabel* label = MakeLabel(parent, caption, left, top, width, height);
  SetControlFont(label, font, size, true);
  SetForeColor(label, kBlue);
  vb::SetBackColor(label, back);
  label->setWordWrap(true);
  return label;
}

// All three buttons share one size and style, and the font is set before the wrapped caption.
QPushButton* Button(QWidget* parent, const std::string& caption, double left, double top) {
  QPushButton* b = MakeButton(parent, "", left, top, 1575, 615);
  SetControlFont(b, "MS Sans Serif", 8.25, true);
  SetWrappedCaption(b, caption);
  vb::SetBackColor(b, kButtonFace);
  return b;
}

}  // namespace

frmTestResults::frmTestResults() {
  SetClientSize(9375, 7095);
  SetBackColor(kFormBack);
  QWidget* c = Client();
  CreateProblemPage(c);
  CreateAnalysisPage(c);
  connect(cmdProceed, &QPushButton::clicked, this, [this] { cmdProceed_Click(); });
  // Page 1's one way on: Enter presses it from the list too. Hidden on page 2, it presses nothing.
  cmdProceed->setDefault(true);
  connect(cmdMainMenu, &QPushButton::clicked, this, [this] { cmdMainMenu_Click(); });
  connect(cmdShowAgain, &QPushButton::clicked, this, [this] { cmdShowAgain_Click(); });
}

void frmTestResults::CreateProblemPage(QWidget* c) {
  Label2 = Heading(c, "Test Results", 3000, 120, 2535, 495, "Arial", 20.25, kFormBack);
  const struct {
    const char* caption;
    double left, top, width, height;
  } columns[] = {{" Test     Prob. ", 360, 960, 795, 495},
                 {"Problem Type #", 1170, 960, 900, 525},
                 {"Problem Type Description", 2370, 1200, 2865, 345},
                 {"Your Answer", 5865, 960, 945, 570},
                 {" Correct Answer", 6870, 960, 975, 525},
                 {" Correct? ", 7935, 1200, 1035, 255}};
  // Label1[0..5] holds one heading per column of the problem list.
  for (int i = 0; i <= 5; ++i) {
    const auto& col = columns[i];
    Label1[i] = Heading(c, col.caption, col.left, col.top, col.width, col.height, "MS Sans Serif",
                        9.75, kFormBack);
  }

  List1 = new vb::RowList(c);
  Move(List1, 240, 1560, 8775, 3200);
  // The list's bottom is at 1560 + 3200 = 4760 and the summary heading's top is at 4850, so the
  // room below is (4850 − 4760) / 2 = 45.
  List1->SetRoomBelow((4850 - (1560 + 3200)) / 2.0);  // up to half way to the summary
  SetControlFont(List1, "Courier New", 11.25, true);
  vb::SetBackColor(List1, kWindowBackground);

  Label5 = Heading(c, "Test Summary", 3500, 4850, 2415, 375, "Arial", 15.75, kLabelBack);
  picSummary = new PictureBox(c);
  Move(picSummary, 2800, 5200, 3900, 1000);
  picSummary->SetBackColor(0xC0FFC0);
  picSummary->SetFont("Courier New", 12, true);
  cmdProceed = Button(c, "Proceed", 3900, 6350);
}

void frmTestResults::CreateAnalysisPage(QWidget* c) {
  Label3 = Heading(c, "Analysis of Test Results", 2040, 120, 4935, 525, "Arial", 20.25, kFormBack);
  const struct {
    const char* caption;
    double left, top, width, height;
  } columns[] = {{"Skill Category", 1080, 895, 2055, 255},
                 {"# of Probs in Test", 4740, 700, 1365, 525},
                 {"Number Correct", 6600, 700, 900, 525},
                 {"Pct. Correct", 7680, 700, 975, 525}};
  // Label4[0..3] holds the column headings of the skill table.
  for (int i = 0; i <= 3; ++i) {
    const auto& col = columns[i];
    Label4[i] = Heading(c, col.caption, col.left, col.top, col.width, col.height, "MS Sans Serif",
                        9.75, kFormBack);
  }

  picSkillResults = new PictureBox(c);
  Move(picSkillResults, 240, 1175, 8775, 2200);
  picSkillResults->SetBackColor(0xFFFFFF);
  picSkillResults->ForeColor = 0x000000;
  picSkillResults->SetFont("MS Sans Serif", 12, true);

  Label6 = Heading(c, "Each skill category consists of various problem types, as follows:", 600,
                   3950, 8400, 255, "MS Sans Serif", 9.75, kLabelBack);
  picSkillSummary = new PictureBox(c);
  Move(picSkillSummary, 550, 4260, 8400, 1950);
  picSkillSummary->SetBackColor(0xC0E0FF);
  picSkillSummary->SetFont("MS Sans Serif", 9.75, true);

  cmdMainMenu = Button(c, " Return to Main Menu", 2600, 6350);
  cmdShowAgain = Button(c, "  Show Test Results Again", 5300, 6350);
}

// The skill tables are filled once per load, while page 1 is filled on activation.
void frmTestResults::Form_Load() {
  SetCaption(kProgramTitle);
  CenterForm(*this);
  ShowPage(1);
  FillSkillTables();
}

// Page 1 and page 2 controls are switched as two sets; any value other than 1 or 2 hides both.
void frmTestResults::ShowPage(int page) {
  for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(List1),
                     static_cast<QWidget*>(Label5), static_cast<QWidget*>(picSummary),
                     static_cast<QWidget*>(cmdProceed)})
    w->setVisible(page == 1);
  for (QLabel* l : Label1) l->setVisible(page == 1);
  for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(picSkillResults),
                     static_cast<QWidget*>(Label6), static_cast<QWidget*>(picSkillSummary),
                     static_cast<QWidget*>(cmdMainMenu), static_cast<QWidget*>(cmdShowAgain)})
    w->setVisible(page == 2);
  for (QLabel* l : Label4) l->setVisible(page == 2);
}

// Each activation refills page 1. Because FillProblemPage clears the list and the summary first,
// repeated activations do not add duplicate rows.
void frmTestResults::Form_Activate() { FillProblemPage(); }

// The close box is one more way back to the main menu; it must not leave a request to show the
// results again standing.
void frmTestResults::Form_QueryUnload(int& cancel, int mode) {
  // Only a close from the control menu is cancelled and sent through cmdMainMenu_Click, so
  // gShowResultsAgain ends at 0; other unload modes pass through.
  if (mode != vbFormControlMenu) return;
  cancel = 1;
  cmdMainMenu_Click();
}

void frmTestResults::FillProblemPage() {
  const int n = gTestProblemCount;
  // The log must hold at least as many answers as the test has problems, and the test must have at
  // least one.
  if (n < 1 || n > gTestAnswerCount)
    StopProgram("The test results need " + CStr(n) + " answers; the log holds " +
                CStr(gTestAnswerCount) + ".");
  List1->clear();
  picSummary->Cls();
  int correct = 0;
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<size_t>(k);
    // A problem counts as correct when the student's answer equals the correct answer.
    if (gTestStudentAnswers[i] == gTestCorrectAnswers[i]) ++correct;
    List1->addItem(Cp1252ToQString(TestResultLine(k, gTestProblemTypes[i], gTestStudentAnswers[i],
                                                  gTestCorrectAnswers[i])));
  }

  // The three summary lines are placed by their y values in this scale: −0.6, 0.8 and 2.
  picSummary->Scale(-0.5, -1, 30, 3.5);
  const struct {
    double y;
    const char* text;
    int number;
  } lines[] = {{-0.6, " Number of problems:", n},
               {0.8, " Number correct:    ", correct},
               {2, " Percent correct:   ", SummaryPercent(correct, n)}};
  for (const auto& line : lines) {
    picSummary->CurrentX = 0;
    picSummary->CurrentY = line.y;
    picSummary->Print(SummaryLine(line.text, line.number));
  }

  // The totals are kept for use after this window closes.
  gTestAttempted = n;
  gTestCorrect = correct;
}

void frmTestResults::cmdShowAgain_Click() {
  Unload();
  // 1 asks the driver for another showing of the results; cmdMainMenu_Click sets 0.
  gShowResultsAgain = 1;
}

void frmTestResults::cmdMainMenu_Click() {
  Unload();
  gShowResultsAgain = 0;
}
