/*
 * Manages the stored session records through the roster list. Each of the two button rows is
 * indexed 1 to 3: Display, Print and Erase, for all students and for the picked student.
 * SetRecordButtons switches a row's buttons on and off and leaves any button whose code is neither
 * 0 nor 1 as it was. The buttons for the picked student go through SelectedStudent, which checks
 * the picked entry and returns 0 to stop. Display fills frmDisplay through DisplayStudentRecords,
 * sets its caption and shows it modally. Erasing asks first and reports file trouble afterwards.
 */
#include "records/frmRecords.h"

#include "engine/site.h"
#include "engine/wrapped_caption.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "records/dialog_keys.h"
#include "records/erase_records.h"
#include "records/file_trouble.h"
#include "records/frmDisplay.h"
#include "records/lesson_titles.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/records_report.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"

using namespace vb;

namespace {

// The caption is set after the font, so SetWrappedCaption can wrap it to fit the bold font.
QPushButton* RecordsButton(QWidget* parent, const char* caption, double left, double top,
                           double width, double height) {
  QPushButton* button = MakeButton(parent, "", left, top, width, height);
  SetControlFont(button, "MS Sans Serif", 9.75, true);
  SetWrappedCaption(button, caption);
  return button;
}

// Shared by both erase paths for the message shown when DeleteStudentRecords returns false.
void EraseTrouble() {
  MsgBox(CouldNotBe("The records file", RecordsPath(), "changed") +
         ", so the records were not erased.");
}

}  // namespace

frmRecords::frmRecords() {
  SetCaption("Managing Student Records");
  SetClosable(false);
  SetClientSize(7515, 6525);
  QWidget* c = Client();

  Label1 = MakeLabel(c, "Student List", 2040, 120, 1215, 240);
  SetControlFont(Label1, "MS Sans Serif", 9.75, true);

  lstStudents = new EntryList(c, kStudentNameWidth);
  Move(lstStudents, 2040, 360, 3135, 2490);
  // The list may grow down by (3120 - 2850) / 2 = 135 twips, which is half the gap above the
  // buttons.
  lstStudents->SetRoomBelow((3120 - (360 + 2490)) / 2.0);  // up to half way to the buttons
  vb::SetBackColor(lstStudents, 0xFFFFFF);
  SetControlFont(lstStudents, "Courier New", 12, true);
  lstStudents->Click = [this] { lstStudents_Click(); };

  const char* const allCaptions[] = {"Display Records for All Students",
                                     "Print Records for All Students",
                                     "Erase Records for All Students"};
  const char* const selectedCaptions[] = {"Display Records for Selected Student",
                                          "Print Records for Selected Student",
                                          "Erase Records for Selected Student"};
  const double tops[] = {3120, 3960, 4800};
  // Both arrays use slots 1 to 3, and slot 0 stays null, so an Index from a click names its button
  // directly.
  for (int i = 1; i <= 3; ++i) {
    cmdAll[i] = RecordsButton(c, allCaptions[i - 1], 240, tops[i - 1], 3135, 615);
    connect(cmdAll[i], &QPushButton::clicked, this, [this, i] { cmdAll_Click(i); });
    cmdSelected[i] = RecordsButton(c, selectedCaptions[i - 1], 4080, tops[i - 1], 3135, 615);
    connect(cmdSelected[i], &QPushButton::clicked, this, [this, i] { cmdSelected_Click(i); });
  }

  cmdMenu = RecordsButton(c, "Return to Menu", 2760, 5760, 1815, 495);
  connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
  SetCancelButton(this, cmdMenu);

  // Tab runs from the list across each row, all-students button first, and ends on Return to Menu.
  QWidget* previous = lstStudents;
  for (int i = 1; i <= 3; ++i) {
    setTabOrder(previous, cmdAll[i]);
    setTabOrder(cmdAll[i], cmdSelected[i]);
    previous = cmdSelected[i];
  }
  setTabOrder(previous, cmdMenu);
  lstStudents->setFocus();
}

void frmRecords::Form_Load() {
  CenterForm(*this);
  UpdateStudentList();
  ReportDamagedRoster();
  // UpdateStudentList has just set the all-students row to "unchanged", so this switches it on and
  // the selected row off.
  SetRecordButtons(1, 1, 1, 0, 0, 0);
  LoadLessonTitles();
  // The sort order goes back to its first choices, ascending by option 1, each time the form
  // loads.
  gSortBy = 1;
  gSortDirection = 1;
}

void frmRecords::UpdateStudentList() {
  lstStudents->Clear();
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  // After a failed read the list is still filled with whatever records came back, possibly none.
  if (st != vb::FileStatus::Ok) MsgBox(CouldNotBe("The student file", RosterPath(), "read") + ".");
  for (size_t i = 0; i < records.size(); ++i)
    lstStudents->AddItem(RosterListItem(records[i]), static_cast<int>(i));
  lstStudents->SelectNone();
  // With nothing picked, the selected-student buttons would do nothing.
  SetRecordButtons(2, 2, 2, 0, 0, 0);
}

int frmRecords::SelectedStudent() {
  // Returning 0 for no pick makes every selected-student action quietly do nothing.
  if (!lstStudents->HasSelection()) return 0;
  const RosterResult pick =
      RefusePickedEntry(CheckPickedEntry(lstStudents->Text(), lstStudents->ItemData()),
                        "Records cannot be shown, printed or erased through this entry.");
  // A Changed roster is shown afresh, and the returned 0 still stops the action.
  if (pick == RosterResult::Changed) UpdateStudentList();
  return pick == RosterResult::Ok ? RosterEntryNumber(lstStudents->Text()) : 0;
}

void frmRecords::SetRecordButtons(int all1, int all2, int all3, int sel1, int sel2, int sel3) {
  const int all[] = {0, all1, all2, all3};
  const int selected[] = {0, sel1, sel2, sel3};
  // Slot 0 of both arrays is padding, so i matches the button index and the all1 to sel3 order.
  for (size_t i = 1; i <= 3; ++i) {
    if (all[i] == 0 || all[i] == 1) SetButtonEnabled(cmdAll[i], all[i] == 1, lstStudents);
    if (selected[i] == 0 || selected[i] == 1)
      SetButtonEnabled(cmdSelected[i], selected[i] == 1, lstStudents);
  }
}

// Any click on the list enables all six buttons, since there is now a picked entry.
void frmRecords::lstStudents_Click() { SetRecordButtons(1, 1, 1, 1, 1, 1); }

void frmRecords::cmdAll_Click(int Index) {
  switch (Index) {
    case 1:
      DisplayAll();
      break;
    case 2:
      PrintAll();
      break;
    case 3:
      EraseAll();
      break;
    default:
      // Only indexes 1 to 3 have buttons, so any other index stops the program with its value
      // named.
      StopProgram("cmdAll_Click: no button " + std::to_string(Index));
  }
}

void frmRecords::cmdSelected_Click(int Index) {
  switch (Index) {
    case 1:
      DisplayRecords();
      break;
    case 2:
      PrintRecords();
      break;
    case 3:
      EraseRecords();
      break;
    default:
      StopProgram("cmdSelected_Click: no button " + std::to_string(Index));
  }
}

void frmRecords::cmdMenu_Click() { Unload(); }

void frmRecords::DisplayAll() {
  // After "could not be read" an empty window would look like a file without records.
  if (!DisplayStudentRecords(-1)) return;
  frmDisplay::Get().SetCaption("STUDENT RECORDS: All Students");
  frmDisplay::Get().Show(vbModal);
}

void frmRecords::DisplayRecords() {
  const int student = SelectedStudent();
  if (student == 0) return;
  // A single student's display always starts sorted by option 1, whatever the last sort order was.
  gSortBy = 1;
  DisplayStudentRecords(student);
  // With no records, no window is shown for the student.
  if (gRecordCount == 0) return;
  // The caption names the student with the name's trailing padding removed.
  frmDisplay::Get().SetCaption("STUDENT RECORDS: " + RTrim(RosterEntryName(lstStudents->Text())));
  frmDisplay::Get().Show(vbModal);
}

void frmRecords::PrintAll() { PrintStudentRecords(-1); }

void frmRecords::PrintRecords() {
  // The if-initialiser keeps student scoped to the print and skips printing when SelectedStudent
  // gives 0.
  if (const int student = SelectedStudent(); student != 0) PrintStudentRecords(student);
}

void frmRecords::EraseAll() {
  // Only Yes erases, and both No and Cancel leave the records alone.
  if (MsgBox("Are you sure you want to erase the records for ALL students?", vbYesNoCancel, "") !=
      vbYes)
    return;
  if (!DeleteStudentRecords(0, 2)) EraseTrouble();
}

void frmRecords::EraseRecords() {
  const int student = SelectedStudent();
  if (student == 0) return;
  const std::string name = RTrim(RosterEntryName(lstStudents->Text()));
  // What the erase will take, counted by the rule the erase goes by (and kept for it).
  const auto taken = RecordsErasedWith(student);
  // When the count is known and is zero, the note is shown and nothing is asked or erased.
  if (taken && taken->records == 0) {
    MsgBox(EraseRecordsNote(*taken) + "\r\r" + name, vbOKOnly, "");
    return;
  }
  std::string question = "Are you sure you want to erase this student's records?\r\r" + name;
  // The note is added only when a count is available, otherwise the question names just the
  // student.
  if (taken) question += "\r\r" + EraseRecordsNote(*taken);
  if (MsgBox(question, vbYesNoCancel, "") != vbYes) return;
  // The erase goes by the number that was checked and asked about, with the file trouble reported
  // on failure.
  if (!DeleteStudentRecords(student, 1)) EraseTrouble();
}
