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
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/wait.h"
#include "support/focus_ring.h"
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
  // The mark the window came up with goes with the first move of the focus; a control then
  // focused by a click is not marked before the keyboard is used.
  f.list->setFocus(Qt::MouseFocusReason);
  f.text->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(f.text), std::nullopt);

  for (QWidget* expected : {static_cast<QWidget*>(f.check), static_cast<QWidget*>(f.list),
                            static_cast<QWidget*>(f.first), static_cast<QWidget*>(f.second)}) {
    Tab();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, expected);
    SCOPED_TRACE(focus->metaObject()->className());
    // Round the control, clear of it, in black on the light ground.
    EXPECT_EQ(FocusRingColour(focus), QColor(0, 0, 0));
  }

  // The mark follows the focus, and leaves with it.
  f.first->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(f.second), std::nullopt);
  EXPECT_NE(FocusRingColour(f.first), std::nullopt);
  f.first->hide();
  EXPECT_EQ(FocusRingColour(f.first), std::nullopt);
}

// Enter and Space press a focused button, so its ring shows from the start; in a box or on a
// check box Enter presses no button of its own, and the ring waits for the keyboard.
TEST_F(FormKeys, AFocusedButtonIsMarkedBeforeTheKeyboardIsUsed) {
  frmKeys& f = frmKeys::Get();
  const struct {
    QWidget* focus;
    bool marked;
  } rows[] = {{f.first, true}, {f.text, false}, {f.check, false}, {f.list, false}, {f.second, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.focus->metaObject()->className());
    r.focus->setFocus(Qt::ActiveWindowFocusReason);
    vb::DoEvents();
    ASSERT_FALSE(f.testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(FocusRingColour(r.focus).has_value(), r.marked);
  }
}

// Where the focus is in a box, a list or on a check box, Enter presses the form's default
// button, so the ring shows on that button (besides the focus ring after Tab). A hidden or
// disabled default button is pressed by nothing, and marked by nothing.
TEST_F(FormKeys, TheRingIsOnTheButtonThatEnterPresses) {
  frmKeys& f = frmKeys::Get();
  f.MakeSecondTheDefault();
  enum class Second { Shown, Hidden, Disabled };
  const struct {
    const char* what;
    QWidget* focus;
    Second second;
    QPushButton* ringed;  // and pressed by Enter
  } rows[] = {
      {"in a box", f.text, Second::Shown, f.second},
      {"in a list", f.list, Second::Shown, f.second},
      {"on a check box", f.check, Second::Shown, f.second},
      {"on another button", f.first, Second::Shown, f.first},
      {"on the default button", f.second, Second::Shown, f.second},
      {"in a box, the default hidden", f.text, Second::Hidden, nullptr},
      {"in a box, the default disabled", f.text, Second::Disabled, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    f.second->setVisible(r.second != Second::Hidden);
    f.second->setEnabled(r.second != Second::Disabled);
    f.pressed.clear();
    if (QWidget* before = QApplication::focusWidget()) before->clearFocus();
    r.focus->setFocus(Qt::ActiveWindowFocusReason);
    vb::DoEvents();
    ASSERT_FALSE(f.testAttribute(Qt::WA_KeyboardFocusChange));
    for (QPushButton* b : {f.first, f.second})
      EXPECT_EQ(FocusRingColour(b).has_value(), b == r.ringed) << b->text().toStdString();
    if (r.focus != r.ringed) {
      EXPECT_EQ(FocusRingColour(r.focus), std::nullopt);
    }
    PostKey(r.focus, Qt::Key_Return, "\r");
    vb::DoEvents();
    EXPECT_EQ(f.pressed, r.ringed == f.first ? "1" : r.ringed == f.second ? "2" : "");
  }

  // After Tab both show: the focus, and what Enter presses.
  f.second->setVisible(true);
  f.second->setEnabled(true);
  f.text->setFocus(Qt::OtherFocusReason);
  Tab();
  ASSERT_EQ(QApplication::focusWidget(), f.check);
  EXPECT_NE(FocusRingColour(f.check), std::nullopt);
  EXPECT_NE(FocusRingColour(f.second), std::nullopt);
  EXPECT_EQ(FocusRingColour(f.first), std::nullopt);

  // A button hidden with the focus on it keeps the focus where nothing else can take it (as
  // "Click to Proceed" after its wait): Enter presses nothing there.
  for (QWidget* w : {static_cast<QWidget*>(f.text), static_cast<QWidget*>(f.check),
                     static_cast<QWidget*>(f.list), static_cast<QWidget*>(f.second)})
    w->setEnabled(false);
  f.first->setFocus(Qt::OtherFocusReason);
  f.first->hide();
  ASSERT_EQ(QApplication::focusWidget(), f.first);
  f.pressed.clear();
  PostKey(f.first, Qt::Key_Return, "\r");
  vb::DoEvents();
  EXPECT_EQ(f.pressed, "");
}

TEST_F(FormKeys, TabMarksTheFocusEvenWhereItHasNowhereElseToGo) {
  frmKeys& f = frmKeys::Get();
  for (QWidget* w : {static_cast<QWidget*>(f.text), static_cast<QWidget*>(f.list),
                     static_cast<QWidget*>(f.first), static_cast<QWidget*>(f.second)})
    w->setEnabled(false);
  f.check->setFocus(Qt::ActiveWindowFocusReason);
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(f.check), std::nullopt);
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), f.check);
  EXPECT_NE(FocusRingColour(f.check), std::nullopt);
}

TEST_F(FormKeys, OnADarkGroundTheRingIsWhite) {
  frmKeys& f = frmKeys::Get();
  f.SetBackColor(0x800000);  // dark blue
  f.text->setFocus();
  Tab();
  ASSERT_EQ(QApplication::focusWidget(), f.check);
  EXPECT_EQ(FocusRingColour(f.check), QColor(255, 255, 255));
}

// A window comes up with its focus marked, whatever kind of control has it, so that a keyboard
// user sees where typing, Space and the arrows go; the mark goes with the first move of the focus.
TEST_F(FormKeys, AWindowComesUpWithItsFocusMarkedWhateverHasIt) {
  const struct {
    const char* what;
    QWidget* (*focus)(frmKeys&);
  } rows[] = {
      {"a box", [](frmKeys& f) -> QWidget* { return f.text; }},
      {"a check box", [](frmKeys& f) -> QWidget* { return f.check; }},
      {"a list", [](frmKeys& f) -> QWidget* { return f.list; }},
      {"a button", [](frmKeys& f) -> QWidget* { return f.second; }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    frmKeys::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmKeys& f = frmKeys::Get();
    QWidget* focus = r.focus(f);
    focus->setFocus();  // where the window's focus will be
    f.Show();
    vb::DoEvents();
    ASSERT_EQ(QApplication::focusWidget(), focus);
    ASSERT_FALSE(f.testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(FocusRingColour(focus), QColor(0, 0, 0));
  }
  frmKeys& f = frmKeys::Get();
  f.list->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(f.second), std::nullopt);
  EXPECT_EQ(FocusRingColour(f.list), std::nullopt);
  f.second->setFocus(Qt::MouseFocusReason);
  f.list->setFocus(Qt::MouseFocusReason);
  vb::DoEvents();
  EXPECT_EQ(FocusRingColour(f.list), std::nullopt);
}

TEST_F(FormKeys, AMessageComesUpWithTheButtonThatEnterPressesMarked) {
  const struct {
    int buttons;
    int enterAnswers;
  } rows[] = {{vb::vbOKOnly, vb::vbOK},
              {vb::vbYesNoCancel, vb::vbYes},
              {vb::vbYesNo | vb::vbDefaultButton2, vb::vbNo}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.buttons);
    bool marked = false;
    ScriptedUser user;
    user.Then("look, then Enter", [&marked] {
      QWidget* box = ActiveModal();
      if (!box || !box->isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      marked = focus && FocusRingColour(focus);
      PostKey(focus ? focus : box, Qt::Key_Return, "\r");
      return true;
    });
    user.Start();
    const int answer = vb::MsgBox("Go on?", r.buttons);
    EXPECT_TRUE(user.Finished());
    EXPECT_TRUE(marked);
    EXPECT_EQ(answer, r.enterAnswers);
  }
}
