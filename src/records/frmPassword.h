#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/form.h"

// Set by frmPassword: true when the typed password matched gStudentPassword. A third wrong
// password ends the program; the window system's close leaves the prompt unmatched.
inline bool gPasswordAccepted = false;

// Wrong passwords typed in this run, for any student: the third ends the program, however the
// prompt was left in between.
inline int gFailedPasswordAttempts = 0;

// The password prompt of the network login, for the student in gStudentName.
class frmPassword : public vb::FormOf<frmPassword> {
  Q_OBJECT
 public:
  frmPassword();

  QLabel* Label1;
  QLineEdit* txtPassword;
  QLabel* Label2;
  QPushButton* cmdOK;

 protected:
  void Form_Load() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void txtPassword_KeyPress(int& KeyAscii);
  void cmdOK_Click();
};
