#pragma once

#include <QPushButton>

#include "platform/form.h"
#include "records/entry_list.h"

// The single-user login "Student Login", shown modally by start-up in mode 2:
//   frmLogin::Get().Show(vb::vbModal);
// Loading it shows the splash frmLogo (modally), and on an empty roster the welcome screen and
// the roster editor; it returns when the student has logged in or skipped.
class frmLogin : public vb::FormOf<frmLogin> {
  Q_OBJECT
 public:
  frmLogin();

  EntryList* lstStudents;
  QPushButton* cmdLogin;
  QPushButton* cmdSkip;

  // Reads the roster (shared) into gLoginStudents; false, after a message, when it cannot.
  bool ReadStudents();
  void FillStudentList();

 protected:
  void Form_Load() override;

 private:
  void cmdLogin_Click();
  void cmdSkip_Click();
};
