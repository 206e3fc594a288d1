#pragma once

// The main menu, the program's start form: its load handler is the start-up sequence.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/picturebox.h"
#include "platform/process.h"

// The screen's logical dots per inch, read on the main menu's first activation (-1 unreadable).
inline long gScreenDpi = 0;
inline bool gDpiChecked = false;

class frmMainMenu : public vb::FormOf<frmMainMenu> {
  Q_OBJECT
 public:
  frmMainMenu();

  QPushButton* cmdPractice;
  QPushButton* cmdTest;
  QPushButton* cmdExit;
  std::array<QLabel*, 3> Label1{};  // 1..2
  QLabel* lblProgramMenu;
  vb::PictureBox* Picture1;

  QMenu* mnuFile;
  QAction* mnuFileExit;
  QMenu* mnuRecords;
  QAction* mnuRecordsStudents;
  QAction* mnuRecordsRecords;
  QAction* mnuRecordsSessionSee;
  QAction* mnuRecordsSessionClear;
  QMenu* mnuHelp;
  QAction* mnuHelpContents;
  QAction* mnuHelpTechSupport;
  QAction* mnuHelpAbout;

  void cmdPractice_Click();
  void cmdTest_Click();
  void cmdExit_Click();
  void mnuFileExit_Click();
  void mnuRecordsSessionSee_Click();
  void mnuRecordsSessionClear_Click();
  void Form_KeyPress(int& keyAscii) override;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int mode) override;

 private:
  void CreateMenus();
  void GreyOutScreensToCome();
};

// The data folder for a program folder (ending in "/") and a record-keeping mode: the program's
// folder, and in the network mode the folder above it.
std::string DataFolderFor(const std::string& programFolder, int siteMode);

// A screen of more than 100 dots per inch gets the DPI warning.
bool DpiNeedsWarning(long dpi);

// What became of one file of the series launcher's name at exit.
struct LauncherTry {
  enum class Outcome {
    Started,
    Unsafe,          // passed over: `fault` says why
    AnotherStarted,  // passed over: a sound file of another spelling, `started`, was started
    StartFailed,     // sound, but the system refused to start it: `error`
  };
  std::string file;
  Outcome outcome = Outcome::Started;
  vb::ProgramFault fault;
  std::string started;
  int error = 0;
};

// Starts the series launcher when `path` names one that is safe to start: of the files whose names
// match without regard to case, the first that passes the checks (vb::ProgramFile) and starts, the
// name as given before the others in byte order. Returns what became of each file, in that order.
std::vector<LauncherTry> TrySeriesLauncher(const std::string& path);

// The line on the standard error stream for one file tried ("" for the launcher of the name as
// given, started): a file of another spelling started is named, and each file passed over or
// refused by the system says why.
std::string LauncherLine(const LauncherTry& tried, const std::string& path);

// TrySeriesLauncher, with a line on the standard error stream for each file that needs one.
// Nothing shows on the screen, so no file in the shared folder holds up the exit. True when one
// was started.
bool StartSeriesLauncher(const std::string& path);
