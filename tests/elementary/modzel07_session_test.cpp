// Graph problems end to end under a scripted user clicking the real controls: a practice session
// of each type through the practice menu (an answer, its explanation, back to the menu), and a
// test problem of each type.

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Captions of the two modal buttons the scripted user clicks: the first after answering, to open
// the explanation, the second after the explanation, to get back to the practice menu.
const QString kExplain07 = "See Explanation of Problem";
const QString kPracticeMenu07 = "Return to PRACTICE MODE MENU";
// A fixed start time keeps the session record predictable: this date appears in it as 030524,
// month, day and two-digit year.
const QDateTime kStart07(QDate(2024, 3, 5), QTime(10, 0, 0));

// The fixture is also the cycle observer, so each problem's correct letter reaches BoxesFilled as
// soon as the boxes are filled.
class GraphSession : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    // The splash click is scripted and started before frmMainMenu::Get(), so it can answer a modal
    // that comes up while that call runs; Finished() then checks that the click happened.
    ScriptedUser splash;
    splash.ClickInModal("Click to Continue");
    splash.Start();
    frmMainMenu::Get();
    ASSERT_TRUE(splash.Finished());
    frmMainMenu::Get().Hide();
    ASSERT_TRUE(dir_.isValid());
    // The temporary directory holds the data files of this test only, and the trailing slash is
    // kept on the path.
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(kStart07);
    ClearSessionRecords();
    ClearTestAnswerLog();
    gCycleObserver = this;
    // Only lesson panel texts are kept; the test problem checks look in them for the "TEST PROBLEM
    // NUMBER 1" heading.
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel) panel_.push_back(text);
    };
  }
  // Globals go back to practice mode and the real clock, and both forms are unloaded. Flushing the
  // deferred deletes lets the next Get() build fresh forms instead of reusing ones that are being
  // torn down.
  void TearDown() override {
    gTextTap = nullptr;
    gCycleObserver = nullptr;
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

  // Clicks a box once the answer wait has started: the right one, or the letter given.
  void Answer(ScriptedUser& user, const std::string& letter = "") {
    user.Then("click a box", [this, letter] {
      // The step waits until a problem's boxes are filled, no modal is open and gResponse reads
      // "0". It records whether the graph picture was visible at the moment of answering.
      if (shown_.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
      graphShown_ = Zel().picGraph->isVisible();
      // picAnswer is indexed from 1: 'A' maps to 1, and 'B' maps to 2.
      const char box = (letter.empty() ? shown_.back() : letter)[0];
      PostClick(frmZel::Get().picAnswer[box - 'A' + 1]);
      return true;
    });
  }
  void Proceed(ScriptedUser& user) {
    user.Then("read the explanation, Click to Proceed", [this] {
      frmZel& z = frmZel::Get();
      if (!z.cmdProceed->isVisible() || QApplication::activeModalWidget()) return false;
      // Before clicking, the step scans everything drawn into the explanation window: whether
      // anything was blitted, whether any box was drawn, and how many text draws there were.
      for (const vb::DrawOp& op : z.picExpWindowScrolling->DrawLog()) {
        explanationCopied_ |= op.kind == vb::DrawOp::Kind::Blit;
        explanationFramed_ |= op.kind == vb::DrawOp::Kind::Box;
        explanationTexts_ += op.kind == vb::DrawOp::Kind::Text;
      }
      PostClick(z.cmdProceed);
      return true;
    });
  }

  std::vector<std::string> shown_;
  std::vector<std::string> panel_;
  bool graphShown_ = false;
  bool explanationCopied_ = false, explanationFramed_ = false;
  int explanationTexts_ = 0;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(GraphSession, PracticeAnswerExplanationAndBackToTheMenu) {
  // The same fixture runs types 8 and 10 in turn, so the per-problem state below is reset at the
  // start of each pass.
  for (const int type : {8, 10}) {
    SCOPED_TRACE(type);
    shown_.clear();
    explanationCopied_ = explanationFramed_ = false;
    explanationTexts_ = 0;
    ClearSessionRecords();
    frmPracticeMenu& menu = frmPracticeMenu::Get();
    menu.ClearTicks();
    menu.Show();
    // The click is only posted, so DoEvents delivers it before the selected type is checked.
    PostClick(menu.chkProblem[type]);
    vb::DoEvents();
    ASSERT_EQ(menu.SelectedType(), type);

    ScriptedUser user;
    Answer(user);
    user.ClickInModal(kExplain07);
    Proceed(user);
    user.ClickInModal(kPracticeMenu07);
    // The user is started before cmdDoProblem_Click, which runs the whole session inside that
    // call; the scripted steps run from within its waits, in the order they were queued.
    user.Start();
    menu.cmdDoProblem_Click();
    EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";

    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(graphShown_);
    EXPECT_TRUE(explanationCopied_);
    EXPECT_TRUE(explanationFramed_);
    EXPECT_GT(explanationTexts_, 10);
    const std::string typeText = type == 8 ? "08" : "10";
    // The adjacent literals join into one const char* before typeText, a std::string, is added.
    // For type 8 the record therefore reads K7 00 00 030524 99 08 001 001 001 with no gaps.
    EXPECT_EQ(gSessionRecords,
              std::vector<std::string>{"K7" "00" "00" "030524" "99" + typeText + "001" "001" "001"});  // a minute at least
    // gTestAnswerCount indexes the last entry of the answer log. The student's answer equals the
    // correct letter because Answer clicked the box that was shown as right.
    EXPECT_EQ(gTestCorrectAnswers[gTestAnswerCount], shown_[0]);
    EXPECT_EQ(gTestStudentAnswers[gTestAnswerCount], shown_[0]);
    EXPECT_EQ(gTestProblemTypes[gTestAnswerCount], std::to_string(type));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(frmZel::Loaded());
  }
}

// With a test count and a test number of 1, DispatchProblem asks a single test problem. Box B is
// clicked whatever the right answer is, and no modal may remain open afterwards.
TEST_F(GraphSession, ATestProblemTakesOneAnswerWithoutFeedback) {
  for (const int type : {8, 10}) {
    SCOPED_TRACE(type);
    shown_.clear();
    panel_.clear();
    ClearTestAnswerLog();
    gTestProblemCount = 1;
    gTestProblemNumber = 1;
    gProblemType = type;
    frmZel::Get().Show();
    ScriptedUser user;
    Answer(user, "B");
    user.Start();
    DispatchProblem();
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(gTestAnswerCount, 1);
    EXPECT_EQ(gTestStudentAnswers[1], "B");
    EXPECT_EQ(gTestCorrectAnswers[1], shown_.at(0));
    EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
    EXPECT_NE(std::find(panel_.begin(), panel_.end(), "TEST PROBLEM NUMBER 1"), panel_.end());
    // The problem screen is unloaded at the end of each pass, so type 10 starts from a freshly
    // loaded screen.
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
