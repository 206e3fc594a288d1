// Double clicks on a button that opens or changes a window: the second click must not act on
// what the first one brought up, while clicks of their own, and double clicks in a window that
// nothing changed, still act. Clicks are posted with time stamps a person would produce.

#include <QApplication>
#include <QPushButton>
#include <QStyleHints>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

class frmOpened : public vb::FormOf<frmOpened> {
 public:
  frmOpened() {
    SetClientSize(3000, 2000);
    act = vb::MakeButton(Client(), "Act", 100, 100, 1500, 600);
    connect(act, &QPushButton::clicked, this, [this] { ++acted; });
  }
  QPushButton* act;
  int acted = 0;
};

// "Open" shows the second window where the pointer is; "Other" only counts.
class frmOpener : public vb::FormOf<frmOpener> {
 public:
  frmOpener() {
    SetClientSize(3000, 2000);
    open = vb::MakeButton(Client(), "Open", 100, 100, 1500, 600);
    other = vb::MakeButton(Client(), "Other", 100, 900, 1500, 600);
    connect(open, &QPushButton::clicked, this, [] { frmOpened::Get().Show(); });
    connect(other, &QPushButton::clicked, this, [this] { ++others; });
  }
  QPushButton* open;
  QPushButton* other;
  int others = 0;
};

class ClickGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    frmOpener::Get().Show();
    vb::DoEvents();
  }
  void TearDown() override {
    frmOpened::UnloadIfLoaded();
    frmOpener::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static int Interval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }
};

}  // namespace

TEST_F(ClickGuard, TheSecondClickOfADoubleClickDoesNotActInTheWindowTheFirstOpened) {
  ASSERT_LT(kDoubleClickGapMs, Interval());
  ASSERT_GT(kDeliberateGapMs, Interval());
  const struct {
    const char* what;
    std::vector<int> gapsAfterOpening;  // of the clicks on "Act"
    int acted;
  } rows[] = {
      {"a double click", {kDoubleClickGapMs}, 0},
      {"a triple click", {kDoubleClickGapMs, kDoubleClickGapMs}, 0},
      {"a double click, then a click of its own", {kDoubleClickGapMs, kDeliberateGapMs}, 1},
      {"a second click just after the interval", {Interval() + 1}, 1},
      {"a deliberate click", {kDeliberateGapMs}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    frmOpened::UnloadIfLoaded();
    PostClick(frmOpener::Get().open);
    vb::DoEvents();
    ASSERT_TRUE(frmOpened::Loaded());
    for (int gap : r.gapsAfterOpening) {
      PostClick(frmOpened::Get().act, gap);
      vb::DoEvents();
    }
    EXPECT_EQ(frmOpened::Get().acted, r.acted);
    EXPECT_FALSE(frmOpened::Get().act->isDown());
  }
}

// Widgets get the second press of a real double click as a double-click event.
TEST_F(ClickGuard, TheSecondPressOfARealDoubleClickAndItsReleaseAreDropped) {
  PostClick(frmOpener::Get().open);
  vb::DoEvents();
  QPushButton* act = frmOpened::Get().act;
  PostSecondClickOfDoubleClick(act);
  vb::DoEvents();
  EXPECT_EQ(frmOpened::Get().acted, 0);
  EXPECT_FALSE(act->isDown());  // no press took hold of the button
  PostClick(act);
  vb::DoEvents();
  EXPECT_EQ(frmOpened::Get().acted, 1);
}

TEST_F(ClickGuard, DoubleClicksInAWindowThatNothingChangedStillAct) {
  frmOpener& f = frmOpener::Get();
  PostClick(f.other);
  PostClick(f.other, kDoubleClickGapMs);
  PostClick(f.other, kDoubleClickGapMs);
  vb::DoEvents();
  EXPECT_EQ(f.others, 3);
}

// A click that ends one wait must not also answer the next wait, which the program begins at once
// on the same window (the next page of an explanation, the next problem).
TEST_F(ClickGuard, TheSecondClickDoesNotAnswerTheNextWait) {
  vb::Mailbox response("0");
  int waits = 0;
  bool secondClickAnswered = false;
  frmOpener& f = frmOpener::Get();
  QObject::connect(f.other, &QPushButton::clicked, &f, [&response] { response = "1"; });
  ScriptedUser user;
  user.Then("first click", [&f] {
        PostClick(f.other);
        return true;
      })
      .Then("its second click, in the next wait", [&f, &waits] {
        if (waits < 2) return false;
        PostClick(f.other, kDoubleClickGapMs);
        return true;
      })
      .Then("a click of its own", [&f, &response, &secondClickAnswered] {
        QCoreApplication::sendPostedEvents();  // the second click is handled by now
        secondClickAnswered = !(response == "0");
        if (!secondClickAnswered) PostClick(f.other);
        return true;
      });
  user.Start();
  for (waits = 1; waits <= 2; ++waits) {
    response = "0";
    vb::WaitUntil([&response] { return !(response == "0"); });
  }
  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(secondClickAnswered);
  EXPECT_EQ(f.others, 2);
}
