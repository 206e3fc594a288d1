// Problem type 1 end to end under a scripted user: a practice session from the practice menu on
// the real problem screen, with both ways through the paged explanation, and a test problem.

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Must match the caption exactly, including the three blanks.
const QString kDifferent25 = "Try a Different   Problem";
const QString kExplain25 = "See Explanation of Problem";
const QString kPracticeMenu25 = "Return to PRACTICE MODE MENU";
const std::string kPageHeader = "The following definitions are contained in this problem area:";

class Modzel25Session : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    ScriptedUser splash;
    splash.ClickInModal("Click to Continue");
    splash.Start();
    frmMainMenu::Get();
    ASSERT_TRUE(splash.Finished());
    frmMainMenu::Get().Hide();
    ASSERT_TRUE(dir_.isValid());
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
    ClearSessionRecords();
    ClearTestAnswerLog();
    gCycleObserver = this;
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      // The header is drawn once per page, so pages_ counts pages across every explanation of the
      // session.
      if (surface == TextSurface::Explanation && text == kPageHeader) ++pages_;
    };
  }
  void TearDown() override {
    gCycleObserver = nullptr;
    gTextTap = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    vb::SetClockForTesting(std::nullopt);
    ClearSessionRecords();
    frmPracticeMenu::Get().Hide();
    frmZel::UnloadIfLoaded();
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void BoxesFilled(const std::string& correctLetter) override { shown_.push_back(correctLetter); }

  void Answer(ScriptedUser& user, bool right) {
    // Each call takes the next problem number, and its step waits until that many problems have
    // been filled.
    const size_t problem = ++answers_;
    user.Then("click a box", [this, problem, right] {
      if (shown_.size() < problem || QApplication::activeModalWidget() || !(gResponse == "0"))
        return false;
      const std::string correct = shown_[problem - 1];
      // A wrong click takes the next letter and wraps D to A: for example, C gives D and D gives
      // A.
      const char letter = right ? correct[0] : (correct == "D" ? 'A' : correct[0] + 1);
      clicked_.push_back(std::string(1, letter));
      PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
      return true;
    });
  }
  // On page `page` of an explanation (counted over the session), clicks "See More" or "Stop";
  // "Click to Proceed" must not be up meanwhile.
  void OnPage(ScriptedUser& user, int page, int button) {
    user.Then("page " + std::to_string(page), [this, page, button] {
      frmZel& zel = frmZel::Get();
      if (pages_ < page || !zel.cmdExpNavigate[button]->isVisible() || !(gResponse == "0"))
        return false;
      // Both page buttons must be up while no Click to Proceed or practice results label shows.
      EXPECT_TRUE(zel.cmdExpNavigate[1]->isVisible() && zel.cmdExpNavigate[2]->isVisible());
      EXPECT_FALSE(zel.cmdProceed->isVisible());
      EXPECT_FALSE(zel.lblPracticeResults->isVisible());
      PostClick(zel.cmdExpNavigate[button]);
      return true;
    });
  }
  void ProceedFromLastPage(ScriptedUser& user, int page) {
    user.Then("Click to Proceed", [this, page] {
      frmZel& zel = frmZel::Get();
      if (pages_ < page || !zel.cmdProceed->isVisible() || QApplication::activeModalWidget())
        return false;
      // On the last page the page buttons are gone and only Click to Proceed remains.
      EXPECT_FALSE(zel.cmdExpNavigate[1]->isVisible());
      EXPECT_FALSE(zel.cmdExpNavigate[2]->isVisible());
      PostClick(zel.cmdProceed);
      return true;
    });
  }

  std::vector<std::string> shown_, clicked_;
  size_t answers_ = 0;
  int pages_ = 0;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(Modzel25Session, PracticeWithAStoppedAndAFullExplanation) {
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  PostClick(menu.chkProblem[1]);
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), 1);

  ScriptedUser user;
  Answer(user, true);
  user.ClickInModal(kExplain25);
  OnPage(user, 1, 1);  // See More
  OnPage(user, 2, 2);  // Stop: straight to the choices, no "Click to Proceed"
  user.ClickInModal(kDifferent25);
  Answer(user, false);
  user.ClickInModal(kExplain25);
  // The first explanation used pages 1 and 2. The second runs from page 3 to page 27, which is 25
  // pages: 24 See More clicks and then Proceed on page 27.
  for (int page = 3; page <= 26; ++page) OnPage(user, page, 1);
  ProceedFromLastPage(user, 27);
  user.ClickInModal(kPracticeMenu25);
  user.Start();
  menu.cmdDoProblem_Click();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";

  EXPECT_EQ(pages_, 27);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(gSessionRecords.size(), 1u);
  // Offset 12 skips the leading fields, 2 + 2 + 2 + 6 characters as in the type 7 record, and
  // reads the next ten characters.
  EXPECT_EQ(gSessionRecords.at(0).substr(12, 10), "9901002001");
  ASSERT_EQ(gTestAnswerCount, 1);
  // Only one log entry is expected, and it holds the second problem's deliberately wrong click.
  EXPECT_EQ(gTestStudentAnswers[1], clicked_.at(1));
  EXPECT_EQ(gTestCorrectAnswers[1], shown_.at(1));
  EXPECT_EQ(gTestProblemTypes[1], "1");
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_F(Modzel25Session, ATestProblemRecordsOneAnswer) {
  gProblemType = 1;
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  frmZel::Get().Show();
  ScriptedUser user;
  // A wrong click makes the recorded student answer differ from the correct one, so the check
  // below can tell the two apart.
  Answer(user, false);
  user.Start();
  DoDefinitionProblems();
  EXPECT_TRUE(user.Finished());
  ASSERT_EQ(shown_.size(), 1u);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], clicked_.at(0));
  EXPECT_EQ(gTestCorrectAnswers[1], shown_.at(0));
  EXPECT_NE(gTestStudentAnswers[1], gTestCorrectAnswers[1]);
  EXPECT_EQ(gTestProblemTypes[1], "1");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no feedback in a test
}
