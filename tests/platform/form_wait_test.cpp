/*
 * Exercises the per-type form singletons and the blocking waits. Get() loads a form on first use,
 * and Unload() discards it, so the next Get() builds a fresh instance with its fields back at
 * their defaults. A ScriptedUser is started before a modal call blocks, and it acts from inside
 * that wait. The counters gLoads and gActivations are shared by both test forms, and each test
 * resets the one it checks.
 */
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Counts Form_Load calls of frmSample; each fresh instance after an Unload adds one, so the first
// test expects 1 and then 2.
int gLoads = 0;
int gActivations = 0;

class frmSample : public vb::FormOf<frmSample> {
 public:
  frmSample() {
    SetClientSize(3000, 2000);
    button = vb::MakeButton(Client(), "OK", 100, 100, 1000, 400);
    // Clicking OK unloads the form, which is what lets a modal Show of it return.
    connect(button, &QPushButton::clicked, this, [this] { Unload(); });
  }
  QPushButton* button;
  int value = 0;

 protected:
  void Form_Load() override { ++gLoads; }
  void Form_Activate() override { ++gActivations; }
};

class frmOwner : public vb::FormOf<frmOwner> {
 protected:
  void Form_Activate() override { ++gActivations; }
};

}  // namespace

TEST(Form, LoadsOnFirstUseAndStartsAfreshAfterUnload) {
  gLoads = 0;
  frmSample::Get().value = 7;
  EXPECT_EQ(frmSample::Get().value, 7);
  EXPECT_EQ(gLoads, 1);
  frmSample::Get().Unload();
  EXPECT_FALSE(frmSample::Loaded());
  EXPECT_EQ(frmSample::Get().value, 0);
  EXPECT_EQ(gLoads, 2);
  frmSample::Get().Unload();
  // Processes pending deferred deletions so an unloaded form is gone before the next test starts.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Form, SizesAreOuterTwips) {
  auto& f = frmSample::Get();
  f.SetHeight(10635);
  f.SetWidth(13380);
  EXPECT_DOUBLE_EQ(f.Width(), 13380);
  EXPECT_DOUBLE_EQ(f.Height(), 10635);
  f.SetClientSize(8010, 4695);
  EXPECT_DOUBLE_EQ(f.ScaleWidth(), 8010);
  f.Unload();
}

// A module waits on the mailbox; the user answers a modal dialog that opens inside the wait, then
// posts into the mailbox. The wait returns, and the owner's Activate ran when the dialog closed.
TEST(Wait, ScriptedUserAnswersAModalDialogInsideAMailboxWait) {
  vb::Mailbox response("0");
  auto& owner = frmOwner::Get();
  owner.Show();
  gActivations = 0;

  // Queued with a zero timer so the modal Show starts inside the event loop that WaitUntil runs,
  // not before the wait begins.
  QTimer::singleShot(0, [] { frmSample::Get().Show(vb::vbModal); });
  ScriptedUser user;
  user.ClickInModal("OK").Then("post into the mailbox", [&response] {
    // While a modal is still up the step returns false, and the script tries it again later; the
    // mailbox is written only after the dialog has closed.
    if (QApplication::activeModalWidget()) return false;
    response = "A";
    return true;
  });
  user.Start();

  vb::WaitUntil([&] { return !(response == "0"); });
  EXPECT_EQ(response.str(), "A");
  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(frmSample::Loaded());
  EXPECT_GE(gActivations, 2);  // the dialog's own Activate, then the owner's again
  owner.Unload();
}

TEST(Wait, MsgBoxReturnsTheCodeOfTheButtonPressed) {
  ScriptedUser user;
  user.ClickInModal("&No");
  user.Start();
  // The script is started first because MsgBox blocks until a button is pressed; "&No" is the
  // button text including its mnemonic marker.
  EXPECT_EQ(vb::MsgBox("Sure?", vb::vbYesNoCancel, std::string("Title")), vb::vbNo);
}

TEST(Wait, StopProgramEndsWithItsMessage) {
  EXPECT_EXIT(vb::StopProgram("gChoiceCount% hasn't been set!"), ::testing::ExitedWithCode(3),
              "gChoiceCount% hasn't been set!");
}
