/*
 * Builds the main menu form, runs the program's start-up and carries its exit. Form_Load sets the
 * data folder from the site mode and fills the captions of this form and of the splash form.
 * Depending on the site mode it then shows the splash or a login and disables the record screens,
 * and last it loads the package data and seeds the random generator. The Practice and Test buttons
 * show their menus and hide this one, while the gallery key and the Records and Help menus open
 * modal forms. The End Program button, File Exit and the close box all go through
 * mnuFileExit_Click, which tries to start the series launcher, logs each file it tried to standard
 * error, and ends the program.
 */
#include "engine/frmMainMenu.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/frmAbout.h"
#include "engine/frmDPIAlert.h"
#include "engine/frmHelp.h"
#include "engine/frmLogo.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTechSupport.h"
#include "engine/frmTestMenu.h"
#include "engine/frmViewpicGalleryImages.h"
#include "engine/package_data.h"
#include "engine/program.h"
#include "engine/session_list.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "engine/wrapped_caption.h"
#include "platform/controls.h"
#include "platform/data_files/file_io.h"
#include "platform/data_files/file_names.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {
// Key code that Form_KeyPress turns into the picture gallery; it reaches the form before the
// focused control because key preview is switched on at the end of the constructor.
constexpr int kPictureViewerKey = 200;
// Back colour shared by the form and by the Practice and Test buttons.
constexpr long kFormBack = 0xFFFFC0;
}  // namespace

frmMainMenu::frmMainMenu() {
  SetCaption("Zorvane Software Series");
  CreateMenus();
  SetBackColor(kFormBack);
  QWidget* c = Client();

  // Only indices 1 and 2 of Label1 are made, so index 0 stays null; their captions come in
  // Form_Load, which also enlarges Label1[1] to 36 points.
  Label1[2] = MakeLabel(c, "", 75, 360, 12840, 615);
  SetControlFont(Label1[2], "Times New Roman", 20, true);
  Label1[1] = MakeLabel(c, "", 0, 960, 12900, 1260);
  SetControlFont(Label1[1], "Times New Roman", 24, true);
  for (int i = 1; i <= 2; ++i) {
    SetForeColor(Label1[i], 0x000000);
    SetAlignment(Label1[i], 2);
  }

  lblProgramMenu = MakeLabel(c, "Main Menu", 0, 2520, 12975, 615);
  SetControlFont(lblProgramMenu, "Arial", 24, true);
  SetForeColor(lblProgramMenu, 0x0000FF);
  vb::SetBackColor(lblProgramMenu, 0xC0FFFF);
  SetAlignment(lblProgramMenu, 2);

  Picture1 = new PictureBox(c);
  Move(Picture1, 2640, 3720, 7575, 4215);
  Picture1->SetBackColor(0xFF9101);

  // Both mode buttons are children of Picture1, so their coordinates are relative to it, not to
  // the form.
  cmdPractice = MakeButton(Picture1, "", 600, 720, 2820, 2640);
  cmdTest = MakeButton(Picture1, "", 4200, 720, 2820, 2640);
  cmdExit = MakeButton(c, "", 11040, 8520, 1620, 1080);
  for (QPushButton* b : {cmdPractice, cmdTest}) {
    SetControlFont(b, "Arial", 24, true);
    vb::SetBackColor(b, kFormBack);
  }
  SetControlFont(cmdExit, "Arial", 12, true);
  vb::SetBackColor(cmdExit, 0xC0FFFF);
  SetWrappedCaption(cmdPractice, "Practice Mode");
  SetWrappedCaption(cmdTest, "      Test       Mode");
  SetWrappedCaption(cmdExit, " End Program");
  connect(cmdPractice, &QPushButton::clicked, this, [this] { cmdPractice_Click(); });
  connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

  SetKeyPreview(true);
}

void frmMainMenu::CreateMenus() {
  mnuFile = AddMenu("&File");
  mnuFileExit = AddMenuItem(mnuFile, "E&xit", [this] { mnuFileExit_Click(); });

  mnuRecords = AddMenu("&Records");
  // The roster and records screens are optional hooks: a click does nothing while the hook is
  // empty, and GreyOutScreensToCome disables such items as well.
  mnuRecordsStudents = AddMenuItem(mnuRecords, "Manage Student &Names", [] {
    if (gStudentScreens.rosterEditor) gStudentScreens.rosterEditor();
  });
  mnuRecordsRecords = AddMenuItem(mnuRecords, "Manage Student &Records", [] {
    if (gStudentScreens.recordsManager) gStudentScreens.recordsManager();
  });
  mnuRecords->addSeparator();
  mnuRecordsSessionSee =
      AddMenuItem(mnuRecords, "See Session Records", [this] { mnuRecordsSessionSee_Click(); });
  mnuRecords->addSeparator();
  mnuRecordsSessionClear = AddMenuItem(mnuRecords, "Clear Session Records",
                                       [this] { mnuRecordsSessionClear_Click(); });

  mnuHelp = AddMenu("&Help");
  mnuHelpContents = AddMenuItem(mnuHelp, "&Program Overview", [] { frmHelp::Get().Show(vbModal); });
  mnuHelp->addSeparator();
  mnuHelpTechSupport =
      AddMenuItem(mnuHelp, "&Technical Support", [] { frmTechSupport::Get().Show(vbModal); });
  mnuHelp->addSeparator();
  // Left blank here; Form_Load gives it a caption built from the program title.
  mnuHelpAbout = AddMenuItem(mnuHelp, "", [] { frmAbout::Get().Show(vbModal); });
}

// The screens behind these come with later work; each is enabled where its screen is wired in.
void frmMainMenu::GreyOutScreensToCome() {
  // Only disables: items already disabled by the site mode stay so, and an item whose hook is set
  // keeps the state Form_Load gave it.
  if (!gStudentScreens.rosterEditor) mnuRecordsStudents->setEnabled(false);
  if (!gStudentScreens.recordsManager) mnuRecordsRecords->setEnabled(false);
}

// The start-up sequence.
void frmMainMenu::Form_Load() {
  gLineWidth = 40;

  SetHeight(10395);
  SetWidth(13005);
  CenterForm(*this);

  // gSiteMode must already hold the site mode here, because both this folder and the switch below
  // depend on it.
  gDataPath = DataFolderFor(ProgramFolder(), gSiteMode);

  SetControlFont(Label1[1], "Times New Roman", 36, true);
  vb::SetCaption(Label1[1], kProgramTitle);
  vb::SetCaption(Label1[2], kSeriesName);

  // The splash is only captioned here; it is shown just in site mode 1, and modally, so start-up
  // waits until its button unloads it.
  frmLogo& logo = frmLogo::Get();
  vb::SetCaption(logo.lblProgramName, kProgramTitle);
  vb::SetCaption(logo.Label2[0], UCase(kSeriesName));
  vb::SetCaption(logo.Label1, kReleaseLine);

  mnuHelpAbout->setText(QString::fromStdString("&About Zorvane " + kProgramTitle));

  // Modes 1 and 3 disable both student-record items, and modes 2 and 3 ask for a login; any other
  // value skips splash and login alike and leaves the edition caption empty.
  switch (gSiteMode) {
    case 1:
      mnuRecordsRecords->setEnabled(false);
      mnuRecordsStudents->setEnabled(false);
      vb::SetCaption(logo.lblVersion, "Standard Edition");
      logo.Show(vbModal);
      break;
    case 2:
      vb::SetCaption(logo.lblVersion, "Single User Version");
      ShowLogin();
      break;
    case 3:
      mnuRecordsRecords->setEnabled(false);
      mnuRecordsStudents->setEnabled(false);
      vb::SetCaption(logo.lblVersion, "Network Recordkeeping Edition");
      ShowLogin();
      break;
    default:
      break;
  }
  GreyOutScreensToCome();

  // Package data and the random seed come last, after the splash or login has been dealt with.
  InitPackageData();
  Randomize();
}

void frmMainMenu::Form_Activate() {
  // gDpiChecked is global, so the check runs once per run and every later activation returns at
  // once.
  if (gDpiChecked) return;
  gScreenDpi = GetScreenDpi();
  DetectWindowsVersion();
  // Checked before the warning shows: closing it activates the main menu again.
  gDpiChecked = true;
  if (DpiNeedsWarning(gScreenDpi)) frmDPIAlert::Get().Show(vbModal);
}

// Closing the window leaves the program the way "Exit" does.
void frmMainMenu::Form_QueryUnload(int& cancel, int mode) {
  // Only the close box is redirected, and other unload causes go ahead unchanged; setting cancel
  // keeps the form loaded, and the exit path then ends the program itself.
  if (mode != vbFormControlMenu) return;
  cancel = 1;
  mnuFileExit_Click();
}

void frmMainMenu::Form_KeyPress(int& keyAscii) {
  if (keyAscii != kPictureViewerKey) return;
  // Zeroing the key swallows it, so the focused control never receives it.
  keyAscii = 0;
  frmViewpicGalleryImages::Get().Show(vbModal);
}

void frmMainMenu::cmdPractice_Click() {
  // The practice menu is shown before this form hides; its own return path shows this form again.
  frmPracticeMenu::Get().Show();
  Hide();
}

void frmMainMenu::cmdTest_Click() {
  frmTestMenu::Get().Show();
  Hide();
}

void frmMainMenu::cmdExit_Click() { mnuFileExit_Click(); }

void frmMainMenu::mnuFileExit_Click() {
  // The launcher is looked for in the folder above the program folder, and the program ends
  // whether it started or not; failures are only logged.
  StartSeriesLauncher(ProgramFolder() + "../ZorvaneMenu.exe");
  EndProgram(0);
}

void frmMainMenu::mnuRecordsSessionSee_Click() {
  frmSessionResults& results = frmSessionResults::Get();
  results.SetCaption(kProgramTitle);
  results.Show(vbModal);
}

void frmMainMenu::mnuRecordsSessionClear_Click() {
  // There are three buttons, but only Yes clears; No and Cancel both leave the records as they
  // are.
  const int answer = MsgBox("Are you sure you want to clear this session's records?", vbYesNoCancel,
                            std::string("Clear Session Records"));
  if (answer == vbYes) ClearSessionRecords();
}

std::string DataFolderFor(const std::string& programFolder, int siteMode) {
  // Example: "/apps/x/" stays "/apps/x/" in modes 1 and 2 and becomes "/apps/x/../" in mode 3; the
  // result is not normalised.
  return siteMode == 3 ? programFolder + "../" : programFolder;
}

// 96 gives no warning and 120 does; the unreadable value -1 never triggers it.
bool DpiNeedsWarning(long dpi) { return dpi > 100; }

namespace {

// Returns the text after the last '/': "a/b/run" gives "run", a path with no slash comes back
// whole, and one ending in '/' gives an empty string.
std::string LastName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<LauncherTry> TrySeriesLauncher(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The folder keeps its trailing slash, and a bare name is looked for in "./".
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string name = LastName(path);
  // In the network mode this folder is shared: a file that anyone could have put there is passed
  // over, so that it stops neither the launcher nor the exit, and the very file checked is started.
  char* real = ::realpath(folder.c_str(), nullptr);
  // A folder that cannot be resolved yields no tries at all, so StartSeriesLauncher prints nothing
  // and returns false.
  if (real == nullptr) return {};
  // The separator is added unless the resolved folder is the root "/", where real[1] is the
  // terminator, so "//" never appears.
  const std::string where = std::string(real) + (real[1] ? "/" : "");
  std::free(real);
  std::vector<LauncherTry> tried;
  std::string started;
  // Every spelling gets one entry, even after a start, so the caller can report on each file.
  for (const std::string& spelling : Spellings(where, name)) {
    LauncherTry t;
    t.file = where + spelling;
    const ProgramFile launcher = ProgramFile::Open(t.file);
    // Safety is tested before the already-started case, so an unsafe file found after a start is
    // still reported as Unsafe, not AnotherStarted.
    if (!launcher.Safe()) {
      t.outcome = LauncherTry::Outcome::Unsafe;
      t.fault = launcher.Fault();
    } else if (!started.empty()) {
      t.outcome = LauncherTry::Outcome::AnotherStarted;
      t.started = started;
    } else if (!StartDetached(launcher, &t.error)) {
      t.outcome = LauncherTry::Outcome::StartFailed;
    } else {
      t.outcome = LauncherTry::Outcome::Started;
      started = t.file;
    }
    tried.push_back(std::move(t));
  }
  return tried;
}

std::string LauncherLine(const LauncherTry& tried, const std::string& path) {
  const std::string head = kProgramTitle + ": the series launcher " + tried.file;
  switch (tried.outcome) {
    case LauncherTry::Outcome::Started:
      // The launcher of the requested name, once started, needs no line; a launcher of another
      // spelling is named in its line.
      return LastName(tried.file) == LastName(path) ? "" : head + " is started";
    case LauncherTry::Outcome::Unsafe:
      // The fault lies with the file itself, or further on, with a link's target.
      return head + " is passed over: " +
             DescribeFault(tried.fault, tried.fault.at == tried.file ? "it" : tried.fault.at);
    case LauncherTry::Outcome::AnotherStarted:
      return head + " is passed over: another spelling of its name, " + tried.started +
             ", is started";
    case LauncherTry::Outcome::StartFailed: {
      std::string cause = SystemReason(tried.error);
      // The file itself is open, so what is missing is something it needs to run.
      if (tried.error == ENOENT)
        cause += " (a program it needs, such as its interpreter, is missing)";
      return head + " could not be started: " + cause;
    }
  }
  // Reached only for a value outside the four outcomes, and it yields no line.
  return "";
}

bool StartSeriesLauncher(const std::string& path) {
  bool started = false;
  for (const LauncherTry& tried : TrySeriesLauncher(path)) {
    // started stays true once set, and the loop goes on so that every try still gets its line.
    started = started || tried.outcome == LauncherTry::Outcome::Started;
    // Empty lines, such as the one for the requested launcher started, are not printed.
    if (const std::string line = LauncherLine(tried, path); !line.empty())
      std::fprintf(stderr, "%s\n", line.c_str());
  }
  return started;
}
