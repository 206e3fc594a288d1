/*
 * Runs the single-user login. Loading shows the splash, then reads the shared roster into
 * gLoginStudents and fills the list from it, with each item's data holding its place in
 * gLoginStudents. An empty roster brings up the welcome screen and the roster editor first, and
 * the roster is then read again. Login checks the picked entry before it sets the class and
 * student globals. Skip unloads the form and leaves those globals as they were.
 */
#include "records/frmLogin.h"

#include "engine/data_file_names.h"
#include "engine/frmLogo.h"
#include "engine/site.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "records/dialog_keys.h"
#include "records/file_trouble.h"
#include "records/frmStudents.h"
#include "records/frmWelcome.h"
#include "records/login_lists.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "records/roster_file.h"

using namespace vb;

namespace {

std::string LoginRosterPath() { return DataFilePath("students.dat"); }

}  // namespace

frmLogin::frmLogin() {
  SetCaption("Student Login");
  SetClosable(false);
  SetClientSize(5700, 5010);
  QWidget* c = Client();

  lstStudents = new EntryList(c, kStudentNameWidth);
  Move(lstStudents, 1080, 240, 3495, 3900);
  // The list may grow down by (4440 - 4140) / 2 = 150 twips, which is half the gap above the
  // buttons.
  lstStudents->SetRoomBelow((4440 - (240 + 3900)) / 2.0);  // up to half way to the buttons
  SetControlFont(lstStudents, "MS Sans Serif", 9.75);

  cmdLogin = MakeButton(c, "&Login", 1320, 4440, 1215, 375);
  SetDefaultButton(cmdLogin);
  connect(cmdLogin, &QPushButton::clicked, this, [this] { cmdLogin_Click(); });

  cmdSkip = MakeButton(c, "&Skip Login", 3120, 4440, 1215, 375);
  connect(cmdSkip, &QPushButton::clicked, this, [this] { cmdSkip_Click(); });
  SetCancelButton(this, cmdSkip);

  setTabOrder(lstStudents, cmdSkip);
  setTabOrder(cmdSkip, cmdLogin);
  lstStudents->setFocus();
}

void frmLogin::Form_Load() {
  CenterForm(*this);
  frmLogo::Get().Show(vbModal);

  // ReadStudents also returns true for a roster it has just created, so a first start with no file
  // reaches the welcome screen as well.
  if (ReadStudents() && gLoginStudents.empty()) {
    frmWelcome::Get().Show(vbModal);
    frmStudents::Get().Show(vbModal);
    ReadStudents();
  }
  FillStudentList();
  ReportDamagedRoster();
}

bool frmLogin::ReadStudents() {
  gLoginStudents.clear();
  const std::string path = LoginRosterPath();
  FileStatus st = FileStatus::Ok;
  const auto records = ReadAllRecords(path, kStudentRecordLength, &st);
  // Created empty on a first start; the welcome screen and the editor then fill it.
  if (st == FileStatus::Missing && CreateIfMissing(path)) return true;
  if (st != FileStatus::Ok) {
    MsgBox(CouldNotBe("The student file", path, st == FileStatus::Missing ? "created" : "opened") +
           ".");
    return false;
  }
  // Each record becomes a padded list item, and its index here is the place that AddItem stores
  // for the later check.
  for (const auto& r : records) gLoginStudents.push_back(RosterListItem(r));
  return true;
}

void frmLogin::FillStudentList() {
  lstStudents->Clear();
  for (size_t i = 0; i < gLoginStudents.size(); ++i)
    lstStudents->AddItem(gLoginStudents[i], static_cast<int>(i));
  // With nothing preselected, Login refuses until a student is clicked.
  lstStudents->SelectNone();
}

void frmLogin::cmdLogin_Click() {
  if (!lstStudents->HasSelection()) {
    MsgBox("Be sure to select a student before clicking the LOGIN button", vbOKOnly,
           "Login Warning");
    return;
  }
  const std::string entry = lstStudents->Text();
  // Records kept under a number that is not this student's alone would go to someone else.
  const RosterResult pick = RefusePickedEntry(
      CheckPickedEntry(entry, lstStudents->ItemData()), "Nobody can log in through this entry.",
      "Ask your teacher to mend the student file: in Manage Student Names, delete the damaged "
      "entries and add those students again.");
  // Changed means the roster on disk no longer matches the list, so both are refreshed before
  // leaving.
  if (pick == RosterResult::Changed) {
    ReadStudents();
    FillStudentList();
  }
  if (pick != RosterResult::Ok) return;
  // The single-user login has no class, so every student gets the same fixed class name and
  // number.
  gClassName = "Non-Network";
  gClassNumber = 99;
  gStudentName = RosterEntryName(entry);
  gStudentNumber = RosterEntryNumber(entry);
  Unload();
}

// Skipping leaves the login globals untouched, so no student is logged in by this form.
void frmLogin::cmdSkip_Click() { Unload(); }
