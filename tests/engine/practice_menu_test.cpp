/*
 * Tests the practice mode menu: its caption, its size, the placement of four frames of
 * problem-type boxes, ticking one box at a time, the message shown when nothing is ticked, moving
 * to and from the main menu, and that closing it ends the program. The fixture registers the
 * problem screen, loads the main menu while a scripted user answers the splash's modal, and clears
 * the ticks. Teardown hides the menu, unloads the main menu and flushes deferred deletes.
 */
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "engine/contract.h"
#include "engine/frmLogo.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/package_data.h"
#include "engine/site.h"
#include "platform/controls.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Places are kept in whole pixels of 15 twips.
constexpr double kOnePixel = 7.5;

// The practice menu with nothing ticked, the main menu loaded behind it (splash answered).
class PracticeMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    ScriptedUser user;
    user.ClickInModal("Click to Continue");
    user.Start();
    // Loading the main menu brings up the splash's modal, which the scripted click answers;
    // Finished then confirms that the step ran.
    frmMainMenu::Get();
    EXPECT_TRUE(user.Finished());
    frmPracticeMenu::Get().ClearTicks();
  }
  void TearDown() override {
    frmPracticeMenu::Get().Hide();
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Scans every box from 1 to 28, including the hidden 28th, and collects those whose Value is 1.
std::vector<int> Ticked(const frmPracticeMenu& m) {
  std::vector<int> ticked;
  for (int i = 1; i <= 28; ++i)
    if (m.chkProblem[i]->Value() == 1) ticked.push_back(i);
  return ticked;
}

}  // namespace

TEST_F(PracticeMenu, HasItsFramesAndOneBoxPerProblemType) {
  frmPracticeMenu& m = frmPracticeMenu::Get();
  EXPECT_EQ(m.windowTitle(), "Lumareth");
  // Sizes are in twips at 15 per pixel, so 13380 x 10635 is 892 x 709 pixels.
  EXPECT_DOUBLE_EQ(m.Width(), 13380);
  EXPECT_DOUBLE_EQ(m.Height(), 10635);
  EXPECT_EQ(vb::CaptionOf(m.Label1), "Practice Mode Menu");
  EXPECT_EQ(vb::ForeColorOf(m.Label1), 0xFF0000);
  EXPECT_EQ(vb::CaptionOf(m.lblDesc),
            "To do practice problems, click the check box next to the problem type.  Then click    "
            "\"Do Problem\".");
  EXPECT_EQ(m.lblDesc->parentWidget(), m.picDesc);
  const struct {
    int frame;
    const char* caption;
    double left, top;
    int first, last;
  } frames[] = {
      {1, "Elementary Trigonometry", 2250, 960, 1, 8},
      {2, "Advanced Trigonometry", 2250, 5600, 9, 15},
      {3, "Vectors, Complex Nos., Exponents, Logs", 7780, 960, 16, 21},
      {4, "Advanced Topics", 7780, 5600, 22, 28},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.caption);
    QGroupBox* frame = m.Frame[f.frame];
    EXPECT_EQ(frame->title().toStdString(), f.caption);
    // The tolerance is half a pixel, since places are kept in whole pixels and twip values are
    // rounded to them.
    EXPECT_NEAR(vb::LeftOf(frame), f.left, kOnePixel);
    EXPECT_NEAR(vb::TopOf(frame), f.top, kOnePixel);
    EXPECT_NEAR(vb::WidthOf(frame), 5065, kOnePixel);
    EXPECT_NEAR(vb::HeightOf(frame), 4000, kOnePixel);
    for (int i = f.first; i <= f.last; ++i) {
      EXPECT_EQ(m.chkProblem[i]->parentWidget(), frame);
      EXPECT_EQ(vb::CaptionOf(m.chkProblem[i]), kPracticeMenuCaptions[i]);
      EXPECT_NEAR(vb::LeftOf(m.chkProblem[i]), 200, kOnePixel);
      // Boxes step down by 400 twips from 480, so type 12, the fourth box in frame 2, sits at 480
      // + 400 * 3 = 1680.
      EXPECT_NEAR(vb::TopOf(m.chkProblem[i]), 480 + 400 * (i - f.first), kOnePixel);
      EXPECT_NEAR(vb::HeightOf(m.chkProblem[i]), 240, kOnePixel);
    }
  }
  // Box 28 is inside frame 4 with a caption but stays hidden; box 27 is the last one shown.
  EXPECT_TRUE(m.chkProblem[28]->isHidden());
  EXPECT_TRUE(m.chkProblem[27]->isVisibleTo(&m));
  EXPECT_NEAR(vb::LeftOf(m.cmdDoProblem), 240, kOnePixel);
  EXPECT_NEAR(vb::TopOf(m.cmdDoProblem), 5280, kOnePixel);
  EXPECT_NEAR(vb::WidthOf(m.cmdDoProblem), 1575, kOnePixel);
  EXPECT_NEAR(vb::HeightOf(m.cmdDoProblem), 1575, kOnePixel);
  EXPECT_NEAR(vb::TopOf(m.cmdMainMenu), 8160, kOnePixel);
  EXPECT_NEAR(vb::HeightOf(m.cmdMainMenu), 855, kOnePixel);
}

TEST_F(PracticeMenu, OneBoxIsTickedAtATime) {
  frmPracticeMenu& m = frmPracticeMenu::Get();
  m.Show();
  // SelectedType gives -1 while no box is ticked.
  EXPECT_EQ(m.SelectedType(), -1);
  const struct {
    int click;
    int ticked;
  } clicks[] = {{5, 5}, {12, 12}, {12, 12} /* the ticked box stays ticked */, {27, 27}, {1, 1}};
  for (const auto& c : clicks) {
    // The click is posted and then handled by DoEvents, the way a real click arrives, instead of
    // calling the handler directly.
    PostClick(m.chkProblem[c.click]);
    vb::DoEvents();
    EXPECT_EQ(Ticked(m), std::vector<int>{c.ticked}) << "after a click on " << c.click;
    EXPECT_EQ(m.SelectedType(), c.ticked);
  }
}

TEST_F(PracticeMenu, DoProblemWithNothingTickedSaysSoAndStays) {
  frmPracticeMenu& m = frmPracticeMenu::Get();
  m.Show();
  std::string text, title;
  ScriptedUser user;
  user.Then("read the message", [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    text = box->text().toStdString();
    title = box->windowTitle().toStdString();
    return true;
  });
  user.ClickInModal("OK");
  user.Start();
  // The handler is called directly; the message box it raises is modal, so the scripted steps read
  // it and press OK before this call returns.
  m.cmdDoProblem_Click();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(text, "You must select a problem");
  // The message box has an empty title.
  EXPECT_EQ(title, "");
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_F(PracticeMenu, TheMainMenuButtonsLeadBackAndForth) {
  frmMainMenu& main = frmMainMenu::Get();
  main.Show();
  EXPECT_TRUE(main.cmdPractice->isEnabled());
  PostClick(main.cmdPractice);
  vb::DoEvents();
  frmPracticeMenu& m = frmPracticeMenu::Get();
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(main.isVisible());
  PostClick(m.cmdMainMenu);
  vb::DoEvents();
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(m.isVisible());
}

// Run on purpose (--gtest_also_run_disabled_tests) to look at the menu.
TEST_F(PracticeMenu, DISABLED_Screenshot) {
  frmPracticeMenu& m = frmPracticeMenu::Get();
  m.Show();
  // Ticks box 12 through SetValue, then saves a grab of the window into the screenshot folder.
  m.chkProblem[12]->SetValue(1);
  vb::DoEvents();
  EXPECT_TRUE(m.grab().save(ScreenshotFile("practice_menu.png")));
}

void CloseThePracticeMenu() {
  frmPracticeMenu& m = frmPracticeMenu::Get();
  m.Show();
  m.close();
  // Runs in the death test's child process: if closing ends the program with code 0, this line is
  // never reached, and reaching it gives the exit code 9 that fails the check.
  std::_Exit(9);  // closing must have ended the program
}

TEST(PracticeMenuDeathTest, ClosingThePracticeMenuEndsTheProgram) {
  // EXPECT_EXIT runs the statement in a separate process and expects it to exit with code 0; the
  // empty pattern accepts any error output.
  EXPECT_EXIT(CloseThePracticeMenu(), ::testing::ExitedWithCode(0), "");
}
