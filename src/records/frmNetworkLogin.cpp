/*
 * Runs the network login. Loading shows the splash, then fills the class list from classes.dat.
 * Clicking a class keeps its entry and place and loads that class's students into gLoginStudents.
 * Login checks that both picked entries are usable before it sets the login globals. When the
 * student's password field is not empty, or has no value, Login shows the password prompt modally
 * and logs in only on a match. Skip, and a prompt left without a match, both call EndLogin.
 */
#include "records/frmNetworkLogin.h"

#include "display/routines.h"
#include "engine/data_file_names.h"
#include "engine/frmLogo.h"
#include "engine/site.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "records/dialog_keys.h"
#include "records/frmPassword.h"
#include "records/login_lists.h"
#include "records/login_state.h"
#include "records/network_lists.h"
#include "records/roster_fields.h"

using namespace vb;

frmNetworkLogin::frmNetworkLogin() {
  SetCaption("CORRASTEL (tm) - LOGIN");
  SetClosable(false);
  SetClientSize(8325, 5655);
  QWidget* c = Client();

  Label3 = MakeLabel(c, "CLASSES", 960, 120, 2415, 255);
  SetAlignment(Label3, 2);
  SetControlFont(Label3, "MS Sans Serif", 9.75, true);

  lstClasses = new EntryList(c, kClassNameWidth);
  Move(lstClasses, 480, 480, 3495, 3660);
  // Both lists may grow down by (4320 - 4140) / 2 = 90 twips, which is half the gap above the hint
  // labels.
  lstClasses->SetRoomBelow((4320 - (480 + 3660)) / 2.0);  // up to half way to the label
  vb::SetBackColor(lstClasses, 0xFFFFFF);
  SetControlFont(lstClasses, "MS Sans Serif", 9.75);
  lstClasses->Click = [this] { lstClasses_Click(); };

  Label4 = MakeLabel(c, "STUDENTS", 5160, 120, 2055, 255);
  SetAlignment(Label4, 2);
  SetControlFont(Label4, "MS Sans Serif", 9.75, true);

  lstStudents = new EntryList(c, kStudentNameWidth);
  Move(lstStudents, 4320, 480, 3495, 3660);
  lstStudents->SetRoomBelow((4320 - (480 + 3660)) / 2.0);
  vb::SetBackColor(lstStudents, 0xFFFFFF);
  SetControlFont(lstStudents, "MS Sans Serif", 9.75);

  Label1 = MakeLabel(c, "First Select Your Class From The List Above", 960, 4320, 2295, 495);
  SetAlignment(Label1, 2);
  vb::SetBackColor(Label1, 0xFFFF80);
  SetControlFont(Label1, "MS Sans Serif", 8.25);

  Label2 = MakeLabel(c, "Then Select Your Name in the Student List Above", 4800, 4320, 2535, 495);
  SetAlignment(Label2, 2);
  vb::SetBackColor(Label2, 0x80FFFF);
  SetControlFont(Label2, "MS Sans Serif", 8.25);

  cmdLogin = MakeButton(c, "&Login", 2640, 5040, 1335, 375);
  SetDefaultButton(cmdLogin);
  connect(cmdLogin, &QPushButton::clicked, this, [this] { cmdLogin_Click(); });

  cmdSkip = MakeButton(c, "&Skip Login", 4320, 5040, 1335, 375);
  connect(cmdSkip, &QPushButton::clicked, this, [this] { cmdSkip_Click(); });
  SetCancelButton(this, cmdSkip);

  // Tab runs from students to Login, Skip and then classes, and focus starts on the student list.
  setTabOrder(lstStudents, cmdLogin);
  setTabOrder(cmdLogin, cmdSkip);
  setTabOrder(cmdSkip, lstClasses);
  lstStudents->setFocus();
}

void frmNetworkLogin::Form_Load() {
  CenterForm(*this);
  frmLogo::Get().Show(vbModal);
  ReadClasses();
  FillClassList();
}

// The class globals are cleared first, so a class stays unset until one is clicked.
void frmNetworkLogin::ReadClasses() {
  gClassName.clear();
  gClassNumber = 0;
  gLoginClasses = ReadClassList();
}

void frmNetworkLogin::FillClassList() {
  lstClasses->Clear();
  for (size_t i = 0; i < gLoginClasses.size(); ++i)
    lstClasses->AddItem(gLoginClasses[i], static_cast<int>(i));
}

// The student globals are cleared before the list for class cid replaces gLoginStudents.
void frmNetworkLogin::ReadStudents(int cid) {
  gStudentName.clear();
  gStudentNumber = 0;
  gLoginStudents = ReadClassStudents(cid);
}

void frmNetworkLogin::FillStudentList() {
  lstStudents->Clear();
  for (size_t i = 0; i < gLoginStudents.size(); ++i)
    lstStudents->AddItem(gLoginStudents[i], static_cast<int>(i));
}

// mClassPlace is kept for EntriesUsable, which checks the class at that place in gLoginClasses.
void frmNetworkLogin::lstClasses_Click() {
  mClassEntry = lstClasses->Text();
  mClassPlace = lstClasses->ItemData();
  gClassNumber = ClassEntryNumber(mClassEntry);
  ReadStudents(gClassNumber);
  FillStudentList();
}

void frmNetworkLogin::cmdLogin_Click() {
  const std::string entry = lstStudents->Text();
  // A blank entry text means no student has been picked yet, for example when no class has been
  // chosen.
  if (Trim(entry).empty()) {
    MsgBox("You must first select a class and then\nselect your name");
    return;
  }
  if (!EntriesUsable()) return;
  gClassName = ClassEntryName(mClassEntry);
  gClassNumber = ClassEntryNumber(mClassEntry);
  gStudentName = RosterEntryName(entry);
  gStudentNumber = NetworkEntryNumber(entry);
  // The stored password is unscrambled into an optional value, which is empty when the field is
  // damaged.
  gStudentPassword = UnscrambleText(NetworkEntryPasswordField(entry));

  // A damaged password field (no value) still asks: nothing typed can match it.
  const bool needsPassword = !gStudentPassword || !gStudentPassword->empty();
  // A student without a password is accepted at once, without the prompt.
  bool accepted = true;
  if (needsPassword) {
    // The flag is reset first, because frmPassword sets it only on a match, and a stale true from
    // an earlier showing would let anyone in.
    gPasswordAccepted = false;
    frmPassword::Get().Show(vbModal);
    accepted = gPasswordAccepted;
  }
  // The password is dropped once the prompt has closed, whether or not it matched.
  ForgetStudentPassword();
  if (!accepted) {
    // The prompt was left without a password: nobody is logged in, the login stays.
    EndLogin();
    return;
  }
  Unload();
}

bool frmNetworkLogin::EntriesUsable() {
  // Records kept under a number that is not this class's or student's alone would go to others.
  const struct {
    std::string problem, file, list;
  } checks[] = {
      {CheckClassEntries(gLoginClasses).Problem(static_cast<size_t>(mClassPlace), "class number"),
       "classes.dat", "class list"},
      {CheckStudentEntries(gLoginStudents)
           .Problem(static_cast<size_t>(lstStudents->ItemData()), "student number"),
       "students.dat", "student list"},
  };
  // The class is checked before the student, and only the first problem found is reported, so one
  // message names one file.
  for (const auto& c : checks) {
    if (c.problem.empty()) continue;
    MsgBox("In the " + c.list + "\r" + DataFilePath(c.file, MadeBy::SchoolOnly) + "\r" +
               c.problem +
               ".\r\rNobody can log in through this entry. " + kMendNetworkLists,
           vbExclamation);
    return false;
  }
  return true;
}

// EndLogin clears any login that the class and student clicks had begun to set up.
void frmNetworkLogin::cmdSkip_Click() {
  EndLogin();
  Unload();
}
