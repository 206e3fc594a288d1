#include "records/frmStudents.h"

#include <algorithm>
#include <optional>

#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "records/dialog_keys.h"
#include "records/entry_check.h"
#include "records/erase_records.h"
#include "records/file_trouble.h"
#include "records/login_state.h"
#include "records/records_file.h"
#include "records/roster_fields.h"

using namespace vb;

namespace {

// Buttons keep the system's face colour, not the form's.
constexpr long kButtonFace = 0x8000000FL;

void FileTrouble() {
  MsgBox(CouldNotBe("The student file", RosterPath(), "changed") +
         ", so this change was not saved.");
}

// How a refusal names a character that quoted would show as nothing, as a mark on the quote or as
// whatever the font happens to draw for it: by its code. "" for one that shows as itself.
QString CharacterByCode(char32_t code) {
  const QString hex = QStringLiteral("U+") +
                      QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'));
  switch (QChar::category(code)) {
    case QChar::Other_Control:
      if (code == U'\t') return QStringLiteral("a tab");
      if (code == U'\n' || code == U'\r') return QStringLiteral("a line break");
      return QStringLiteral("the control character ") + hex;
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return QStringLiteral("a line break");
    case QChar::Separator_Space:
      return QStringLiteral("the space character ") + hex;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return QStringLiteral("the combining mark ") + hex;
    case QChar::Other_Format:
      return QStringLiteral("the invisible character ") + hex;
    case QChar::Other_PrivateUse:
      return QStringLiteral("the private-use character ") + hex;
    case QChar::Other_NotAssigned:
      return QStringLiteral("the unassigned character ") + hex;
    default:
      return {};
  }
}

// A private-use or unassigned character: it shows where a font has a picture for it, so it is
// not one nobody could see.
bool ShownWhereAFontHasIt(char32_t code) {
  const auto category = QChar::category(code);
  return category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned;
}

// A name that looks blank: nothing but blanks, no-break spaces and soft hyphens (Windows-1252).
bool LooksBlank(const std::string& name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c == ' ' || c == '\xA0' || c == '\xAD'; });
}

// The roster holds names as 21 characters of Windows-1252 without control characters, stored as
// typed. What it refuses would be stored changed ("?" for a character Windows-1252 lacks, a long
// name cut) or as damage (a control character), so that two students could end up alike; and a
// character Windows-1252 lacks that nobody could see is named apart, by its code, so the user can
// find it. A soft hyphen or a no-break space, which the file holds, is stored as typed.
// `name` is composed (NFC) already.
QString NameRefusal(const QString& name) {
  QStringList lackingShown, lackingByCode, unseen;
  for (const char32_t code : name.toUcs4()) {
    const QString ch = QString::fromUcs4(&code, 1);
    const bool storable = Cp1252ToQString(QStringToCp1252(ch)) == ch;
    const bool control = QChar::category(code) == QChar::Other_Control;
    const QString byCode = CharacterByCode(code);
    QStringList* list = nullptr;
    if (control || (!storable && !byCode.isEmpty() && !ShownWhereAFontHasIt(code)))
      list = &unseen;
    else if (!storable)
      list = byCode.isEmpty() ? &lackingShown : &lackingByCode;
    const QString named = byCode.isEmpty() ? ch : byCode;
    if (list && !list->contains(named)) *list << named;
  }
  // "Ł Ż", and a character named by its code apart: "Ł Ż, the private-use character U+E000".
  QStringList lacking = lackingByCode;
  if (!lackingShown.isEmpty()) lacking.prepend(lackingShown.join(QStringLiteral(" ")));
  const auto length = static_cast<int>(RTrim(QStringToCp1252(name)).size());
  if (lacking.isEmpty() && unseen.isEmpty() && length <= kStudentNameWidth) return {};
  QString text = QStringLiteral("The name cannot be stored as you typed it:");
  if (!lacking.isEmpty())
    text += QStringLiteral("\n- the student file cannot hold %1, which would be stored as \"?\"")
                .arg(lacking.join(QStringLiteral(", ")));
  if (!unseen.isEmpty())
    text += QStringLiteral("\n- the student file cannot hold %1 in a name")
                .arg(unseen.join(QStringLiteral(", ")));
  if (length > kStudentNameWidth)
    text += QStringLiteral("\n- the student file keeps the first %1 characters of a name, and this "
                           "one has %2")
                .arg(kStudentNameWidth)
                .arg(length);
  return text + QStringLiteral("\n\nPlease change the name, or click Cancel.");
}

// Asks for a name in an input box that refuses what the student file cannot hold. The name is
// composed first: "e" followed by a combining accent, as some input methods and pasted text give
// it, is the "\u00e9" the file holds. "" after Cancel.
std::string AskName(const std::string& prompt, const std::string& title) {
  QString composed;
  const std::string typed =
      InputBox(prompt, title, "", [&composed](const QString& text) {
        composed = text.normalized(QString::NormalizationForm_C);
        return NameRefusal(composed);
      });
  // The box closes only on a text its check has just passed, so `composed` is that text.
  return typed.empty() ? "" : QStringToCp1252(composed);
}

// A student logged in whose number has left the roster is logged out, so that a student given the
// number later does not receive their session records.
void EndLoginOfDeletedStudent(const std::vector<std::string>& roster) {
  if (!gStudentName.empty() && !CarriesNumber(roster, gStudentNumber)) EndLogin();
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
  lstStudents->SetRoomBelow((3480 - (360 + 2490)) / 2.0);  // up to half way to the buttons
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
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto records = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) MsgBox(CouldNotBe("The student file", RosterPath(), "read") + ".");
  ShowRoster(records);
}

void frmStudents::UpdateStudentListQuietly() { ShowRoster(ReadRoster()); }

void frmStudents::ShowRoster(const std::vector<std::string>& records) {
  lstStudents->Clear();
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
  // Said before a name is typed in vain.
  vb::FileStatus st = vb::FileStatus::Ok;
  const auto roster = ReadRoster(&st);
  if (st != vb::FileStatus::Ok) {
    MsgBox(CouldNotBe("The student file", RosterPath(), "read") + ", so no student can be added.");
    return;
  }
  if (const NewStudentNumber n = NumberForNewStudent(roster); n.number == 0) {
    MsgBox(n.why);
    return;
  }
  const std::string answer =
      AskName("Type the name of the student you would like to add", "Add Student");
  if (LooksBlank(answer)) return;
  std::string why;
  const RosterResult result = FileAddStudent(answer, &why);
  if (result == RosterResult::Full) MsgBox(why);
  if (result == RosterResult::FileError) FileTrouble();
  if (result != RosterResult::Ok) {
    UpdateStudentListQuietly();
    return;
  }
  UpdateStudentList();
  SetStudentButtons(1, 0, 0, 1);
}

void frmStudents::EditStudent() {
  if (!lstStudents->HasSelection()) {
    MsgBox("You must select a student from the class roster.");
    return;
  }
  const std::string entry = lstStudents->Text();
  const RosterResult pick = RefusePickedEntry(CheckPickedEntry(entry, lstStudents->ItemData()),
                                              "This entry cannot be renamed.");
  if (pick == RosterResult::Changed) UpdateStudentListQuietly();
  if (pick != RosterResult::Ok) return;
  const std::string answer =
      AskName("Type the new name for the following student:\n\n" + RosterEntryName(entry),
              "Edit Student");
  const int number = RosterEntryNumber(entry);
  if (LooksBlank(answer)) return;
  const RosterResult result = FileEditStudent(number, answer);
  if (result == RosterResult::Damaged) SayRosterChanged();
  if (result == RosterResult::FileError) FileTrouble();
  // The session records check that the logged-in student is still on the roster by name.
  if (result == RosterResult::Ok && !gStudentName.empty() && gStudentNumber == number &&
      gStudentName == RosterEntryName(entry))
    gStudentName = PadToWidth(answer, kStudentNameWidth);
  if (result == RosterResult::Ok)
    UpdateStudentList();
  else
    UpdateStudentListQuietly();
}

void frmStudents::DeleteStudent() {
  if (!lstStudents->HasSelection()) {
    MsgBox("You must select a student to delete from the class roster.");
    return;
  }
  const std::string entry = lstStudents->Text();
  const int place = lstStudents->ItemData();
  // A usable entry goes through its number, with its records. A damaged entry goes by its place,
  // and the records under the number it reads as go with it when no other entry reads as that
  // number; the question then says how many.
  const auto roster = ReadRoster();
  const PickedEntry picked = CheckPickedEntry(roster, entry, place);
  if (picked.state == RosterResult::Changed) {
    SayRosterChanged();
    UpdateStudentListQuietly();
    return;
  }
  const int number = NumberOfEntryAt(roster, static_cast<size_t>(place));
  const bool damaged = picked.state != RosterResult::Ok;
  // What the erase will take, counted by the rule the erase goes by.
  const std::optional<ErasedRecords> taken =
      number != 0 ? RecordsErasedWith(number) : std::optional(ErasedRecords{});
  std::string question =
      "Are you sure you want to delete this student?\n\n" + RosterEntryName(entry);
  if (damaged && taken && taken->records > 0)
    question += "\n\nThis student's " +
                Plural(taken->records, "session record", "session records") +
                " will be erased too.";
  if (damaged && !taken) question += "\n\nThis student's session records will be erased too.";
  if (taken && taken->kept > 0) question += "\n\n" + KeptRecordsNote(*taken);
  if (MsgBox(question, vbYesNoCancel, "") != vbYes) {
    lstStudents->SelectNone();
    SetStudentButtons(1, 0, 0, 1);
    return;
  }
  // The roster is judged again under its lock as the entry goes: the records erased are those of
  // the number the question was about, and only while the entry still stands for it.
  std::vector<std::string> left;
  const RosterResult result =
      FileDeleteEntryAt(place, entry, number, !damaged || !taken || taken->records != 0, &left);
  if (result == RosterResult::RecordsKept)
    MsgBox(CouldNotBe("The student's records in the records file", RecordsPath(), "erased") +
           ", so the student was not deleted.");
  if (result == RosterResult::RecordsErased)
    MsgBox("The student's session records were erased, but " +
           CouldNotBe("the student file", RosterPath(), "changed") +
           ", so the student is still in it.");
  if (result == RosterResult::Changed) SayRosterChanged();
  if (result == RosterResult::FileError) FileTrouble();
  if (result != RosterResult::Ok) {
    UpdateStudentListQuietly();
    return;
  }
  EndLoginOfDeletedStudent(left);
  ShowRoster(left);
}

void frmStudents::EraseAllStudents() {
  if (MsgBox("Are you sure you want to delete ALL students?", vbYesNoCancel, "") != vbYes) return;
  const RosterResult result = FileDeleteEveryone();
  if (result == RosterResult::RecordsKept)
    MsgBox(CouldNotBe("The student records in the records file", RecordsPath(), "erased") +
           ", so the students were not deleted.");
  if (result == RosterResult::RecordsErased)
    MsgBox("The session records of all students were erased, but " +
           CouldNotBe("the student file", RosterPath(), "changed") +
           ", so the students are still in it.");
  if (result == RosterResult::FileError) FileTrouble();
  if (result != RosterResult::Ok) {
    UpdateStudentListQuietly();
    return;
  }
  EndLoginOfDeletedStudent({});
  lstStudents->Clear();
  SetStudentButtons(1, 0, 0, 0);
}
