/*
 * Fixture for practice sessions driven through the real menus and problem screen. OpenPracticeMenu
 * gets past the splash, points the data path at a temporary folder, clears the answer log and
 * session records, and installs the fixture as cycle observer together with a tap that keeps only
 * explanation texts. It then ticks one type. Answer, LookAtThePicture and Proceed only queue steps
 * on a ScriptedUser. RunSession starts the user and clicks "Do Problem".
 * PracticeWrongRightAndExplain chains these steps and then checks the shown letters, the
 * explanation texts and the practice counters. TearDown clears the hooks.
 */
#include "support/real_practice.h"

#include <QApplication>

#include <algorithm>

#include "assets/picture_holders.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmZel.h"
#include "engine/session_list.h"
#include "engine/site.h"
#include "platform/wait.h"
#include "problems/cycle/transcript.h"

namespace testing_support {

namespace {

// Captions of feedback dialog buttons that the scripted user clicks by text.
const QString kFeedbackExplain = "See Explanation of Problem";
const QString kFeedbackPracticeMenu = "Return to PRACTICE MODE MENU";

// rfind from position 0 can only match at the start; an empty `start` always matches.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace

void RealPracticeTest::OpenPracticeMenu(int problemType) {
  RegisterProblemScreen();
  gSiteMode = 1;
  // The splash click is running before frmMainMenu::Get, and the check after it expects the click
  // done by the time that call returns.
  ScriptedUser splash;
  splash.ClickInModal("Click to Continue");
  splash.Start();
  frmMainMenu::Get();
  ASSERT_TRUE(splash.Finished());
  frmMainMenu::Get().Hide();

  ASSERT_TRUE(dir_.isValid());
  // The slash lets file names be appended directly to gDataPath.
  gDataPath = dir_.path().toStdString() + "/";
  ClearTestAnswerLog();
  ClearSessionRecords();
  gCycleObserver = this;
  // Only texts drawn on the Explanation surface are kept; the problem panel and boxes are not
  // recorded here.
  gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
    if (surface == TextSurface::Explanation)
      explanationTexts.push_back(TranscriptText(text, drawnWith));
  };

  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  // On the check mark: a click in the middle of the box misses a short caption such as
  // "(23) Probability".
  QWidget* box = menu.chkProblem[problemType];
  PostClickAt(box, QPointF(8, box->height() / 2.0));
  // Lets the posted click be handled before the ticked type is checked.
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), problemType);
}

// Clears the hooks and session records, hides the practice menu, unloads the main menu and flushes
// deferred deletions so the next test starts without these windows.
void RealPracticeTest::TearDown() {
  gCycleObserver = nullptr;
  gTextTap = nullptr;
  ClearSessionRecords();
  gDataPath.clear();
  frmPracticeMenu::Get().Hide();
  frmMainMenu::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RealPracticeTest::BoxesFilled(const std::string& correctLetter) {
  shown.push_back(correctLetter);
}

// Each call answers the next problem, counted from 1. The step waits until that many problems have
// been shown, no modal is open and gResponse is "0". A wrong answer is "B" when the correct letter
// is "A", otherwise "A"; for a correct "C" it clicks picAnswer[1], because letter - 'A' + 1 maps
// A..E to 1..5.
void RealPracticeTest::Answer(ScriptedUser& user, bool right) {
  const size_t problem = ++answers_;
  user.Then(right ? "click the right box" : "click a wrong box", [this, problem, right] {
    if (shown.size() < problem || QApplication::activeModalWidget() || !(gResponse == "0"))
      return false;
    const std::string correct = shown[problem - 1];
    const char letter = right ? correct[0] : (correct == "A" ? 'B' : 'A');
    if (!right) wrongLetter = std::string(1, letter);
    PostClick(frmZel::Get().picAnswer[letter - 'A' + 1]);
    return true;
  });
}

// sawPicture_ is true only when both explanation windows are visible and hold picExp[picture] and
// picHdg[4]. The step waits until "Click to Proceed" is visible and no modal is open.
void RealPracticeTest::LookAtThePicture(ScriptedUser& user, int picture) {
  user.Then("look at the explanation", [this, picture] {
    frmZel& z = frmZel::Get();
    if (!z.cmdProceed->isVisible() || QApplication::activeModalWidget()) return false;
    const frmExpImages& pictures = frmExpImages::Get();
    sawPicture_ = z.picExpWindowScrolling->isVisible() && z.picExpWindowHeading->isVisible() &&
                  z.picExpWindowScrolling->Picture() == pictures.picExp[picture]->Picture() &&
                  z.picExpWindowHeading->Picture() == pictures.picHdg[4]->Picture();
    return true;
  });
}

void RealPracticeTest::Proceed(ScriptedUser& user) {
  // Waits until the button shows and no modal dialog covers it.
  user.Then("Click to Proceed", [] {
    QPushButton* b = frmZel::Get().cmdProceed;
    if (!b->isVisible() || QApplication::activeModalWidget()) return false;
    PostClick(b);
    return true;
  });
}

// The user is started before cmdDoProblem_Click, so its steps run inside the session that call
// runs.
void RealPracticeTest::RunSession(ScriptedUser& user) {
  user.Start();
  frmPracticeMenu::Get().cmdDoProblem_Click();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
}

// Queued order: a wrong answer, then for each choice its button and a right answer, then the
// explanation, the optional picture check, "Click to Proceed" and the return to the practice menu.
void RealPracticeTest::PracticeWrongRightAndExplain(const PracticeCase& c) {
  OpenPracticeMenu(c.type);
  if (HasFatalFailure()) return;
  ScriptedUser user;
  Answer(user, false);
  for (const QString& choice : c.choices) {
    user.ClickInModal(choice);
    Answer(user, true);
  }
  user.ClickInModal(kFeedbackExplain);
  if (c.explanationPicture != 0) LookAtThePicture(user, c.explanationPicture);
  Proceed(user);
  user.ClickInModal(kFeedbackPracticeMenu);
  RunSession(user);

  // One showing per answer: the wrong first answer plus one per choice. For choices {Different}, 2
  // letters.
  ASSERT_EQ(shown.size(), c.choices.size() + 1);
  for (size_t i = 0; i < c.choices.size(); ++i) {
    // A retry shows the same problem again, so its correct letter matches the showing before it.
    if (c.choices[i] == kFeedbackTryAgain) {
      EXPECT_EQ(shown[i + 1], shown[i]) << "the same boxes again";
    }
  }
  EXPECT_EQ(explanations, 1);
  if (c.explanationPicture != 0) {
    EXPECT_TRUE(sawPicture_);
    EXPECT_TRUE(explanationTexts.empty());
  } else {
    ASSERT_FALSE(explanationTexts.empty());
  }
  if (!c.explanationStarts.empty()) {
    const std::string& first = explanationTexts[0];
    EXPECT_TRUE(
        std::any_of(c.explanationStarts.begin(), c.explanationStarts.end(),
                    [&first](const std::string& start) { return StartsWith(first, start); }))
        << first;
  }
  if (!c.lastTextStart.empty()) {
    EXPECT_TRUE(StartsWith(explanationTexts.back(), c.lastTextStart)) << explanationTexts.back();
  }
  if (!c.someTextStart.empty()) {
    EXPECT_TRUE(
        std::any_of(explanationTexts.begin(), explanationTexts.end(),
                    [&c](const std::string& text) { return StartsWith(text, c.someTextStart); }))
        << "no text begins with " << c.someTextStart;
  }
  if (c.explanationTexts != 0) {
    ASSERT_EQ(explanationTexts.size(), c.explanationTexts);
  }
  ASSERT_GE(explanationTexts.size(), c.fewestExplanationTexts);
  for (const auto& [index, text] : c.wholeTexts) {
    ASSERT_LT(index, explanationTexts.size());
    EXPECT_EQ(explanationTexts[index], text) << "explanation text " << index;
  }
  // The first problem and each different one are counted, a retry is not; the different ones
  // were answered right.
  const int different =
      static_cast<int>(std::count(c.choices.begin(), c.choices.end(), kFeedbackDifferent));
  EXPECT_EQ(gProblemsAttempted, 1 + different);
  EXPECT_EQ(gProblemsCorrect, different);
  // Only one answer is logged, the last one, which was right, so both logged letters equal the
  // last shown letter.
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown.back());
  EXPECT_EQ(gTestCorrectAnswers[1], shown.back());
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(c.type));
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

std::string PracticeCaseName(const ::testing::TestParamInfo<PracticeCase>& info) {
  return "Type" + std::to_string(info.param.type);
}

}  // namespace testing_support
