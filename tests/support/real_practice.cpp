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
  gTextTap = [this](TextSurface surface, int, const std::string& text) {
    if (surface == TextSurface::Explanation) explanationTexts.push_back(TranscriptText(text));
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

}  // namespace testing_support
