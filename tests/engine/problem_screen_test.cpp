/*
 * Checks the problem screen form frmZel. It loads the form and checks its layout, colours and
 * fonts. It then posts clicks and menu triggers through the Qt event queue and reads the string
 * mailbox gResponse to see what each control reports. The form and the fixture share process-wide
 * globals (gTestInProgress, gReturnToMainMenu, gAnswerLetterMode, gResponse), so SetUp seeds them
 * before the first frmZel::Get, and TearDown unloads the form, flushes deferred deletes and puts
 * them back. In the waiting cases a ScriptedUser step is started before vb::WaitUntil runs the
 * event loop. ClearProblemScreen, the heading printers and SetObjectFont are checked through the
 * draw log that each picture box keeps.
 */
#include <QApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "display/lesson_panel.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

class ProblemScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called in every test before any frmZel::Get, so the form can be loaded fresh.
    RegisterProblemScreen();
    gTestInProgress = 0;
    gReturnToMainMenu = 7;  // the load must reset it
  }
  void TearDown() override {
    // Unloading and then sending the DeferredDelete events destroys anything the unload queued
    // with deleteLater now, so the next test's Get meets no half-destroyed form.
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each global goes back to its neutral value so a mode or a pending answer cannot carry into
    // the next test; "0" is the mailbox's empty value, the one the waits below test against.
    gAnswerLetterMode = 0;
    gReturnToMainMenu = 0;
    gResponse = "0";
  }
  // Returns the form after showing it. The click, close and wait tests use this, while the layout
  // tests only load the form with Get.
  static frmZel& Shown() {
    frmZel& z = frmZel::Get();
    z.Show();
    return z;
  }
  // What a posted click leaves in the mailbox once the event queue has been worked off.
  static std::string Posted(QWidget* w) {
    // Resetting to "0" first makes a control that posts nothing read back as "0" instead of as the
    // previous control's value.
    gResponse = "0";
    // Shown explicitly, since the answer pictures and several buttons start hidden.
    w->show();
    PostClick(w);
    // DoEvents works off the queue, so the handler has run before gResponse is read.
    vb::DoEvents();
    return gResponse.str();
  }
};

}  // namespace

TEST_F(ProblemScreen, LoadsWithItsDesignAndLoadTimeState) {
  frmZel& z = frmZel::Get();
  // The form and the positions of its child controls are in form units, where one pixel spans 15,
  // as the ±15 tolerances below allow. The panel's ScaleWidth and the cursor globals are in
  // pixels.
  EXPECT_DOUBLE_EQ(z.Width(), 13380);
  EXPECT_DOUBLE_EQ(z.Height(), 10635);
  EXPECT_EQ(z.windowTitle(), "Lumareth");
  EXPECT_EQ(vb::BackColorOf(z.Client()), 0xC0C0C0);
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_EQ(gCellWidth, 16);
  EXPECT_EQ(gLineHeight, 25);
  EXPECT_EQ(gLeftMargin, 16);
  EXPECT_EQ(gTopMargin, 5);

  EXPECT_EQ(z.pnlLesson->BackColor(), 0xFF0000);
  EXPECT_DOUBLE_EQ(vb::LeftOf(z.pnlLesson), 1500);
  EXPECT_DOUBLE_EQ(vb::TopOf(z.pnlLesson), 60);
  EXPECT_DOUBLE_EQ(z.pnlLesson->ScaleWidth(), 668);  // 672 pixels less the 2-pixel frame
  EXPECT_EQ(z.pnlLesson->GetScaleMode(), vb::ScaleMode::Pixels);
  EXPECT_EQ(z.pnlLesson->FontName(), "Courier New");
  EXPECT_EQ(z.pnlLesson->FontSize(), 20);
  EXPECT_TRUE(z.pnlLesson->FontBold());

  // The control arrays are used from index 1 to 5; index 0 is not checked.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(z.picAnswer[i]->isHidden()) << i;
    EXPECT_TRUE(z.picAnswerBox[i]->isHidden()) << i;
    EXPECT_TRUE(z.picLetter[i]->isHidden()) << i;
    EXPECT_NEAR(vb::TopOf(z.cmdAnswer[i]), 6100, 15) << i;  // to the pixel
    EXPECT_EQ(z.picAnswerBox[i]->FontName(), "Courier New") << i;
    EXPECT_EQ(z.picAnswerBox[i]->FontSize(), 18) << i;
    EXPECT_EQ(z.picAnswer[i]->BackColor(), 0xFFFF80) << i;
  }
  EXPECT_TRUE(z.picGraph->isHidden());
  EXPECT_NEAR(vb::LeftOf(z.picGraph), 340, 15);
  EXPECT_TRUE(z.cmdProceed->isHidden());
  EXPECT_EQ(vb::CaptionOf(z.cmdProceed), "Click to Proceed");
  EXPECT_TRUE(z.cmdExpNavigate[1]->isHidden());
  EXPECT_TRUE(z.cmdExpNavigate[2]->isHidden());
  EXPECT_EQ(vb::CaptionOf(z.lblSelectBest),
            "\r\nClick\r\nthe box\r\ncontaining\r\nthe best\r\nanswer");
  EXPECT_TRUE(z.lblSelectBest->isHidden());
  EXPECT_FALSE(z.lblPracticeResults->isHidden());
  EXPECT_EQ(vb::CaptionOf(z.lblPracticeResults), " Practice Probs Attempted: 0  Correct: 0 ");
  // A menu's presence in the menu bar follows its menuAction's visibility, whereas
  // QMenu::isVisible would only say whether the popup is open.
  EXPECT_FALSE(z.mnuHelp->menuAction()->isVisible());
  EXPECT_TRUE(z.mnuFile->menuAction()->isVisible());
}

TEST_F(ProblemScreen, TheExplanationWindowLiesInsideThePanel) {
  frmZel& z = frmZel::Get();
  // The explanation widgets are children of the lesson panel, not of the form. The scrolling box
  // sits in the main box, and the explanation graph sits in the scrolling box.
  EXPECT_EQ(z.picExpWindowMain->parentWidget(), z.pnlLesson);
  EXPECT_EQ(z.picExpWindowHeading->parentWidget(), z.pnlLesson);
  EXPECT_EQ(z.vScrollExpWindow->parentWidget(), z.pnlLesson);
  EXPECT_EQ(z.picExpWindowScrolling->parentWidget(), z.picExpWindowMain);
  EXPECT_EQ(z.picGraphExp->parentWidget(), z.picExpWindowScrolling);
  for (QWidget* w : {static_cast<QWidget*>(z.picExpWindowMain), static_cast<QWidget*>(z.picExpWindowHeading),
                     static_cast<QWidget*>(z.picExpWindowScrolling), static_cast<QWidget*>(z.picGraphExp),
                     static_cast<QWidget*>(z.vScrollExpWindow)})
    EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(z.picExpWindowMain->BackColor(), 0xFFFFC0);
  EXPECT_EQ(z.picExpWindowScrolling->BackColor(), 0xFFFFC0);
  EXPECT_EQ(z.picExpWindowHeading->BackColor(), 0xFFFFFF);
  EXPECT_EQ(z.vScrollExpWindow->width(), 17);
  EXPECT_EQ(z.vScrollExpWindow->minimum(), 0);
  // 75 is three rows of gLineHeight 25.
  EXPECT_EQ(z.vScrollExpWindow->singleStep(), 75);  // three lines

  // Scrolling moves the content box up inside the frame box.
  z.vScrollExpWindow->setMaximum(255);
  // The scroll bar's handler sets the content box's top to minus the bar's value: 40 gives -40,
  // and 0 puts it back at the top of the frame.
  z.vScrollExpWindow->setValue(40);
  EXPECT_DOUBLE_EQ(vb::TopOf(z.picExpWindowScrolling), -40);
  z.vScrollExpWindow->setValue(0);
  EXPECT_DOUBLE_EQ(vb::TopOf(z.picExpWindowScrolling), 0);
}

TEST_F(ProblemScreen, DuringATestThePracticeCountersStayHidden) {
  // The flag is set before Get, so the load reads it and hides the practice counters.
  gTestInProgress = -1;
  EXPECT_TRUE(frmZel::Get().lblPracticeResults->isHidden());
  gTestInProgress = 0;
}

TEST_F(ProblemScreen, EveryHandlerPostsItsValue) {
  frmZel& z = Shown();
  // With gAnswerLetterMode at -1 the answer pictures post a letter by index (1 gives A, 3 gives C,
  // 5 gives E). With 0 or 2 they post the index as a digit.
  gAnswerLetterMode = -1;
  EXPECT_EQ(Posted(z.picAnswer[1]), "A");
  EXPECT_EQ(Posted(z.picAnswer[3]), "C");
  EXPECT_EQ(Posted(z.picAnswer[5]), "E");
  gAnswerLetterMode = 0;
  EXPECT_EQ(Posted(z.picAnswer[3]), "3");
  gAnswerLetterMode = 2;
  EXPECT_EQ(Posted(z.picAnswer[5]), "5");

  // The answer buttons and answer boxes post their index as a digit while gAnswerLetterMode is
  // still 2, so only the answer pictures follow the mode.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Posted(z.cmdAnswer[i]), std::to_string(i));
    EXPECT_EQ(Posted(z.picAnswerBox[i]), std::to_string(i));
  }
  // Proceed posts "1", the same as answer 1. The explanation navigation buttons post "E1" and
  // "E2", which differ from every answer digit.
  EXPECT_EQ(Posted(z.cmdProceed), "1");
  EXPECT_EQ(Posted(z.cmdExpNavigate[1]), "E1");
  EXPECT_EQ(Posted(z.cmdExpNavigate[2]), "E2");

  // Nothing else on the screen posts: not the panel, not the letter pictures.
  EXPECT_EQ(Posted(z.pnlLesson), "0");
  EXPECT_EQ(Posted(z.picLetter[2]), "0");
  // None of the clicks above set the return-to-menu flag.
  EXPECT_EQ(gReturnToMainMenu, 0);
}

TEST_F(ProblemScreen, ReturnToMainMenuWakesTheWaitWithTheFlagSet) {
  frmZel& z = Shown();
  ScriptedUser user;
  // Started before the wait, the step fires while WaitUntil processes events, so the menu trigger
  // is handled from inside the wait.
  user.Then("choose Return to Main Menu", [&z] {
    PostTrigger(z.mnuFileReturn);
    return true;
  });
  user.Start();
  gResponse = "0";
  // -1 stands for "never woken". The predicate records gReturnToMainMenu at the first pass that
  // sees a response, which shows the flag was already set when the wait woke.
  int flagWhenWoken = -1;
  vb::WaitUntil([&] {
    if (gResponse == "0") return false;
    flagWhenWoken = gReturnToMainMenu;
    return true;
  });
  // The menu choice posts "1", the same value as Proceed, so only the flag tells the two apart.
  EXPECT_EQ(gResponse.str(), "1");
  EXPECT_EQ(flagWhenWoken, 1);
}

TEST_F(ProblemScreen, TheCloseBoxDuringAWaitActsAsReturnToMainMenu) {
  Shown();
  ScriptedUser user;
  user.Then("close the window by its frame", [] {
    // close() goes through the form's close event, the same path as the frame's close box.
    frmZel::Get().close();
    return true;
  });
  user.Start();
  gResponse = "0";
  vb::WaitUntil([] { return !(gResponse == "0"); });
  EXPECT_EQ(gResponse.str(), "1");
  EXPECT_EQ(gReturnToMainMenu, 1);
  EXPECT_TRUE(frmZel::Loaded());  // the driver unloads it, not the close box
  // The close is refused, so the form is still on screen after the wait.
  EXPECT_TRUE(frmZel::Get().isVisible());
}

TEST_F(ProblemScreen, ExitEndsTheProgramAtOnce) {
  // EXPECT_EXIT runs the block in a child process, so registration and the form are set up again
  // there. Exit must end that child with code 0 from inside the wait; reaching _Exit(9) would give
  // code 9 and fail.
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        frmZel& z = frmZel::Get();
        z.Show();
        ScriptedUser user;
        user.Then("choose Exit", [&z] {
          PostTrigger(z.mnuFileExit);
          return true;
        });
        user.Start();
        gResponse = "0";
        vb::WaitUntil([] { return !(gResponse == "0"); });
        std::_Exit(9);  // the wait must never come back
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ProblemScreen, ClearingHidesTheBoxesAndPutsTheCursorOnRowThree) {
  frmZel& z = Shown();
  // Text, shown boxes, a smaller font and a green fore colour are set first, so each can be seen
  // to be undone by the clear.
  z.pnlLesson->Print("text");
  z.picExpWindowScrolling->Print("more");
  for (int i = 1; i <= 5; ++i) {
    z.picAnswer[i]->show();
    z.picGraph2D[i]->show();
  }
  for (vb::PictureBox* b : {z.picGalleryImage[1], z.picGalleryImage[2], z.picGraph, z.PicGraph2,
                            z.picGraphExp})
    b->show();
  z.pnlLesson->SetFontSize(12);
  z.pnlLesson->ForeColor = 0x00FF00;

  ClearProblemScreen();

  // Empty draw logs show the clear wiped what Print drew, both in the panel and in the explanation
  // scroll box.
  EXPECT_TRUE(z.pnlLesson->DrawLog().empty());
  EXPECT_TRUE(z.picExpWindowScrolling->DrawLog().empty());
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(z.picAnswer[i]->isHidden()) << i;
    EXPECT_TRUE(z.picGraph2D[i]->isHidden()) << i;
  }
  for (vb::PictureBox* b : {z.picGalleryImage[1], z.picGalleryImage[2], z.picGraph, z.PicGraph2,
                            z.picGraphExp})
    EXPECT_TRUE(b->isHidden());
  // The clear restores the load-time font size 20 and sets white text.
  EXPECT_EQ(z.pnlLesson->FontSize(), 20);
  EXPECT_EQ(z.pnlLesson->ForeColor, 0xFFFFFF);
  // gCursorX is gLeftMargin 16. gCursorY is gTopMargin 5 plus one gLineHeight of 25, which is 30.
  EXPECT_EQ(gCursorX, 16);
  EXPECT_EQ(gCursorY, 30);
}

TEST_F(ProblemScreen, HeadingsStandCentredOnTheTopRowInCyanArial) {
  frmZel& z = Shown();
  // A first argument of 1 to PrintProblemHeading gives the numbered test heading, and 0 gives the
  // heading with the problem type.
  const struct {
    std::function<void()> print;
    std::string text;
  } rows[] = {
      {[] { PrintProblemHeading(1, 12, 3); }, "TEST PROBLEM NUMBER 3"},
      {[] { PrintProblemHeading(0, 17, 3); }, "PROBLEM TYPE 17"},
      {[] { PrintExplanationHeading(5); }, "EXPLANATION: PROBLEM TYPE 5"},
  };
  for (const auto& r : rows) {
    // Clearing before each heading leaves exactly one draw entry to check.
    ClearProblemScreen();
    r.print();
    const auto& log = z.pnlLesson->DrawLog();
    ASSERT_EQ(log.size(), 1u) << r.text;
    EXPECT_EQ(log[0].text, r.text);
    EXPECT_EQ(log[0].color, 0xFFFF00);
    EXPECT_EQ(log[0].fontName, "Arial");
    EXPECT_EQ(log[0].fontSize, 24);
    EXPECT_TRUE(log[0].bold);
    // y 5 is gTopMargin, so the heading sits on the top row.
    EXPECT_DOUBLE_EQ(log[0].y1, 5);
    // A separate pixel-scaled box with the same Arial 24 bold font measures the text. The heading
    // must start at half of what the panel's 668-pixel scale width leaves over, within a pixel:
    // text 400 pixels wide would start at 134.
    vb::PictureBox probe;
    probe.SetScaleMode(vb::ScaleMode::Pixels);
    probe.SetFont("Arial", 24, true);
    const double width = probe.TextWidth(r.text);
    EXPECT_NEAR(log[0].x1, (668 - width) / 2, 1) << r.text;
  }
}

TEST(SetObjectFont, SetsNameBoldAndSizeAndTurnsTheRestOff) {
  vb::PictureBox box;
  // Starts from Arial 9 with the extra style flags set, so the checks below show that
  // SetObjectFont turns italic, underline and strike-out off.
  box.SetFont("Arial", 9, false, true, true, true);
  SetObjectFont("Courier New", true, 18, &box);
  EXPECT_EQ(box.FontName(), "Courier New");
  EXPECT_TRUE(box.FontBold());
  EXPECT_EQ(box.FontSize(), 18);
  EXPECT_FALSE(box.Font().italic());
  EXPECT_FALSE(box.Font().underline());
  EXPECT_FALSE(box.Font().strikeOut());

  // A QLabel that starts in italic Arial 9 shows the same call setting a label's family, weight
  // and size and clearing its italic.
  QLabel label;
  label.setFont(QFont("Arial", 9, QFont::Normal, true));
  SetObjectFont("Times New Roman", false, 14, &label);
  EXPECT_EQ(label.font().family(), "Times New Roman");
  EXPECT_FALSE(label.font().bold());
  EXPECT_EQ(label.font().pointSize(), 14);
  EXPECT_FALSE(label.font().italic());
}
