// The roster and records windows come up with the focus marked where it is, so that a keyboard
// user sees where the arrows and Enter go.

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

#include "platform/form.h"
#include "records/frmDisplay.h"
#include "records/frmLogin.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/frmWelcome.h"
#include "records/roster_fields.h"
#include "support/focus_ring.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

// Takes its whole setup from RecordsScreensTest and adds nothing of its own.
class WindowFocusTest : public RecordsScreensTest {};

}  // namespace

TEST_F(WindowFocusTest, EachComesUpWithItsFocusMarked) {
  // The students file holds two records, Ann as 1 and Bob as 2, for the windows that list
  // students.
  WriteFile("STUDENTS.DAT", FormatStudentRecord("Ann", 1) + FormatStudentRecord("Bob", 2));
  // The `before` step of rows whose window comes up with nothing in front of it.
  const auto nothing = [](ScriptedUser&) {};
  // Each row names a window, what the scripted user does before it opens, the widget that should
  // hold the focus, and how to open it modally.
  const struct {
    const char* what;
    std::function<void(ScriptedUser&)> before;  // what comes up first
    std::function<QWidget*()> focus;            // once the window is up
    std::function<void()> open;                 // returns when the window is closed
  } rows[] = {
      {"the roster editor: the list", nothing, [] { return frmStudents::Get().lstStudents; },
       [] { frmStudents::Get().Show(vb::vbModal); }},
      {"the records manager: the list", nothing, [] { return frmRecords::Get().lstStudents; },
       [] { frmRecords::Get().Show(vb::vbModal); }},
      {"the records display: the list", nothing, [] { return frmDisplay::Get().lstRecords; },
       [] { frmDisplay::Get().Show(vb::vbModal); }},
      {"the login: the list",
       [](ScriptedUser& user) { user.ClickInModal("Click to Continue"); },  // the splash
       [] { return frmLogin::Get().lstStudents; },
       [] { frmLogin::Get().Show(vb::vbModal); }},
      {"the welcome: OK", nothing, [] { return frmWelcome::Get().cmdOK; },
       [] { frmWelcome::Get().Show(vb::vbModal); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ScriptedUser user;
    // `before` runs first, so its step, such as the login's splash click, is queued ahead of the
    // look step.
    r.before(user);
    // The step returns false while no Form modal is the active window, so nothing is checked on a
    // window still coming up; once it has checked, it unloads the window, which lets open()
    // return.
    user.Then("look", [&r] {
      auto* window = qobject_cast<vb::Form*>(ActiveModal());
      if (!window || !window->isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      // On a mismatch the message names the class of the focused widget, or "no focus".
      EXPECT_EQ(focus, r.focus()) << (focus ? focus->metaObject()->className() : "no focus");
      EXPECT_TRUE(focus && FocusRingColour(focus)) << "the focus is not marked";
      window->Unload();
      return true;
    });
    // The script starts before open() because open() blocks in the modal loop until the window is
    // closed.
    user.Start();
    r.open();
    // Finished() after open() returns shows that the look step actually ran.
    EXPECT_TRUE(user.Finished());
    // Deferred deletes are flushed so the unloaded form is gone before the next row's Get() builds
    // its window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
