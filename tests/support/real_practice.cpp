#include "support/real_practice.h"

#include <QApplication>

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

void RealPracticeTest::OpenPracticeMenu(int problemType) {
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
  ClearTestAnswerLog();
  ClearSessionRecords();
  gCycleObserver = this;
  gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
    if (surface == TextSurface::Explanation)
      explanationTexts.push_back(TranscriptText(text, drawnWith));
  };

  frmPracticeMenu& menu = frmPracticeMenu::Get();
  menu.ClearTicks();
  menu.Show();
  PostClick(menu.chkProblem[problemType]);
  vb::DoEvents();
  ASSERT_EQ(menu.SelectedType(), problemType);
}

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

void RealPracticeTest::Proceed(ScriptedUser& user) {
  user.Then("Click to Proceed", [] {
    QPushButton* b = frmZel::Get().cmdProceed;
    if (!b->isVisible() || QApplication::activeModalWidget()) return false;
    PostClick(b);
    return true;
  });
}

void RealPracticeTest::RunSession(ScriptedUser& user) {
  user.Start();
  frmPracticeMenu::Get().cmdDoProblem_Click();
  EXPECT_TRUE(user.Finished()) << user.Remaining() << " steps left";
}

void RealPracticeTest::PracticeWrongRightAndExplain(const PracticeCase& c) {
  OpenPracticeMenu(c.type);
  ScriptedUser user;
  Answer(user, false);
  user.ClickInModal(kFeedbackDifferent);
  Answer(user, true);
  user.ClickInModal(kFeedbackExplain);
  Proceed(user);
  user.ClickInModal(kFeedbackPracticeMenu);
  RunSession(user);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(explanations, 1);
  ASSERT_FALSE(explanationTexts.empty());
  EXPECT_EQ(explanationTexts[0].rfind(c.explanationStart, 0), 0u) << explanationTexts[0];
  if (c.explanationTexts != 0) {
    ASSERT_EQ(explanationTexts.size(), c.explanationTexts);
  }
  for (const auto& [index, text] : c.wholeTexts) {
    ASSERT_LT(index, explanationTexts.size());
    EXPECT_EQ(explanationTexts[index], text) << "explanation text " << index;
  }
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], shown[1]);
  EXPECT_EQ(gTestCorrectAnswers[1], shown[1]);
  EXPECT_EQ(gTestProblemTypes[1], std::to_string(c.type));
  EXPECT_TRUE(frmPracticeMenu::Get().isVisible());
  EXPECT_FALSE(frmZel::Loaded());
}

std::string PracticeCaseName(const ::testing::TestParamInfo<PracticeCase>& info) {
  return "Type" + std::to_string(info.param.type);
}

}  // namespace testing_support
