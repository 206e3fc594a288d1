#pragma once

#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <string>

#include "platform/form.h"
#include "records/entry_list.h"
#include "records/roster_file.h"

// The roster editor "Managing Student Names": adds, renames and deletes students of the
// single-user roster (deleting also erases the student's session records).
class frmStudents : public vb::FormOf<frmStudents> {
  Q_OBJECT
 public:
  frmStudents();

  QLabel* Label1;
  EntryList* lstStudents;
  std::array<QPushButton*, 5> cmdStudent{};  // 1 Add, 2 Edit, 3 Delete, 4 Erase All
  QPushButton* cmdMenu;

  // The only writers of STUDENTS.DAT (roster_file.cpp). FileAddStudent gives the new student the
  // number NumberForNewStudent chooses (Full, with `why` saying why, when there is none).
  // FileDeleteStudent: deletecase 1 removes student studentnum, 2 removes everyone, anything else
  // does nothing. Delete and edit act on a student number only when one record carries it
  // (Damaged when several do; a number that no record carries, 0 among them, changes nothing).
  // FileDeleteEntryAt removes the record at `place` (0-based) if it still gives the list entry
  // `entry` and its records still go under `number` (NumberOfEntryAt), whatever its number field
  // holds: the way to remove a damaged entry on its own. With `eraseRecords` the records under
  // `number` (not 0) are erased with it, as one change of both files: RecordsKept when the
  // records could not be erased and FileError when the roster could not be changed (both files
  // are then as they were), RecordsErased when the records were erased but the roster's new file
  // could not be put in place. `left` receives the roster as written. FileError when the file
  // could not be changed; it is then as it was. FileDeleteEveryone erases every session record
  // and empties the roster, as one change of both files, with the same results.
  static RosterResult FileAddStudent(const std::string& studentnam, std::string* why = nullptr);
  static RosterResult FileDeleteStudent(int studentnum, int deletecase);
  static RosterResult FileDeleteEntryAt(int place, const std::string& entry, int number,
                                        bool eraseRecords = false,
                                        std::vector<std::string>* left = nullptr);
  static RosterResult FileDeleteEveryone();
  static RosterResult FileEditStudent(int studentnum, const std::string& Newstudentnam);

  void UpdateStudentList();
  // As UpdateStudentList, after an action that has said what went wrong: a file that cannot be
  // read is not said again, so that one action brings one message.
  void UpdateStudentListQuietly();
  // Fills the list with the entries of these roster records and resets the buttons.
  void ShowRoster(const std::vector<std::string>& records);
  // 0 disables, 1 enables, anything else leaves the button as it is.
  void SetStudentButtons(int add, int edit, int del, int eraseAll);

 protected:
  void Form_Load() override;

 private:
  void cmdStudent_Click(int Index);
  void lstStudents_Click();
  void cmdMenu_Click();
  void AddStudent();
  void EditStudent();
  void DeleteStudent();
  void EraseAllStudents();
};
