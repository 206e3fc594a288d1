#include "records/frmPassword.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "records/login_state.h"

using namespace vb;

namespace {
constexpr int kMaxAttempts = 3;
}

frmPassword::frmPassword() {
  SetCaption("Password");
  // No close box, but a close request from the window system still leaves the prompt.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  SetClientSize(4095, 2205);
  QWidget* c = Client();

  Label1 = MakeLabel(c, "", 600, 120, 3060, 480);
  SetControlFont(Label1, "MS Sans Serif", 9.75, true);

  txtPassword = new QLineEdit(c);
  Move(txtPassword, 1200, 840, 1335, 375);
  SetControlFont(txtPassword, "MS Sans Serif", 12, true);
  txtPassword->setEchoMode(QLineEdit::Password);
  txtPassword->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  txtPassword->setMaxLength(6);
  txtPassword->setContextMenuPolicy(Qt::NoContextMenu);
  txtPassword->setAcceptDrops(false);
  // Typed keys pass the key filter; this keeps pasted or composed text to the same characters.
  txtPassword->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[A-Z0-9]*"), txtPassword));
  txtPassword->installEventFilter(this);

  Label2 = MakeLabel(c, "", 2760, 840, 1095, 1095);
  // Each range stays on one line of the narrow label: no-break blanks round the dash, and a word
  // joiner after it (a line may otherwise break after any dash).
  QString hint = Cp1252ToQString(" Allowable    password    characters:   A - Z and    0 - 9");
  hint.replace(" - ", QStringLiteral(u"\u00A0-\u2060\u00A0"));
  Label2->setText(hint);
  vb::SetBackColor(Label2, 0xC0FFFF);
  SetControlFont(Label2, "MS Sans Serif", 8.25, true);

  cmdOK = MakeButton(c, "OK", 1320, 1560, 1095, 375);
  cmdOK->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  setTabOrder(txtPassword, cmdOK);
  txtPassword->setFocus();
}

void frmPassword::Form_Load() {
  CenterForm(*this);
  vb::SetCaption(Label1, "Enter Password For:\n" + gStudentName);
}

bool frmPassword::eventFilter(QObject* watched, QEvent* e) {
  if (watched != txtPassword || e->type() != QEvent::KeyPress) return Form::eventFilter(watched, e);
  auto* key = static_cast<QKeyEvent*>(e);
  // Tab moves on to OK, as from any box: it is not a typed character.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  int keyAscii = 0;
  if (key->key() == Qt::Key_Backspace) {
    keyAscii = 8;
  } else if (!key->text().isEmpty()) {
    keyAscii = static_cast<unsigned char>(QStringToCp1252(key->text().left(1)).front());
  } else {
    return false;  // caret movement and Delete work as in any text box
  }
  txtPassword_KeyPress(keyAscii);
  if (keyAscii != 0) txtPassword->insert(QString(QChar(keyAscii)));
  return true;
}

void frmPassword::txtPassword_KeyPress(int& KeyAscii) {
  if (KeyAscii == 8) {
    // The last character goes, wherever the caret is.
    QString text = txtPassword->text();
    if (!text.isEmpty()) {
      text.chop(1);
      txtPassword->setText(text);
      txtPassword->setCursorPosition(static_cast<int>(text.size()));
    }
  }
  const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
  const bool capital = KeyAscii >= 'A' && KeyAscii <= 'Z';
  const bool small = KeyAscii >= 'a' && KeyAscii <= 'z';
  if (!digit && !capital && !small) {
    KeyAscii = 0;
    return;
  }
  if (small) KeyAscii -= 'a' - 'A';
}

void frmPassword::cmdOK_Click() {
  const std::string typed = Trim(QStringToCp1252(txtPassword->text()));
  txtPassword->clear();
  // A damaged stored field has no value and matches nothing.
  if (gStudentPassword && typed == *gStudentPassword) {
    gPasswordAccepted = true;
    Unload();
    return;
  }
  // Counted for the run, not for this showing: leaving the prompt and logging in again must not
  // start the count afresh.
  if (++gFailedPasswordAttempts < kMaxAttempts) {
    MsgBox("Password is incorrect.", vbOKOnly, "Password");
    txtPassword->setFocus();
    return;
  }
  MsgBox("3 Password attempts have failed.", vbOKOnly, "Password");
  ForgetStudentPassword();
  EndProgram();
}
