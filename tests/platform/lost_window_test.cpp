// A window whose native window the window system destroys while the program waits for a click in
// it: the wait ends as the close box would end it, and a window that cannot be closed comes back.

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/lost_window.h"
#include "platform/msgbox.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

// Counts unload requests that come through the close box (vbFormControlMenu), the path a lost
// window is expected to take.
int gCloseRequests = 0;

class frmLosable : public vb::FormOf<frmLosable> {
 public:
  frmLosable() {
    SetClientSize(3000, 2000);
    button = vb::MakeButton(Client(), "Done", 100, 100, 1500, 600);
    connect(button, &QPushButton::clicked, this, [this] { Unload(); });
  }
  QPushButton* button;

 protected:
  // Only counts; leaving the cancel argument untouched lets every unload go ahead.
  void Form_QueryUnload(int&, int mode) override {
    if (mode == vb::vbFormControlMenu) ++gCloseRequests;
  }
};

// X11's report of a destroyed window: 32 bytes, the type first, the window's id at byte 8.
std::array<std::uint8_t, 32> DestroyNotify(WId window, std::uint8_t type = 17) {
  std::array<std::uint8_t, 32> e{};
  e[0] = type;
  // The id is cut to 32 bits and written at byte 4 as well as byte 8, so both id fields of the
  // report name the same window.
  const auto id = static_cast<std::uint32_t>(window);
  std::memcpy(e.data() + 4, &id, sizeof id);
  std::memcpy(e.data() + 8, &id, sizeof id);
  return e;
}

// Once the dialog is up, its native window is lost.
ScriptedUser& LoseTheModal(ScriptedUser& user, WId* lostId = nullptr) {
  return user.Then("lose the modal window", [lostId] {
    QWidget* modal = ActiveModal();
    if (!modal) return false;
    // The native id is kept so a later step can tell a recreated window apart from the lost one.
    if (lostId) *lostId = modal->internalWinId();
    // Called directly, as though the window system had reported that the modal's native window was
    // destroyed.
    vb::WindowLost(modal);
    return true;
  });
}

class LostWindow : public ::testing::Test {
 protected:
  void SetUp() override { gCloseRequests = 0; }
  void TearDown() override {
    // UnloadIfLoaded tolerates a test that already unloaded the form; the deferred deletions are
    // then flushed so no form outlives its test.
    frmLosable::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace

TEST_F(LostWindow, AModalFormIsClosedAsByItsCloseBox) {
  ScriptedUser user;
  LoseTheModal(user);
  user.Start();
  frmLosable::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(gCloseRequests, 1);
  EXPECT_FALSE(frmLosable::Loaded());
}

TEST_F(LostWindow, AFormWithoutACloseBoxComesBackAndStillTakesItsClick) {
  // Without a close box the lost window cannot be closed this way, so it must come back under a
  // new native id and still answer clicks.
  frmLosable::Get().SetClosable(false);
  WId lost = 0;
  ScriptedUser user;
  LoseTheModal(user, &lost);
  user.Then("click Done in the window that came back", [&lost] {
    QWidget* modal = ActiveModal();
    // Waits for a visible modal whose native id differs from the lost one, meaning the window that
    // came back.
    if (!modal || modal->internalWinId() == lost || !modal->isVisible()) return false;
    PostClick(FindButton(modal, "Done"));
    return true;
  });
  user.Start();
  frmLosable::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  // Zero, because the close box path was never taken; the Done click is what unloaded the form.
  EXPECT_EQ(gCloseRequests, 0);
  EXPECT_FALSE(frmLosable::Loaded());
}

TEST_F(LostWindow, AMessageBoxGivesItsEscAnswer) {
  // Each button set paired with the answer Esc would give: Cancel when there is one, otherwise No,
  // otherwise OK.
  const struct {
    int buttons;
    int answer;
  } rows[] = {
      {vb::vbYesNoCancel, vb::vbCancel},
      {vb::vbYesNo, vb::vbNo},
      {vb::vbOKOnly, vb::vbOK},
  };
  for (const auto& r : rows) {
    ScriptedUser user;
    LoseTheModal(user);
    user.Start();
    EXPECT_EQ(vb::MsgBox("Sure?", r.buttons, std::string("Title")), r.answer) << r.buttons;
    EXPECT_TRUE(user.Finished());
  }
}

TEST_F(LostWindow, AHiddenFormShowsAgainInANewWindow) {
  frmLosable& f = frmLosable::Get();
  f.Show();
  // DoEvents lets the window be created, so it has a native id before it is hidden and lost.
  vb::DoEvents();
  f.Hide();
  vb::WindowLost(&f);
  // Losing a hidden form does not unload it; the next Show gives it a new native window.
  EXPECT_TRUE(frmLosable::Loaded());
  f.Show();
  vb::DoEvents();
  EXPECT_TRUE(f.isVisible());
  EXPECT_NE(f.internalWinId(), 0u);
}

TEST_F(LostWindow, OnlyTheWindowSystemsOwnReportOfAShownWindowCounts) {
  frmLosable& f = frmLosable::Get();
  f.Show();
  vb::DoEvents();
  const WId id = f.internalWinId();
  ASSERT_NE(id, 0u);
  // Three reports that must be ignored: the destroy type with its high bit set, another type, and
  // an id that belongs to no shown window.
  auto sent = DestroyNotify(id, 17 | 0x80);
  auto other = DestroyNotify(id, 18);
  auto unknown = DestroyNotify(id + 1000);
  EXPECT_FALSE(vb::NoteNativeWindowEvent("xcb_generic_event_t", sent.data()));
  EXPECT_FALSE(vb::NoteNativeWindowEvent("xcb_generic_event_t", other.data()));
  EXPECT_FALSE(vb::NoteNativeWindowEvent("xcb_generic_event_t", unknown.data()));
  auto real = DestroyNotify(id);
  // Correct bytes under a different event type name are ignored too.
  EXPECT_FALSE(vb::NoteNativeWindowEvent("windows_generic_MSG", real.data()));
  vb::DoEvents();
  EXPECT_EQ(gCloseRequests, 0);

  // True only for a genuine destroy report of a shown window's id.
  EXPECT_TRUE(vb::NoteNativeWindowEvent("xcb_generic_event_t", real.data()));
  EXPECT_EQ(gCloseRequests, 0);  // handled from the event loop, not inside the report
  vb::DoEvents();
  EXPECT_EQ(gCloseRequests, 1);
  EXPECT_FALSE(frmLosable::Loaded());
}
