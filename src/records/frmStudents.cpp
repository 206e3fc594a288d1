#include "records/frmStudents.h"

#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "records/dialog_keys.h"
#include "records/erase_records.h"
#include "records/login_state.h"
#include "records/roster_fields.h"

using namespace vb;

namespace {

// Buttons keep the system's face colour, not the form's.
constexpr long kButtonFace = 0x8000000FL;

// The cause in the system's words, or what happened (another computer's change at the same moment).
std::string Because() {
  const std::string why = LastFileProblem();
  return why.empty() ? "" : " (" + why + ")";
}

void FileTrouble() {
  MsgBox("The student file\r" + RosterPath() + "\rcould not be changed" + Because() +
         ", so this change was not saved.");
}

void RosterFull() {
  MsgBox("The student file is full: it holds " + std::to_string(ReadRoster().size()) +
         " students, and every student number from 1 to 99 is in use. Delete a student before "
         "adding another.");
}

// The roster holds names as 21 characters of Windows-1252: anything else would be stored changed
// ("?" for a character without a code, a long name cut), so that two students could end up alike.
QString NameRefusal(const QString& typed) {
  QStringList unstorable;
  for (const char32_t code : typed.toUcs4()) {
    const QString ch = QString::fromUcs4(&code, 1);
    if (Cp1252ToQString(QStringToCp1252(ch)) != ch && !unstorable.contains(ch)) unstorable << ch;
  }
  const auto length = static_cast<int>(RTrim(QStringToCp1252(typed)).size());
  if (unstorable.isEmpty() && length <= kStudentNameWidth) return {};
  QString text = QStringLiteral("The name cannot be stored as you typed it:");
  if (!unstorable.isEmpty())
    text += QStringLiteral("\n- the student file cannot hold %1, which would be stored as \"?\"")
                .arg(unstorable.join(QStringLiteral(" ")));
  if (length > kStudentNameWidth)
    text += QStringLiteral("\n- the student file keeps the first %1 characters of a name, and this "
                           "one has %2")
                .arg(kStudentNameWidth)
                .arg(length);
  return text + QStringLiteral("\n\nPlease change the name, or click Cancel.");
}

// Session records under a number that no roster entry carries would be the next student's who is
// given the number: the number a damaged entry reads as, when removing it from `place` (where it
// still shows `entry`) leaves no entry carrying that number; 0 otherwise, and for a usable entry
// (its records go through its number).
int NumberFreedByRemoving(const std::string& entry, int place) {
  const auto records = ReadRoster();
  const auto at = static_cast<size_t>(place);
  if (place < 0 || at >= records.size() || RosterListItem(records[at]) != entry) return 0;
  if (CheckRoster(records).Usable(at)) return 0;
  return NumberFreedBy(records, at);
}

std::string Counted(int n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A student logged in whose number has left the roster is logged out, so that a student given the
// number later does not receive their session records.
void EndLoginOfDeletedStudent() {
  if (!gStudentName.empty() && !StudentNumberExists(gStudentNumber)) EndLogin();
}

}  // namespace

frmStudents::frmStudents() {
  SetCaption("Managing Student Names");
  SetClosable(false);
  SetClientSize(7515, 6345);
  SetBackColor(0xCEAD31);
  QWidget* c = Client();

  Label1 = MakeLabel(c, "Student List", 2160, 120, 1215, 240);
  SetControlFont(Label1, "MS Sans Serif", 9.75, true);

  lstStudents = new EntryList(c, kStudentNameWidth);
  Move(lstStudents, 2160, 360, 3015, 2490);
  vb::SetBackColor(lstStudents, 0xFFFFFF);
  SetControlFont(lstStudents, "Courier New", 12, true);
  lstStudents->Click = [this] { lstStudents_Click(); };

  const struct {
    int index;
    const char* caption;
    double left, top;
  } buttons[] = {{1, "Add a Student", 240, 3480},
                 {3, "Delete a Student", 4080, 3480},
                 {2, "Edit Student Name", 240, 4440},
                 {4, "Erase All Students", 4080, 4440}};
  for (const auto& b : buttons) {
    QPushButton* button = MakeButton(c, b.caption, b.left, b.top, 3135, 615);
    vb::SetBackColor(button, kButtonFace);
    SetControlFont(button, "MS Sans Serif", 9.75, true);
    connect(button, &QPushButton::clicked, this, [this, i = b.index] { cmdStudent_Click(i); });
    cmdStudent[static_cast<size_t>(b.index)] = button;
  }

  cmdMenu = MakeButton(c, "Return to Menu", 2640, 5520, 2055, 495);
  vb::SetBackColor(cmdMenu, kButtonFace);
  SetControlFont(cmdMenu, "MS Sans Serif", 9.75, true);
  connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
  SetCancelButton(this, cmdMenu);

  setTabOrder(lstStudents, cmdStudent[1]);
  setTabOrder(cmdStudent[1], cmdStudent[3]);
  setTabOrder(cmdStudent[3], cmdStudent[2]);
  setTabOrder(cmdStudent[2], cmdStudent[4]);
  setTabOrder(cmdStudent[4], cmdMenu);
  lstStudents->setFocus();
}

void frmStudents::Form_Load() {
  CenterForm(*this);
  UpdateStudentList();
  ReportDamagedRoster();
}

void frmStudents::cmdStudent_Click(int Index) {
  switch (Index) {
    case 1:
      AddStudent();
      break;
    case 2:
      EditStudent();
      break;
    case 3:
      DeleteStudent();
      break;
    case 4:
      EraseAllStudents();
      break;
    default:
      StopProgram("cmdStudent_Click: no button " + std::to_string(Index));
  }
}

void frmStudents::lstStudents_Click() { SetStudentButtons(1, 1, 1, 1); }

void frmStudents::cmdMenu_Click() { Unload(); }

void frmStudents::UpdateStudentList() {
  lstStudents->Clear();
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) MsgBox("The student file could not be read.");
  for (size_t i = 0; i < records.size(); ++i)
    lstStudents->AddItem(RosterListItem(records[i]), static_cast<int>(i));
  lstStudents->SelectNone();
  SetStudentButtons(1, 0, 0, lstStudents->ListCount() > 0 ? 1 : 0);
}

void frmStudents::SetStudentButtons(int add, int edit, int del, int eraseAll) {
  const int states[] = {0, add, edit, del, eraseAll};
  for (size_t i = 1; i <= 4; ++i) {
    if (states[i] == 0 || states[i] == 1)
      SetButtonEnabled(cmdStudent[i], states[i] == 1, lstStudents);
  }
}

void frmStudents::AddStudent() {
  if (FreeStudentNumber(ReadRoster()) == 0) {
    RosterFull();
    return;
  }
  const std::string answer = InputBox("Type the name of the student you would like to add",
                                      "Add Student", "", NameRefusal);
  if (LTrim(answer).empty()) return;
  const RosterResult result = FileAddStudent(answer);
  if (result == RosterResult::Full) RosterFull();
  if (result == RosterResult::FileError) FileTrouble();
  UpdateStudentList();
  if (result == RosterResult::Ok) SetStudentButtons(1, 0, 0, 1);
}

void frmStudents::EditStudent() {
  if (!lstStudents->HasSelection()) {
    MsgBox("You must select a student from the class roster.");
    return;
  }
  const std::string entry = lstStudents->Text();
  const RosterResult pick = RefusePickedEntry(CheckPickedEntry(entry, lstStudents->ItemData()),
                                              "This entry cannot be renamed.");
  if (pick == RosterResult::Changed) UpdateStudentList();
  if (pick != RosterResult::Ok) return;
  const std::string answer =
      InputBox("Type the new name for the following student:\n\n" + RosterEntryName(entry),
               "Edit Student", "", NameRefusal);
  const int number = RosterEntryNumber(entry);
  if (LTrim(answer).empty()) return;
  const RosterResult result = FileEditStudent(number, answer);
  if (result == RosterResult::Damaged) SayRosterChanged();
  if (result == RosterResult::FileError) FileTrouble();
  // The session records check that the logged-in student is still on the roster by name.
  if (result == RosterResult::Ok && !gStudentName.empty() && gStudentNumber == number &&
      gStudentName == RosterEntryName(entry))
    gStudentName = PadToWidth(answer, kStudentNameWidth);
  UpdateStudentList();
}

void frmStudents::DeleteStudent() {
  if (!lstStudents->HasSelection()) {
    MsgBox("You must select a student to delete from the class roster.");
    return;
  }
  const std::string entry = lstStudents->Text();
  const int place = lstStudents->ItemData();
  const int number = RosterEntryNumber(entry);
  // A damaged entry goes by its place; the records under the number it reads as go with it when
  // no other entry carries that number, and the question says so.
  const int freed = NumberFreedByRemoving(entry, place);
  const int records = freed == 0 ? 0 : CountStudentRecords(freed);
  std::string question = "Are you sure you want to delete this student";
  if (records > 0) question += " and its " + Counted(records, "session record", "session records");
  if (records < 0) question += " and its session records";
  const int answer =
      MsgBox(question + "?\n\n" + RosterEntryName(entry), vbYesNoCancel, "");
  if (answer != vbYes) {
    lstStudents->SelectNone();
    SetStudentButtons(1, 0, 0, 1);
    return;
  }
  const PickedEntry picked = CheckPickedEntry(entry, place);
  RosterResult result = picked.state;
  if (picked.state == RosterResult::Damaged) {
    // Its number stands for no one student: the entry goes on its own, by its place in the file.
    if (NumberFreedByRemoving(entry, place) != freed) {
      SayRosterChanged();
      UpdateStudentList();
      return;
    }
    if (freed != 0 && CountStudentRecords(freed) != 0 && !DeleteStudentRecords(freed, 1)) {
      MsgBox("The records under its student number could not be erased, so the entry was not "
             "deleted.");
      UpdateStudentList();
      return;
    }
    result = FileDeleteEntryAt(place, entry);
  } else if (picked.state == RosterResult::Ok) {
    // The records go first: a student whose records could not be erased stays on the roster, so
    // no records are left under a number that a new student would receive.
    if (!DeleteStudentRecords(number, 1)) {
      MsgBox("The student's records could not be erased" + Because() +
             ", so the student was not deleted.");
      UpdateStudentList();
      return;
    }
    result = FileDeleteStudent(number, 1);
  }
  if (result == RosterResult::Changed || result == RosterResult::Damaged) SayRosterChanged();
  if (result == RosterResult::FileError) FileTrouble();
  EndLoginOfDeletedStudent();
  UpdateStudentList();
}

void frmStudents::EraseAllStudents() {
  if (MsgBox("Are you sure you want to delete ALL students?", vbYesNoCancel, "") != vbYes) return;
  if (!DeleteStudentRecords(0, 2)) {
    MsgBox("The student records could not be erased" + Because() +
           ", so the students were not deleted.");
    return;
  }
  if (FileDeleteStudent(0, 2) != RosterResult::Ok) {
    FileTrouble();
    UpdateStudentList();
    return;
  }
  EndLoginOfDeletedStudent();
  lstStudents->Clear();
  SetStudentButtons(1, 0, 0, 0);
}
