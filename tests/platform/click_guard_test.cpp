// Double clicks on a button that opens or changes a window: the second click must not act on
// what the first one brought up, while clicks of their own, and double clicks in a window that
// nothing changed, still act. Clicks are posted with time stamps a person would produce.

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleHints>

#include <functional>

#include <gtest/gtest.h>

#include "platform/click_guard.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// "Act" is first in the tab order, so it has the focus when the window opens.
class frmOpened : public vb::FormOf<frmOpened> {
 public:
  frmOpened() {
    SetClientSize(6000, 3000);
    act = vb::MakeButton(Client(), "Act", 100, 100, 1500, 600);
    connect(act, &QPushButton::clicked, this, [this] { ++acted; });
    other = vb::MakeButton(Client(), "Other act", 100, 900, 1500, 600);
    connect(other, &QPushButton::clicked, this, [this] { ++acted; });
    text = new QLineEdit(Client());
    vb::Move(text, 100, 1700, 1500, 375);
    list = new QListWidget(Client());
    list->addItems({"one", "two"});
    vb::Move(list, 2000, 100, 2000, 2000);
  }
  QPushButton* act;
  QPushButton* other;
  QLineEdit* text;
  QListWidget* list;
  int acted = 0;
};

// "Open" shows the second window where the pointer is, "Open modal" shows it modally; "Other"
// only counts; "Wait" begins a new wait on this window, with the focus on "Wait".
class frmOpener : public vb::FormOf<frmOpener> {
 public:
  frmOpener() {
    SetClientSize(3000, 3000);
    open = vb::MakeButton(Client(), "Open", 100, 100, 1500, 600);
    other = vb::MakeButton(Client(), "Other", 100, 900, 1500, 600);
    openModal = vb::MakeButton(Client(), "Open modal", 100, 1700, 1500, 600);
    wait = vb::MakeButton(Client(), "Wait", 1700, 100, 1200, 600);
    connect(open, &QPushButton::clicked, this, [] { frmOpened::Get().Show(); });
    connect(other, &QPushButton::clicked, this, [this] { ++others; });
    connect(openModal, &QPushButton::clicked, this, [] { frmOpened::Get().Show(vb::vbModal); });
    connect(wait, &QPushButton::clicked, this, [] { vb::NoteScreenChanged(); });
  }
  QPushButton* open;
  QPushButton* other;
  QPushButton* openModal;
  QPushButton* wait;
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

// Clicks as the window system delivers them: the window under the pointer gives the clicked
// control the focus before the control sees the press. A dropped press must not do even that,
// or Enter and Space act on whatever the second click happened to land on.
TEST_F(ClickGuard, ADroppedPressLeavesTheFocusWhereItWas) {
  frmOpener& f = frmOpener::Get();
  const auto opened = [] { return &frmOpened::Get(); };
  const struct {
    const char* what;
    QPushButton* first;
    std::function<QWidget*()> second;  // where the second click lands
    int gapMs;
    bool dropped;
  } rows[] = {
      {"a button of the window the click opened", f.open, [&] { return opened()->other; },
       kDoubleClickGapMs, true},
      {"a box of the window the click opened", f.open, [&] { return opened()->text; },
       kDoubleClickGapMs, true},
      {"a list of the window the click opened", f.open, [&] { return opened()->list; },
       kDoubleClickGapMs, true},
      {"a button of the modal window the click opened", f.openModal,
       [&] { return opened()->other; }, kDoubleClickGapMs, true},
      {"another button of the window in the wait the click began", f.wait, [&f] { return f.other; },
       kDoubleClickGapMs, true},
      {"a deliberate click on a button of the opened window", f.open,
       [&] { return opened()->other; }, kDeliberateGapMs, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    frmOpened::UnloadIfLoaded();
    f.activateWindow();
    f.others = 0;
    QEventLoop done;
    QWidget* focusBefore = nullptr;
    QWidget* target = nullptr;
    ScriptedUser user;
    user.Then("first click", [&r] {
          PostWindowClick(r.first);
          return true;
        })
        .Then("second click", [&] {
          // The first click has been handled.
          if (r.first == f.wait ? QApplication::focusWidget() != f.wait : !frmOpened::Loaded())
            return false;
          target = r.second();
          if (!target->window()->isActiveWindow()) return false;
          focusBefore = QApplication::focusWidget();
          PostWindowClick(target, r.gapMs);
          return true;
        })
        .Then("look", [&] {
          QCoreApplication::sendPostedEvents();
          QWidget* focus = QApplication::focusWidget();
          const int acted = f.others + opened()->acted;
          auto* list = qobject_cast<QListWidget*>(target);
          if (r.dropped) {
            EXPECT_EQ(focus, focusBefore) << "the focus went to "
                                          << (focus ? focus->metaObject()->className() : "nothing");
            EXPECT_EQ(acted, 0);
            if (list) {
              EXPECT_EQ(list->currentItem(), nullptr);
            }
          } else {
            EXPECT_EQ(focus, target);
            EXPECT_EQ(acted, 1);
          }
          frmOpened::UnloadIfLoaded();
          done.quit();
          return true;
        });
    user.Start();
    done.exec();
    EXPECT_TRUE(user.Finished());
  }
}
