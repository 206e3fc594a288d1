#pragma once

#include <QLabel>
#include <QPushButton>
#include <string>

#include "platform/form.h"
#include "records/entry_list.h"

// The network login, shown modally by start-up in mode 3:
//   frmNetworkLogin::Get().Show(vb::vbModal);
// Loading it shows the splash frmLogo (modally) and lists the classes of classes.dat; the student
// picks a class, then a name from students.dat, and types the password when there is one. Both
// files are only read (shared). It returns when the student has logged in or skipped.
class frmNetworkLogin : public vb::FormOf<frmNetworkLogin> {
  Q_OBJECT
 public:
  frmNetworkLogin();

  QLabel* Label3;
  EntryList* lstClasses;
  QLabel* Label4;
  EntryList* lstStudents;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* cmdLogin;
  QPushButton* cmdSkip;

  void ReadClasses();
  void FillClassList();
  void ReadStudents(int cid);
  void FillStudentList();

 protected:
  void Form_Load() override;

 private:
  void lstClasses_Click();
  void cmdLogin_Click();
  void cmdSkip_Click();

  // False, after a message naming the entries, when the picked class or student is damaged.
  bool EntriesUsable();

  // The class whose students are listed, and its place in gLoginClasses.
  std::string mClassEntry;
  int mClassPlace = -1;
};
