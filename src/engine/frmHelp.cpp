/*
 * Builds the program overview dialog: a tab widget with three pages of fixed text labels, and a
 * Close button. Each label's position is written in the coordinates of the whole tab control.
 * TabLabel lifts it by the measured height of the tab row so it lands right on its page widget.
 * Form_Load fills the first three overview labels, using the upper-cased program title and the
 * series name; every other label gets its text at construction. Close, Escape or Enter unloads the
 * form.
 */
#include "engine/frmHelp.h"

#include <QTabBar>

#include "engine/program.h"
#include "platform/controls.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

// Q puts double quotes around menu and mode names in the help text.
const std::string Q = "\"";

// Labels on a tab are placed in the coordinates of the whole tab control, tab row included.
QLabel* TabLabel(QWidget* page, double tabRowTwips, const std::string& text, double left, double top,
                 double width, double height) {
  // Only the top is shifted; the left stays as written. If the row measures 400, a label given top
  // 720 sits at 320 on its page.
  QLabel* label = MakeLabel(page, text, left, top - tabRowTwips, width, height);
  SetControlFont(label, "MS Sans Serif", 9.75, true);
  return label;
}

}  // namespace

frmHelp::frmHelp() {
  SetCaption("Program Overview");
  SetClientSize(7980, 5175);
  SetBackColor(0xFFC0C0);
  QWidget* c = Client();

  sstabHelp = new QTabWidget(c);
  Move(sstabHelp, 240, 240, 7575, 4215);
  // The pages are created without a parent; addTab makes them children of the tab widget.
  auto* overview = new QWidget;
  auto* practice = new QWidget;
  auto* test = new QWidget;
  sstabHelp->addTab(overview, QStringLiteral("Overview"));
  sstabHelp->addTab(practice, QStringLiteral("Practice Mode"));
  sstabHelp->addTab(test, QStringLiteral("Test Mode"));
  // The tab row and the page frame above the page's own area.
  const double row = (sstabHelp->tabBar()->sizeHint().height() + 2) * kTwipsPerPixel;

  // lblOverview[0] to [2] start empty and Form_Load writes them. lblOverview[3] has fixed text
  // from here on.
  lblOverview[0] = TabLabel(overview, row, "", 600, 720, 6735, 495);
  SetForeColor(lblOverview[0], 0xFF0000);
  lblOverview[1] = TabLabel(overview, row, "", 600, 1320, 6735, 1065);
  lblOverview[2] = TabLabel(overview, row, "", 600, 2520, 5895, 480);
  lblOverview[3] = TabLabel(overview, row,
                            "You can use this program to practice solving problems, and you can also "
                            "use it to take sample tests.",
                            600, 3240, 6255, 480);

  // lblMenu uses slots 0..2, all filled here with fixed text.
  lblMenu[0] = TabLabel(practice, row,
                        "When you select " + Q + "Practice Mode" + Q +
                            " on the main menu, you will see the Practice Mode Menu.",
                        480, 600, 6495, 450);
  lblMenu[1] = TabLabel(practice, row,
                        "Practice mode allows you to select a problem type, and then to practice solving "
                        "problems of that type.  Each of the problem types contains thousands of random "
                        "variations, assuring that the program will continue to provide new and "
                        "challenging problems even after being used many times.",
                        480, 1320, 6495, 1335);
  lblMenu[2] = TabLabel(practice, row,
                        "The practice problems are in a multiple choice format.  Select your answer "
                        "choice by clicking the answer box.  The program will tell you if your answer "
                        "was correct or incorrect.  You will be able to redo the problem, if you wish, "
                        "and to see an explanation of the solution to the problem.",
                        480, 2760, 6495, 1260);

  // lblTest fills slots 1..3; slot 0 is never made and stays null.
  lblTest[1] = TabLabel(test, row,
                        "Test mode allows you to take sample tests, and to see both a detailed "
                        "evaluation of your performance and an overall evaluation of your skill level.",
                        360, 600, 6975, 750);
  lblTest[2] = TabLabel(test, row,
                        "When you enter Test Mode you will see a " + Q + "Test Menu" + Q +
                            ".  Using this menu, you can indicate if you would like to take a test from "
                            "all problem set areas, or just from selected problem set areas.  You must "
                            "then indicate the number of problems in the test.",
                        360, 1560, 6855, 1155);
  lblTest[3] = TabLabel(test, row,
                        "At the end of the test, you will see your performance on each problem as well "
                        "as your overall percentage correct.  You will also see an overall evaluation "
                        "of your performance in key skill areas.",
                        360, 2760, 6495, 960);

  cmdOK = MakeButton(c, "Close", 6600, 4680, 1215, 375);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  SetEscapeButton(cmdOK);
  // The one way on: Enter presses it from the tabs too.
  cmdOK->setDefault(true);
}

void frmHelp::Form_Load() {
  CenterForm(*this);
  // The title is upper-cased and the series name is wrapped in double quotes inside the welcome
  // sentence.
  vb::SetCaption(lblOverview[0], "Welcome to " + UCase(kProgramTitle) + " in the " + Q + kSeriesName + Q + ".");
  vb::SetCaption(lblOverview[1], "This program will help you build problem-solving skills through "
                             "drill and practice exercises.  In addition, you will be able to strengthen "
                             "your understanding of the basic concepts and principles of "
                             "trigonometry.");
  // The three overview captions are written on every load, not in the constructor, so they follow
  // kProgramTitle and kSeriesName as they stand when the form loads.
  vb::SetCaption(lblOverview[2],
             "This program offers a wide range of problem solving exercises, from the simpler to the "
             "more challenging.");
}

void frmHelp::cmdOK_Click() {
  // DoEvents after Unload lets the queued close events run before the handler returns.
  Unload();
  DoEvents();
}
