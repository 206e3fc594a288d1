// Types 7 and 9 end to end, a scripted user clicking the real controls: a practice session from
// the practice menu (an answer, the same problem again, its explanation with the triangle, a new
// problem, back to the menu) and a test problem.

#include <QApplication>
#include <QDateTime>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "problems/cycle/cycle_observer.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// These captions must match the dialog buttons exactly, including the three blanks in kDifferent.
const QString kTryAgain = "Try problem again";
const QString kDifferent = "Try a Different   Problem";
const QString kExplain = "See Explanation of Problem";
const QString kPracticeMenu = "Return to PRACTICE MODE MENU";

// The "030524" field of the expected session record comes from this fixed date.
const QDateTime kStart(QDate(2024, 3, 5), QTime(10, 0, 0));

// What one showing of a problem put on the screen.
struct Showing {
  // A copy of panel_ and boxes_ taken when the boxes are filled, one for each showing.
  std::string correct;
  std::vector<std::string> panel;
  // Keyed by box index, so 5 is "None of the above". Pieces of text drawn into a box are joined
  // into one string.
  std::map<int, std::string> boxes;
};

// What the explanation window showed at "Click to Proceed".
struct ExplanationSeen {
  bool figureShown = false;
  long figureColour = 0;
  // Only Line draw operations of the figure are counted. Its Text operations become labels.
  int figureLines = 0;
  std::vector<std::string> labels;
  bool scrollBar = false;
  std::vector<std::string> text;
};

// The fixture is also the cycle observer, so PanelCleared and BoxesFilled record each showing as
// it happens.
class IdentitySession : public ::testing::TestWithParam<int>, public CycleObserver {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    gSiteMode = 1;
    // The splash user is started before frmMainMenu::Get(). The test then asserts that the
    // splash's Click to Continue was answered during that call.
    ScriptedUser splash;
    splash.ClickInModal("Click to Continue");
    splash.Start();
    frmMainMenu::Get();
    ASSERT_TRUE(splash.Finished());
    frmMainMenu::Get().Hide();
    ASSERT_TRUE(dir_.isValid());
    // Records go into a temporary folder that lasts as long as the fixture, so runs do not see
    // each other's files.
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(kStart);
    ClearSessionRecords();
    ClearTestAnswerLog();
    // A fixed random state makes the problems shown the same on every run.
    vb::SetRndState(777);
    gCycleObserver = this;
    // Drawn text is sorted by surface. Which symbol surface drew it does not matter here.
    gTextTap = [this](TextSurface surface, int index, const std::string& text,
                      SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel) panel_.push_back(text);
      if (surface == TextSurface::AnswerBox) boxes_[index] += text;
      if (surface == TextSurface::Explanation) explanation_.push_back(text);
    };
  }
  // Every global set by SetUp or a test is reset here, and pending deletions are flushed, so the
  // next test starts clean.
  void TearDown() override {
    gTextTap = nullptr;
    gCycleObserver = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    vb::SetClockForTesting(std::nullopt);
    ClearSessionRecords();
    frmZel::UnloadIfLoaded();
    frmPracticeMenu::Get().Hide();
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Clearing here keeps each BoxesFilled snapshot to a single showing.
  void PanelCleared() override {
    panel_.clear();
    boxes_.clear();
  }
  void BoxesFilled(const std::string& correctLetter) override {
    shown_.push_back({correctLetter, panel_, boxes_});
  }

  // Waits for the next answer wait, then clicks the right box or a wrong one.
  void Answer(ScriptedUser& user, bool right) {
    // The nth Answer call waits until at least n showings have been recorded, so it answers the
    // nth showing.
    const size_t problem = ++answers_;
    user.Then(right ? "click the right box" : "click a wrong box", [this, problem, right] {
      // Returning false makes the step wait and be tried again. It acts only when no dialog is
      // open and gResponse equals "0".
      if (shown_.size() < problem || QApplication::activeModalWidget() || !(gResponse == "0"))
        return false;
      const std::string correct = shown_[problem - 1].correct;
      // A wrong answer is A, or B when A is correct.
      const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
      // picAnswer is indexed from 1, so A is 1.
      PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
      return true;
    });
  }
  void ProceedAfterLooking(ScriptedUser& user) {
    // The figure's draw log and the explanation text are captured before Proceed is clicked, since
    // the click moves on past them.
    user.Then("look at the explanation, Click to Proceed", [this] {
      QPushButton* proceed = frmZel::Get().cmdProceed;
      if (!proceed->isVisible() || QApplication::activeModalWidget()) return false;
      const ProblemScreenControls& z = Zel();
      seen_.figureShown = z.picGraphExp->isVisible();
      seen_.figureColour = z.picGraphExp->BackColor();
      for (const vb::DrawOp& op : z.picGraphExp->DrawLog()) {
        if (op.kind == vb::DrawOp::Kind::Line) ++seen_.figureLines;
        if (op.kind == vb::DrawOp::Kind::Text) seen_.labels.push_back(op.text);
      }
      seen_.scrollBar = z.vScrollExpWindow->isVisible();
      seen_.text = explanation_;
      PostClick(proceed);
      return true;
    });
  }

  std::vector<Showing> shown_;
  std::vector<std::string> panel_;
  std::map<int, std::string> boxes_;
  std::vector<std::string> explanation_;
  ExplanationSeen seen_;
  size_t answers_ = 0;
  QTemporaryDir dir_;
};

// Three showings in order: a right answer, the same problem again answered wrongly, its
// explanation, a different problem answered rightly, then back to the menu.
TEST_P(IdentitySession, PracticeWithRetryExplanationAndANewProblem) {
  const int type = GetParam();
  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  PostClick(menu.chkProblem[type]);
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), type);

  ScriptedUser user;
  Answer(user, true);
  user.ClickInModal(kTryAgain);
  Answer(user, false);
  user.ClickInModal(kExplain);
  ProceedAfterLooking(user);
  user.ClickInModal(kDifferent);
  Answer(user, true);
  user.ClickInModal(kPracticeMenu);
  user.Start();
  // The whole session runs inside this call, and the scripted steps fire while it waits for input.
  menu.cmdDoProblem_Click();
  ASSERT_TRUE(user.Finished()) << user.Remaining() << " steps left";

  ASSERT_EQ(shown_.size(), 3u);
  // The same problem again: the same question, the same texts in the same boxes.
  EXPECT_EQ(shown_[1].correct, shown_[0].correct);
  EXPECT_EQ(shown_[1].panel, shown_[0].panel);
  EXPECT_EQ(shown_[1].boxes, shown_[0].boxes);
  ASSERT_EQ(shown_[0].panel.size(), 4u);
  EXPECT_EQ(shown_[0].panel[0], "PROBLEM TYPE " + std::to_string(type));
  EXPECT_EQ(shown_[0].boxes.size(), 5u);
  EXPECT_EQ(shown_[0].boxes.at(5), "None of the above");

  // The explanation: the yellow triangle beside the rule, the window laid out by type.
  EXPECT_TRUE(seen_.figureShown);
  EXPECT_EQ(seen_.figureColour, 0x80FFFF);
  // Six lines: the triangle, the right-angle mark and the bar of the theta.
  EXPECT_EQ(seen_.figureLines, 6);  // the triangle, the right-angle mark, the bar of the theta
  EXPECT_EQ(seen_.labels, (std::vector<std::string>{"A", "B", "C", "c", "a", "b", "O"}));
  EXPECT_EQ(seen_.scrollBar, type == 7);
  ASSERT_GE(seen_.text.size(), 3u);
  EXPECT_EQ(seen_.text[0].substr(0, 20), "In general any trigo");

  // Two answers counted (the retry is not), the last one recorded.
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 2);
  const std::string typeField = type == 7 ? "07" : "09";
  // typeField is the type as two digits, placed inside one fixed record string.
  EXPECT_EQ(gSessionRecords,
            std::vector<std::string>{"K7" "00" "00" "030524" "99" + typeField + "002" "002" "001"});
  // Only the last answer is in the log, which is indexed from 1.
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown_[2].correct);
  EXPECT_EQ(gTestCorrectAnswers[1], shown_[2].correct);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

TEST_P(IdentitySession, ATestProblemIsAnsweredOnceWithoutFeedback) {
  const int type = GetParam();
  gProblemType = type;
  // A test count of 1 makes DoIdentityProblems serve one test problem and then return.
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  gRetryProblem = gProblemsAttempted = gProblemsCorrect = 0;
  frmZel::Get().Show();
  ScriptedUser user;
  Answer(user, false);
  user.Start();
  DoIdentityProblems();
  ASSERT_TRUE(user.Finished());

  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].panel.at(0), "TEST PROBLEM NUMBER 1");
  ASSERT_EQ(gTestAnswerCount, 1);
  // The wrong letter that Answer picks. It is recorded with no retry, no explanation and no
  // practice count.
  EXPECT_EQ(gTestStudentAnswers[1], shown_[0].correct == "A" ? "B" : "A");
  EXPECT_EQ(gTestCorrectAnswers[1], shown_[0].correct);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(type));
  EXPECT_EQ(gProblemsAttempted, 0);
  EXPECT_TRUE(explanation_.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, IdentitySession, ::testing::Values(7, 9),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

TEST(IdentitySessionDeathTest, AnotherTypeStopsTheProgram) {
  // A type this module does not serve stops the process with code 3 and this message.
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        gProblemType = 8;
        DoIdentityProblems();
      },
      ::testing::ExitedWithCode(3), "STOP: MODZEL04 does not serve problem type 8");
}

}  // namespace
