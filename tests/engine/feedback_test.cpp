/*
 * Tests the feedback dialog frmCorrect, which ShowAnswerResult and ShowChoicesAfterExplanation
 * raise modally over frmZel, and the wait that WaitForProceed keeps on frmZel's proceed button.
 * Each test queues steps on a ScriptedUser and starts it, then calls the routine, which blocks.
 * The steps run while the routine's modal loop is up: they poll until the dialog is the active
 * modal widget, copy what it shows into a Seen, and press or key a choice. Once the routine
 * returns, the test checks the globals it wrote. SetUp zeroes those globals and TearDown unloads
 * frmZel, so every test starts from a fresh form and zero counts.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "assets/feedback_pictures.h"
#include "engine/contract.h"
#include "engine/frmCorrect.h"
#include "engine/frmZel.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/lost_window.h"
#include "platform/wait.h"
#include "support/focus_ring.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Captions of the five choice buttons in cmdOption order: index i is reported as choice i + 1 in
// gCorrectFormChoice. Answer passes these strings to ClickInModal as the captions to press, so the
// runs of spaces are kept as written.
const char* const kChoices[] = {"Try problem again", "Try a Different   Problem",
                                "See Explanation of Problem", "Return to PRACTICE MODE MENU",
                                "        Return to          MAIN MENU"};

// What the dialog showed while it was up.
struct Seen {
  std::string word;
  // Stays -1 unless the look step ran, so a colour check fails rather than passes by chance when
  // the dialog was never seen.
  long wordColor = -1;
  bool infoShown = false;
  bool wordShown = false;
  bool hasPicture = false;
  // Compared with the asset images to tell which picture the result showed.
  QImage picture;
  bool optionOneEnabled = false;
  // Caption of frmZel's practice results label, copied while the dialog is still up, before the
  // press can change anything.
  std::string counters;
};

class Feedback : public ::testing::Test {
 protected:
  // The counters start at zero, so each test's expected counts run 1, 2, 3 and so on. frmZel is
  // shown because the dialog's steps and checks read its labels and panel.
  void SetUp() override {
    RegisterProblemScreen();
    gTestInProgress = 0;
    gRetryProblem = 0;
    gProblemsAttempted = 0;
    gProblemsCorrect = 0;
    gCorrectFormChoice = 0;
    frmZel::Get().Show();
  }
  void TearDown() override {
    frmZel::UnloadIfLoaded();
    // Deletes any widgets queued for deferred deletion by the unload now, before the next test
    // creates its forms.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // WaitForProceed writes these two, so they are put back for tests that read them as fresh.
    gResponse = "0";
    gReturnToMainMenu = 0;
  }

  // Looks at the dialog once it is up, then presses the button with this caption.
  static void Answer(ScriptedUser& user, const QString& caption, Seen& seen) {
    // Returning false makes the step run again later. Reading before frmCorrect is loaded and is
    // the active modal widget would record a dialog that is not yet filled in. seen is held by
    // reference, and it outlives the step because the caller blocks in the routine until the step
    // has run.
    user.Then("look at the feedback dialog", [&seen] {
      if (!frmCorrect::Loaded() || QApplication::activeModalWidget() != &frmCorrect::Get())
        return false;
      frmCorrect& d = frmCorrect::Get();
      seen.word = vb::CaptionOf(d.lblInfo2);
      seen.wordColor = vb::ForeColorOf(d.lblInfo2);
      seen.infoShown = d.lblInfo1->isVisible();
      seen.wordShown = d.lblInfo2->isVisible();
      seen.hasPicture = d.picResult->HasPicture();
      seen.picture = d.picResult->Picture();
      seen.optionOneEnabled = d.cmdOption[0]->isEnabled();
      seen.counters = vb::CaptionOf(frmZel::Get().lblPracticeResults);
      return true;
    });
    // Queued after the look, so every Seen value is from before the press.
    user.ClickInModal(caption);
  }
};

}  // namespace

TEST_F(Feedback, EachButtonReturnsItsChoiceAndOnlyTheFirstSetsTheRetryFlag) {
  for (int i = 0; i < 5; ++i) {
    // Even i start at 1 and odd i at 0, so i = 2 and i = 4 show that a later button clears a flag
    // that was already set.
    gRetryProblem = 1 - (i % 2);  // whatever it was before
    ScriptedUser user;
    Seen seen;
    Answer(user, kChoices[i], seen);
    user.Start();
    // Blocks in the dialog's modal loop until the scripted press closes it.
    ShowAnswerResult(-1, 2);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(gCorrectFormChoice, i + 1);
    EXPECT_EQ(gRetryProblem, i == 0 ? 1 : 0) << kChoices[i];
    EXPECT_FALSE(frmCorrect::Loaded());
  }
}

TEST_F(Feedback, RightAndWrongAnswersAreShownAndCounted) {
  frmZel& z = frmZel::Get();
  z.lblSelectBest->show();
  const struct {
    int isCorrect;
    const char* word;
    long color;
    int attempted, correct;
  } rows[] = {
      {-1, "Correct", 0xFF0000, 1, 1},
      {0, "Incorrect", 0x0000FF, 2, 1},
      {1, "Incorrect", 0x0000FF, 3, 1},  // only -1 is a right answer
      {-1, "Correct", 0xFF0000, 4, 2},
  };
  // The counters carry over between rows. Attempted rises on every row, but correct rises only on
  // the rows with -1: 1/1, 2/1, 3/1, 4/2.
  for (const auto& r : rows) {
    ScriptedUser user;
    Seen seen;
    // The second choice leaves gRetryProblem at 0, as the first test shows, so every row counts as
    // a fresh attempt.
    Answer(user, kChoices[1], seen);
    user.Start();
    ShowAnswerResult(r.isCorrect, 5);
    EXPECT_EQ(seen.word, r.word);
    EXPECT_EQ(seen.wordColor, r.color);
    EXPECT_TRUE(seen.infoShown);
    ASSERT_TRUE(seen.hasPicture);
    EXPECT_EQ(seen.picture, r.isCorrect == -1 ? assets::CorrectPicture() : assets::IncorrectPicture());
    EXPECT_TRUE(seen.optionOneEnabled);
    EXPECT_EQ(gProblemsAttempted, r.attempted);
    EXPECT_EQ(gProblemsCorrect, r.correct);
    // A leading space, two spaces before "Correct:" and a trailing space are all part of the
    // expected caption.
    EXPECT_EQ(seen.counters, " Practice Problems Attempted: " + std::to_string(r.attempted) +
                                 "  Correct: " + std::to_string(r.correct) + " ");
    // The label shown at the start of the test is hidden again by each showing.
    EXPECT_TRUE(z.lblSelectBest->isHidden());
  }
}

TEST_F(Feedback, ARetryIsShownButNotCounted) {
  // Nonzero starting counts, so "unchanged" can be told apart from a reset to zero.
  gProblemsAttempted = 3;
  gProblemsCorrect = 2;
  for (int isCorrect : {-1, 0}) {
    // A retry still shows Correct or Incorrect, but neither counter moves.
    gRetryProblem = 1;
    ScriptedUser user;
    Seen seen;
    Answer(user, kChoices[0], seen);
    user.Start();
    ShowAnswerResult(isCorrect, 5);
    EXPECT_EQ(seen.word, isCorrect == -1 ? "Correct" : "Incorrect");
    EXPECT_EQ(gProblemsAttempted, 3);
    EXPECT_EQ(gProblemsCorrect, 2);
    EXPECT_EQ(seen.counters, " Practice Problems Attempted: 3  Correct: 2 ");
  }
}

TEST_F(Feedback, AfterAnExplanationNoResultShowsAndTheRetryCannotBeChosen) {
  // The check at the end shows that the dialog makes the label visible again.
  frmZel::Get().lblPracticeResults->hide();  // as the proceed wait leaves it
  ScriptedUser user;
  Seen seen;
  Answer(user, kChoices[3], seen);
  user.Start();
  // Shows the choices with no result word, picture or info text, and with the first button
  // disabled.
  ShowChoicesAfterExplanation(5);
  EXPECT_FALSE(seen.infoShown);
  EXPECT_FALSE(seen.wordShown);
  EXPECT_FALSE(seen.hasPicture);
  EXPECT_FALSE(seen.optionOneEnabled);
  EXPECT_EQ(gCorrectFormChoice, 4);
  EXPECT_EQ(gRetryProblem, 0);
  EXPECT_TRUE(frmZel::Get().lblPracticeResults->isVisible());

  // The next showing starts afresh: the first button works again.
  ScriptedUser again;
  Seen next;
  Answer(again, kChoices[0], next);
  again.Start();
  ShowAnswerResult(-1, 5);
  EXPECT_TRUE(next.optionOneEnabled);
  EXPECT_TRUE(next.infoShown);
  EXPECT_EQ(gCorrectFormChoice, 1);
}

TEST_F(Feedback, TheDialogClosesOnlyThroughAChoice) {
  WId lost = 0;
  ScriptedUser user;
  user.Then("try Esc and the close box", [] {
    if (!frmCorrect::Loaded() || QApplication::activeModalWidget() != &frmCorrect::Get())
      return false;
    frmCorrect& d = frmCorrect::Get();
    // The dialog has no close box.
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Esc and close() are both tried; the next step finds the dialog still up and still modal.
    PostKey(d.cmdOption[2], Qt::Key_Escape);
    d.close();
    return true;
  });
  user.Then("the dialog is still up; the window system destroys its window", [&lost] {
    EXPECT_TRUE(frmCorrect::Loaded());
    EXPECT_EQ(QApplication::activeModalWidget(), &frmCorrect::Get());
    // Remembered so the next step can wait for a different native window.
    lost = frmCorrect::Get().internalWinId();
    vb::WindowLost(&frmCorrect::Get());
    return true;
  });
  user.Then("it comes back in a new window, still asking", [&lost] {
    // Keeps polling until the dialog is loaded again under a new native window id.
    if (!frmCorrect::Loaded() || frmCorrect::Get().internalWinId() == lost) return false;
    EXPECT_TRUE(frmCorrect::Get().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &frmCorrect::Get());
    return true;
  });
  // Only a real choice ends the routine; the third choice is reported as 3.
  user.ClickInModal(kChoices[2]);
  user.Start();
  ShowAnswerResult(0, 5);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gCorrectFormChoice, 3);
}

TEST_F(Feedback, EnterChoosesTheFocusedChoice) {
  for (int i : {1, 3}) {
    ScriptedUser user;
    user.Then("focus a choice and press Enter", [i] {
      if (!frmCorrect::Loaded() || QApplication::activeModalWidget() != &frmCorrect::Get())
        return false;
      // i = 1 and i = 3 are the second and fourth buttons, so the expected choices are 2 and 4.
      QPushButton* choice = frmCorrect::Get().cmdOption[static_cast<size_t>(i)];
      choice->setFocus(Qt::TabFocusReason);
      PostKey(choice, Qt::Key_Return, "\r");
      return true;
    });
    user.Start();
    ShowAnswerResult(-1, 5);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(gCorrectFormChoice, i + 1);
  }
}

// What Enter would press in a freshly opened dialog is marked, and Enter presses it.
TEST_F(Feedback, AFreshDialogMarksTheChoiceThatEnterPresses) {
  const struct {
    const char* what;
    bool afterExplanation;
    int choice;
  } rows[] = {{"after an answer", false, 1}, {"after an explanation", true, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptedUser user;
    user.Then("press Enter", [] {
      // Also waits until the dialog is the active window, because the focus widget is only read
      // meaningfully once it is.
      if (!frmCorrect::Loaded() || QApplication::activeModalWidget() != &frmCorrect::Get() ||
          !frmCorrect::Get().isActiveWindow())
        return false;
      QWidget* focus = QApplication::focusWidget();
      // A non-empty result from FocusRingColour means the focused control is drawn as marked.
      EXPECT_TRUE(focus && FocusRingColour(focus)) << "Enter would press an unmarked control";
      // Falls back to the dialog itself, so a missing focus widget makes the test fail on its
      // checks instead of dereferencing null.
      PostKey(focus ? focus : &frmCorrect::Get(), Qt::Key_Return, "\r");
      return true;
    });
    user.Then("the dialog has closed", [] { return false; });  // else give up soon
    user.patienceMs = 2000;
    user.Start();
    if (r.afterExplanation)
      ShowChoicesAfterExplanation(5);
    else
      ShowAnswerResult(-1, 5);
    // One step left means the Enter step ran and the routine returned while the never-true step
    // was still waiting.
    EXPECT_EQ(user.Remaining(), 1u);
    EXPECT_EQ(gCorrectFormChoice, r.choice);
  }
}

// The explanation ends on "Click to Proceed" with the focus on it, so Enter or Space go on.
TEST_F(Feedback, TheExplanationWaitsWithTheFocusOnClickToProceed) {
  frmZel& z = frmZel::Get();
  const struct {
    int key;
    const char* text;
  } keys[] = {{Qt::Key_Return, "\r"}, {Qt::Key_Space, " "}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.text);
    ScriptedUser user;
    // Picking the explanation is what leads to the proceed wait.
    user.ClickInModal(kChoices[2]);
    user.Then("press the key", [&z, k] {
      // Waits until the proceed button is up, no modal is active, and frmZel holds the activation,
      // so the key reaches frmZel.
      if (!z.cmdProceed->isVisible() || ActiveModal() || !z.isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      EXPECT_EQ(focus, z.cmdProceed);
      EXPECT_NE(FocusRingColour(z.cmdProceed), std::nullopt);
      PostKey(focus ? focus : &z, k.key, k.text);
      return true;
    });
    user.Then("the wait has ended", [] { return false; });  // else give up soon
    user.patienceMs = 2000;
    user.Start();
    ShowAnswerResult(0, 5);
    // ASSERT, because the explanation steps that follow only make sense on choice 3.
    ASSERT_EQ(gCorrectFormChoice, 3);
    vb::DoEvents();  // the module clears the screen and writes the explanation
    // Blocks until the posted key presses the proceed button; "1" in gResponse marks that it was
    // pressed.
    WaitForProceed();
    EXPECT_EQ(user.Remaining(), 1u);
    EXPECT_EQ(gResponse.str(), "1");
    EXPECT_EQ(gReturnToMainMenu, 0);
  }
}

TEST_F(Feedback, ThePanelIsClearedWhenTheDialogClosesButNotWhenTheUserComesBackFromElsewhere) {
  frmZel& z = frmZel::Get();
  z.pnlLesson->Print("problem");
  ScriptedUser user;
  user.ClickInModal(kChoices[1]);
  user.Start();
  ShowAnswerResult(-1, 5);
  // Closing the dialog after a choice leaves the lesson panel's draw log empty.
  EXPECT_TRUE(z.pnlLesson->DrawLog().empty());

  // Another application took the focus and gave it back: the screen keeps what it shows.
  z.pnlLesson->Print("redrawn");
  // The events are sent synchronously, so the check right after sees their full effect.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&z, &deactivate);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&z, &activate);
  EXPECT_FALSE(z.pnlLesson->DrawLog().empty());
}

TEST_F(Feedback, WaitForProceedReturnsOnClickToProceed) {
  frmZel& z = frmZel::Get();
  gResponse = "A";  // a stale click must not end the wait
  ScriptedUser user;
  user.Then("press Click to Proceed", [&z] {
    if (!z.cmdProceed->isVisible()) return false;
    EXPECT_TRUE(z.lblPracticeResults->isHidden());
    // By the time the button is up, the wait has already reset gResponse from the stale "A" and
    // hidden the results label.
    EXPECT_EQ(gResponse.str(), "0");
    PostClick(z.cmdProceed);
    return true;
  });
  user.Start();
  WaitForProceed();
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gResponse.str(), "1");
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_TRUE(z.cmdProceed->isHidden());
}

TEST_F(Feedback, WaitForProceedReturnsOnReturnToMainMenuWithTheFlagSet) {
  frmZel& z = frmZel::Get();
  ScriptedUser user;
  user.Then("choose Return to Main Menu", [&z] {
    if (!z.cmdProceed->isVisible()) return false;
    // The menu item ends the same wait, with gResponse "1" and gReturnToMainMenu 1.
    PostTrigger(z.mnuFileReturn);
    return true;
  });
  user.Start();
  WaitForProceed();
  EXPECT_EQ(gResponse.str(), "1");
  EXPECT_EQ(gReturnToMainMenu, 1);
}

TEST(FeedbackPictures, AreFiftyPixelsSquareAndDiffer) {
  const QImage right = assets::CorrectPicture();
  const QImage wrong = assets::IncorrectPicture();
  // Both images are 50 by 50 pixels.
  EXPECT_EQ(right.size(), QSize(50, 50));
  EXPECT_EQ(wrong.size(), QSize(50, 50));
  EXPECT_NE(right, wrong);
  EXPECT_EQ(right.pixelColor(0, 0), wrong.pixelColor(0, 0));  // the same light grey ground
}
