#pragma once

#include <QLabel>
#include <QPushButton>
#include <array>

#include "platform/form.h"
#include "records/entry_list.h"

// The records manager "Managing Student Records": displays, prints and erases the stored session
// records of all students or of the student picked from the roster. Shown modally by the main
// menu's "Manage Student &Records"; "Return to Menu" unloads it.
class frmRecords : public vb::FormOf<frmRecords> {
  Q_OBJECT
 public:
  frmRecords();

  QLabel* Label1;
  EntryList* lstStudents;
  std::array<QPushButton*, 4> cmdAll{};       // 1 Display, 2 Print, 3 Erase (all students)
  std::array<QPushButton*, 4> cmdSelected{};  // the same for the selected student
  QPushButton* cmdMenu;

  void UpdateStudentList();
  // The selected student's number when records may be shown, printed or erased through the
  // picked entry; 0 when nothing is picked or (after a message) the entry is damaged.
  int SelectedStudent();
  // 0 disables, 1 enables, anything else leaves the button as it is.
  void SetRecordButtons(int all1, int all2, int all3, int sel1, int sel2, int sel3);

  void DisplayAll();
  void DisplayRecords();
  void PrintAll();
  void PrintRecords();
  void EraseAll();
  void EraseRecords();

 protected:
  void Form_Load() override;

 private:
  void lstStudents_Click();
  void cmdAll_Click(int Index);
  void cmdSelected_Click(int Index);
  void cmdMenu_Click();
};
