// The keyboard on a form: Enter presses the focused button (a form's default button where the
// focus is in a box), and once the user moves the focus with Tab a plain ring marks the control
// that has it.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "platform/controls.h"
#include "platform/focus_mark.h"
#include "platform/form.h"
#include "platform/wait.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

class frmKeys : public vb::FormOf<frmKeys> {
 public:
  frmKeys() {
    SetClientSize(6000, 4000);
    SetBackColor(0xFFFFC0);
    text = new QLineEdit(Client());
    vb::Move(text, 120, 120, 2000, 375);
    check = new vb::CheckBox(Client());
    vb::SetCaption(check, "Tick");
    vb::Move(check, 120, 720, 2000, 300);
    list = new QListWidget(Client());
    list->addItem("one");
    vb::Move(list, 3000, 120, 2000, 1500);
    first = vb::MakeButton(Client(), "First", 120, 3000, 1500, 495);
    second = vb::MakeButton(Client(), "Second", 1800, 3000, 1500, 495);
    connect(first, &QPushButton::clicked, this, [this] { pressed += "1"; });
    connect(second, &QPushButton::clicked, this, [this] { pressed += "2"; });
  }
  // The form's default button, as a form that names one sets it.
  void MakeSecondTheDefault() {
    second->setAutoDefault(true);
    second->setDefault(true);
  }
  QLineEdit* text;
  vb::CheckBox* check;
  QListWidget* list;
  QPushButton* first;
  QPushButton* second;
  std::string pressed;
};

class FormKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    frmKeys::Get().Show();
    vb::DoEvents();
    ASSERT_TRUE(frmKeys::Get().isActiveWindow());
  }
  void TearDown() override {
    frmKeys::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void Press(QWidget* focus, int key, const QString& text = {}) {
    focus->setFocus(Qt::OtherFocusReason);
    PostKey(focus, key, text);
    vb::DoEvents();
  }
  static void Tab() {
    PostKey(QApplication::focusWidget(), Qt::Key_Tab, "\t");
    vb::DoEvents();
  }
};

}  // namespace

TEST_F(FormKeys, EnterPressesTheFocusedButtonOrElseTheDefaultButton) {
  frmKeys& f = frmKeys::Get();
  const struct {
    const char* what;
    bool withDefault;
    QWidget* focus;
    int key;
    std::string pressed;
  } rows[] = {
      {"Enter on a button", false, f.first, Qt::Key_Return, "1"},
      {"keypad Enter on a button", false, f.second, Qt::Key_Enter, "2"},
      {"Space on a button", false, f.first, Qt::Key_Space, "1"},
      {"Enter in a box without a default button", false, f.text, Qt::Key_Return, ""},
      {"Enter on a check box without a default button", false, f.check, Qt::Key_Return, ""},
      {"Enter on another button than the default", true, f.first, Qt::Key_Return, "1"},
      {"Enter in a box", true, f.text, Qt::Key_Return, "2"},
      {"Enter in a list", true, f.list, Qt::Key_Return, "2"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    f.pressed.clear();
    if (r.withDefault) f.MakeSecondTheDefault();
    Press(r.focus, r.key, r.key == Qt::Key_Space ? " " : "\r");
    EXPECT_EQ(f.pressed, r.pressed);
  }
}

TEST_F(FormKeys, AfterTabARingThatStandsOutMarksTheFocusedControl) {
  frmKeys& f = frmKeys::Get();
  f.text->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(vb::FocusMarkOf(f.text), nullptr);  // no mark before the keyboard is used

  for (QWidget* expected : {static_cast<QWidget*>(f.check), static_cast<QWidget*>(f.list),
                            static_cast<QWidget*>(f.first), static_cast<QWidget*>(f.second)}) {
    Tab();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, expected);
    SCOPED_TRACE(focus->metaObject()->className());
    QWidget* ring = vb::FocusMarkOf(focus);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->parentWidget(), focus->parentWidget());
    // Round the control, clear of it, at least two pixels wide, in black on the light ground.
    EXPECT_TRUE(ring->geometry().contains(focus->geometry().adjusted(-1, -1, 1, 1)));
    EXPECT_FALSE(ring->mask().contains(ring->mapFromParent(focus->geometry().center())));
    EXPECT_TRUE(ring->mask().contains(QPoint(0, ring->height() / 2)));
    EXPECT_TRUE(ring->mask().contains(QPoint(1, ring->height() / 2)));
    const QImage seen = f.Client()->grab(ring->geometry()).toImage();
    EXPECT_EQ(seen.pixelColor(0, seen.height() / 2), QColor(0, 0, 0));
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, 1), QColor(0, 0, 0));
  }

  // The mark follows the focus, and leaves with it.
  f.first->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(vb::FocusMarkOf(f.second), nullptr);
  EXPECT_NE(vb::FocusMarkOf(f.first), nullptr);
  f.first->hide();
  EXPECT_EQ(vb::FocusMarkOf(f.first), nullptr);
}

TEST_F(FormKeys, TabMarksTheFocusEvenWhereItHasNowhereElseToGo) {
  frmKeys& f = frmKeys::Get();
  for (QWidget* w : {static_cast<QWidget*>(f.text), static_cast<QWidget*>(f.check),
                     static_cast<QWidget*>(f.list), static_cast<QWidget*>(f.second)})
    w->setEnabled(false);
  f.first->setFocus(Qt::ActiveWindowFocusReason);
  vb::DoEvents();
  EXPECT_EQ(vb::FocusMarkOf(f.first), nullptr);
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), f.first);
  EXPECT_NE(vb::FocusMarkOf(f.first), nullptr);
}

TEST_F(FormKeys, OnADarkGroundTheRingIsWhite) {
  frmKeys& f = frmKeys::Get();
  f.SetBackColor(0x800000);  // dark blue
  f.text->setFocus();
  Tab();
  QWidget* ring = vb::FocusMarkOf(f.check);
  ASSERT_NE(ring, nullptr);
  const QImage seen = f.Client()->grab(ring->geometry()).toImage();
  EXPECT_EQ(seen.pixelColor(0, seen.height() / 2), QColor(255, 255, 255));
}
