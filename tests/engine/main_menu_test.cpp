/*
 * Tests start-up, the main menu frmMainMenu, and StartSeriesLauncher, which decides whether to
 * start a program of a given name and says why when it does not. Menu tests load the menu through
 * LoadMainMenu, whose scripted user answers the modal splash screen. The fixture's TearDown
 * unloads the menu, restores gSiteMode to 1 and clears the session records. Death tests run the
 * whole program in a child process and expect exit code 0. Launcher tests build temporary folders
 * holding files with chosen modes, owners and spellings of the name, capture stderr, and compare
 * it with the expected lines. A named pipe reports which program actually ran.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "display/lesson_panel.h"
#include "display/routines.h"
#include "engine/data_file_names.h"
#include "engine/frmAbout.h"
#include "engine/frmDPIAlert.h"
#include "engine/frmHelp.h"
#include "engine/frmLogo.h"
#include "engine/frmMainMenu.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTechSupport.h"
#include "engine/frmViewpicGalleryImages.h"
#include "engine/package_data.h"
#include "engine/session_list.h"
#include "engine/settings.h"
#include "engine/site.h"
#include "engine/startup.h"
#include "platform/controls.h"
#include "platform/data_files/file_names.h"
#include "support/scripted_user.h"
#include "support/started_program.h"

using namespace testing_support;

namespace {

// Loads the main menu in a record-keeping mode, answering the splash screen that start-up shows.
frmMainMenu& LoadMainMenu(int siteMode, std::string* versionShown = nullptr) {
  // Must be set before the menu is first loaded, since the splash text and the data path checked
  // later depend on it.
  gSiteMode = siteMode;
  ScriptedUser user;
  user.Then("read the splash screen", [versionShown] {
    if (!frmLogo::Loaded() || QApplication::activeModalWidget() != &frmLogo::Get()) return false;
    // Read while the splash is up, before the click closes it.
    if (versionShown) *versionShown = vb::CaptionOf(frmLogo::Get().lblVersion);
    return true;
  });
  user.ClickInModal("Click to Continue");
  // Started before Get() because Get() does not return until the modal splash is answered;
  // afterwards the user's steps are all done.
  user.Start();
  frmMainMenu& menu = frmMainMenu::Get();
  EXPECT_TRUE(user.Finished());
  return menu;
}

class MainMenu : public ::testing::Test {
 protected:
  void TearDown() override {
    frmMainMenu::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Tests load the menu in modes 1, 2 and 3, so mode 1 is put back for the next test.
    gSiteMode = 1;
    ClearSessionRecords();
  }
};

// The whole program from its start: the splash, then the main menu, then `leave`.
void RunProgramAndLeave(std::function<void(frmMainMenu&)> leave) {
  ScriptedUser user;
  user.ClickInModal("Click to Continue");
  user.Then("wait for the main menu", [leave] {
    if (!frmMainMenu::Loaded() || !frmMainMenu::Get().isVisible()) return false;
    // An active modal widget means the splash may still be up; leave only acts on the bare main
    // menu.
    if (QApplication::activeModalWidget()) return false;
    leave(frmMainMenu::Get());
    return true;
  });
  // Still running after the exit means the exit failed: give up soon rather than hang.
  user.Then("the program has ended", [] { return false; });
  user.patienceMs = 2000;
  user.Start();
  // The exit path is expected to end the process from inside the event loop.
  RunProgram(*qApp);
  // Exit code 9 makes EXPECT_EXIT fail if RunProgram ever returns. _Exit skips atexit handlers and
  // static destructors, so nothing there can change the code.
  std::_Exit(9);  // the event loop must never come back
}

}  // namespace

TEST(MainMenuDeathTest, EndProgramButtonEndsTheProgram) {
  // EXPECT_EXIT runs the statement in a child process; the empty pattern accepts any stderr
  // output.
  EXPECT_EXIT(RunProgramAndLeave([](frmMainMenu& m) { PostClick(m.cmdExit); }),
              ::testing::ExitedWithCode(0), "");
}

TEST(MainMenuDeathTest, FileExitEndsTheProgram) {
  EXPECT_EXIT(RunProgramAndLeave([](frmMainMenu& m) { PostTrigger(m.mnuFileExit); }),
              ::testing::ExitedWithCode(0), "");
}

TEST(MainMenuDeathTest, TheCloseBoxTakesTheExitPath) {
  EXPECT_EXIT(RunProgramAndLeave([](frmMainMenu& m) { m.close(); }), ::testing::ExitedWithCode(0),
              "");
}

TEST_F(MainMenu, StartsUpInModeOneThroughTheSplashScreen) {
  std::string version;
  frmMainMenu& m = LoadMainMenu(1, &version);
  EXPECT_EQ(version, "Standard Edition");
  EXPECT_FALSE(frmLogo::Loaded());
  EXPECT_EQ(gLineWidth, 40);
  EXPECT_EQ(gDataPath, ProgramFolder());
  EXPECT_EQ(gMaxTestProblems, 27);
  EXPECT_DOUBLE_EQ(m.Width(), 13005);
  EXPECT_DOUBLE_EQ(m.Height(), 10395);
  EXPECT_EQ(m.windowTitle(), "Zorvane Software Series");
  EXPECT_EQ(vb::CaptionOf(m.Label1[1]), "Lumareth");
  EXPECT_EQ(m.Label1[1]->font().pointSize(), 36);
  EXPECT_EQ(vb::CaptionOf(m.Label1[2]), "Tamberlin Series");
  EXPECT_EQ(vb::CaptionOf(m.lblProgramMenu), "Main Menu");
  EXPECT_EQ(m.mnuHelpAbout->text(), "&About Zorvane Lumareth");
  EXPECT_EQ(vb::BackColorOf(m.Client()), 0xFFFFC0);
  EXPECT_EQ(m.cmdPractice->parentWidget(), m.Picture1);
  EXPECT_EQ(m.cmdTest->parentWidget(), m.Picture1);

  // No roster in this mode; the session list works in every mode.
  EXPECT_FALSE(m.mnuRecordsStudents->isEnabled());
  EXPECT_FALSE(m.mnuRecordsRecords->isEnabled());
  EXPECT_TRUE(m.mnuRecordsSessionClear->isEnabled());
  EXPECT_TRUE(m.mnuFileExit->isEnabled());
}

TEST_F(MainMenu, NetworkModeFindsItsDataOneFolderUp) {
  std::string version;
  frmMainMenu& m = LoadMainMenu(3, &version);
  EXPECT_EQ(version, "Network Recordkeeping Edition");
  EXPECT_EQ(gDataPath, ProgramFolder() + "../");
  // Neither roster item is enabled in mode 3 either.
  EXPECT_FALSE(m.mnuRecordsStudents->isEnabled());
  EXPECT_FALSE(m.mnuRecordsRecords->isEnabled());

  // DataFolderFor adds "../" in mode 3 only; modes 1 and 2 return the folder unchanged.
  EXPECT_EQ(DataFolderFor("/opt/zorvane/lumareth/", 3), "/opt/zorvane/lumareth/../");
  EXPECT_EQ(DataFolderFor("/opt/zorvane/lumareth/", 2), "/opt/zorvane/lumareth/");
  EXPECT_EQ(DataFolderFor("/opt/zorvane/lumareth/", 1), "/opt/zorvane/lumareth/");
}

TEST_F(MainMenu, SingleUserModeNamesItsEdition) {
  std::string version;
  LoadMainMenu(2, &version);
  EXPECT_EQ(version, "Single User Version");
  EXPECT_EQ(gDataPath, ProgramFolder());
}

TEST_F(MainMenu, ClearSessionRecordsActsOnlyOnYes) {
  frmMainMenu& m = LoadMainMenu(1);
  const std::vector<std::string> two = {"K7000011012599020050040010", "K7000011012598000030020005"};
  // The records are restored before each button, so only the Yes pass can empty them. No and
  // Cancel must leave both the list and its count alone.
  for (const char* button : {"No", "Cancel", "Yes"}) {
    gSessionRecords = two;
    gSessionRecordCount = 2;
    std::string title, text;
    ScriptedUser user;
    user.Then("read the question", [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return false;
      title = box->windowTitle().toStdString();
      return true;
    });
    user.ClickInModal(button);
    user.Start();
    // Blocks inside the message box until the scripted user presses the button.
    m.mnuRecordsSessionClear->trigger();
    EXPECT_EQ(title, "Clear Session Records");
    if (std::string(button) == "Yes") {
      EXPECT_TRUE(gSessionRecords.empty());
      EXPECT_EQ(gSessionRecordCount, 0);
    } else {
      EXPECT_EQ(gSessionRecords, two) << button;
      EXPECT_EQ(gSessionRecordCount, 2) << button;
    }
  }
}

TEST_F(MainMenu, KeyTwoHundredOpensThePictureViewerAndOthersPass) {
  frmMainMenu& m = LoadMainMenu(1);
  // Only 200 is expected to act. 199 and 201 check both sides of it, and 65 and 13 check ordinary
  // keys.
  for (int key : {200, 65, 13, 199, 201}) {
    testing_support::ScriptedUser user;
    bool viewerShown = false;
    // Only key 200 gets scripted steps, because only it raises a modal viewer that must be closed.
    if (key == 200) {
      user.Then("the picture viewer is up", [&viewerShown] {
        viewerShown = frmViewpicGalleryImages::Loaded() && frmViewpicGalleryImages::Get().isVisible();
        return viewerShown;
      });
      user.ClickInModal("Exit");
      user.Start();
    }
    int k = key;
    // The key is passed by reference. A handled key comes back as 0, so 200 becomes 0 and every
    // other key comes back unchanged.
    m.Form_KeyPress(k);
    EXPECT_EQ(k, key == 200 ? 0 : key) << key;
    EXPECT_EQ(viewerShown, key == 200) << key;
  }
}

// The screens that only show something close on Esc as on their button, back to the main menu.
TEST_F(MainMenu, EscClosesTheScreensThatOnlyShowSomethingAsTheirButtonDoes) {
  frmMainMenu& m = LoadMainMenu(1);
  m.Show();
  const struct {
    const char* title;
    const char* button;
    std::function<void()> open;
    std::function<bool()> loaded;
  } rows[] = {
      {"Program Overview", "Close", [&m] { m.mnuHelpContents->trigger(); }, &frmHelp::Loaded},
      {"Technical Support", "OK", [&m] { m.mnuHelpTechSupport->trigger(); },
       &frmTechSupport::Loaded},
      {"About Zorvane Lumareth", "OK", [&m] { m.mnuHelpAbout->trigger(); }, &frmAbout::Loaded},
      {"Lumareth", "Return to Main Menu", [&m] { m.mnuRecordsSessionSee->trigger(); },
       &frmSessionResults::Loaded},
      {"Screen Display Warning", "Close", [] { frmDPIAlert::Get().Show(vb::vbModal); },
       &frmDPIAlert::Loaded},
  };
  for (const auto& r : rows) {
    for (const bool esc : {true, false}) {
      SCOPED_TRACE(std::string(r.title) + (esc ? ", Esc" : ", its button"));
      ScriptedUser user;
      const QString title = r.title;
      if (esc) {
        user.Then("press Esc", [title] {
          QWidget* modal = QApplication::activeModalWidget();
          // The title picks the right screen, and isActiveWindow makes sure the key will reach it.
          if (!modal || modal->windowTitle() != title || !modal->isActiveWindow()) return false;
          // Esc goes to the focused control, or to the screen itself when nothing has focus.
          PostKey(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                  Qt::Key_Escape, "\x1b");
          return true;
        });
        // Still waiting here means Esc left the screen open: give up soon rather than hang.
        user.Then("the screen has closed", [] { return false; });
        user.patienceMs = 2000;
      } else {
        user.ClickInModal(r.button);
      }
      user.Start();
      r.open();
      // With Esc, the never-true step is left waiting after the screen closes, so 1 remains. With
      // the button, both steps finish and 0 remains.
      EXPECT_EQ(user.Remaining(), esc ? 1u : 0u);
      EXPECT_FALSE(r.loaded());
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_TRUE(m.isVisible());
      // Deletes the closed screen before the next row opens one.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(MainMenu, TheDpiCheckRunsOnceOnTheFirstActivation) {
  // Cleared so that loading the menu runs the check afresh.
  gDpiChecked = false;
  gScreenDpi = 0;
  frmMainMenu& m = LoadMainMenu(1);
  m.Show();
  EXPECT_TRUE(gDpiChecked);
  EXPECT_EQ(gScreenDpi, 96);
  EXPECT_EQ(gWindowsVersion, "NOTA");

  const struct {
    long dpi;
    bool warn;
  } rows[] = {{96, false}, {100, false}, {101, true}, {120, true}, {-1, false}};
  // In these rows only values above 100 warn: 100 does not, 101 does. -1 does not warn either.
  for (const auto& r : rows) EXPECT_EQ(DpiNeedsWarning(r.dpi), r.warn) << r.dpi;
}

TEST(SeriesLauncher, StartsOnlyASafeExecutableThatIsThere) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  // No file of the name exists, so the call returns false.
  EXPECT_FALSE(StartSeriesLauncher(folder + "ZorvaneMenu.exe"));  // not there

  // Differs from the requested name only in letter case, and the last call below starts it, so the
  // name is matched without regard to case.
  const std::string file = folder + "zorvanemenu.EXE";  // another spelling of the same name
  std::ofstream(file) << "#!/bin/sh\nexit 0\n";
  // 0777 is refused because others could write the file. 0644 is refused because it cannot be
  // executed. Only 0755 starts.
  ASSERT_EQ(::chmod(file.c_str(), 0777), 0);
  EXPECT_FALSE(StartSeriesLauncher(folder + "ZorvaneMenu.exe"));  // others could have replaced it
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_FALSE(StartSeriesLauncher(folder + "ZorvaneMenu.exe"));  // not executable
  ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
  EXPECT_TRUE(StartSeriesLauncher(folder + "ZorvaneMenu.exe"));

  QTemporaryDir other;
  // A folder of the name is refused.
  ASSERT_TRUE(QDir(other.path()).mkdir("ZorvaneMenu.exe"));
  EXPECT_FALSE(StartSeriesLauncher(other.path().toStdString() + "/ZorvaneMenu.exe"));
}

// A launcher that is not started for safety's sake is skipped as a missing one is, with one line
// on the standard error stream that says why; a missing launcher is skipped without a word.
TEST(SeriesLauncher, SaysInOneLineWhyALauncherIsSkipped) {
  // uid_t(-1) stands for the tester's own file. Passed to chown it leaves the owner unchanged, as
  // it does in MenuLauncherScene::Program.
  constexpr uid_t kTester = uid_t(-1);
  const struct {
    const char* what;
    mode_t mode;  // 0: no launcher
    uid_t owner;
    bool starts;
    const char* why;  // after the launcher's path; nullptr: nothing said
  } rows[] = {
      {"missing", 0, kTester, false, nullptr},
      {"own, 0755", 0755, kTester, true, nullptr},
      {"world-writable", 0757, kTester, false, "may be written by its group or by others"},
      {"nobody's", 0755, 65534, false,
       "belongs to user 65534, neither root nor the user running this program"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Rows that hand a file to another owner need root, so other runs skip them.
    if (r.owner != kTester && ::geteuid() != 0) continue;  // only root gives files away
    QTemporaryDir dir;
    // The expected line is built from this same path string, so the path printed and the path
    // expected match.
    const std::string launcher =
        QDir(dir.path()).canonicalPath().toStdString() + "/ZorvaneMenu.exe";
    if (r.mode) {
      std::ofstream(launcher) << "#!/bin/sh\nexit 0\n";
      ASSERT_EQ(::chmod(launcher.c_str(), r.mode), 0);
      if (r.owner != kTester) {
        ASSERT_EQ(::chown(launcher.c_str(), r.owner, gid_t(-1)), 0);
      }
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StartSeriesLauncher(launcher), r.starts);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // A reason is one line: a fixed prefix, the path, "is passed over: it ", the reason and a
    // newline. A row without a reason expects no output at all.
    const std::string expected =
        r.why ? "Lumareth: the series launcher " + launcher + " is passed over: it " + r.why + "\n"
              : "";
    EXPECT_EQ(said, expected);
  }
}

namespace {

// A folder above the program's with spellings of the launcher's name in it. Each program, when it
// runs, writes its own name into the folder's pipe.
class MenuLauncherScene {
 public:
  MenuLauncherScene() : dir_(QDir(tmp_.path()).canonicalPath().toStdString() + "/") {
    // A named pipe that each started script writes its own name into.
    EXPECT_EQ(::mkfifo(Path("ran").c_str(), 0600), 0);
    // Opened for reading without blocking: a non-blocking read-only open of a FIFO succeeds with
    // no writer present, where a blocking open would wait for one.
    reader_ = ::open(Path("ran").c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader_, 0);
  }
  ~MenuLauncherScene() { ::close(reader_); }

  std::string Path(const std::string& name) const { return dir_ + name; }
  // Writes a shell script that echoes its own name into the pipe. The default owner of uid_t(-1)
  // leaves the file with the tester.
  void Program(const std::string& name, mode_t mode, uid_t owner = uid_t(-1)) {
    File(name, mode, "#!/bin/sh\necho " + name + " > '" + Path("ran") + "'\n");
    if (owner != uid_t(-1)) {
      ASSERT_EQ(::chown(Path(name).c_str(), owner, gid_t(-1)), 0);
    }
  }
  void File(const std::string& name, mode_t mode, const std::string& text) {
    std::ofstream(Path(name)) << text;
    ASSERT_EQ(::chmod(Path(name).c_str(), mode), 0);
  }
  // The target need not exist, so the link can be left dangling.
  void Link(const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0);
  }
  void Folder(const std::string& name) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Path(name)))); }

  // The name the started program wrote, or "" when none ran (within the hang guard).
  std::string Ran() const { return testing_support::LineFromStartedProgram(reader_); }

 private:
  QTemporaryDir tmp_;
  std::string dir_;
  int reader_ = -1;
};

}  // namespace

// In the shared folder any student may put another spelling of the launcher's name there: it
// neither keeps the sound launcher from starting nor holds up the exit with a message box. Every
// file of the name is tried, the launcher's own spelling first, and each one passed over or that
// the system would not start is named with why in one line on stderr; a file started that is not
// of the launcher's own spelling is named too. The system's cause is in small letters, as the
// program's own are.
TEST(SeriesLauncher, EveryFileOfItsNameIsNamedOnStderrWithWhatBecameOfIt) {
  using S = MenuLauncherScene;
  // Every expected line starts with this prefix; the row's lines supply the rest.
  const std::string kLine = "Lumareth: the series launcher ";
  const std::string kPassed = " is passed over: it ";
  const struct {
    const char* what;
    std::function<void(S&)> make;
    const char* ran;  // nullptr: none started
    std::function<std::vector<std::string>(const S&)> lines;  // after kLine
    bool asRoot = false;  // only root gives files away
  } rows[] = {
      {"sound, alone", [](S& s) { s.Program("ZorvaneMenu.exe", 0755); }, "ZorvaneMenu.exe",
       [](const S&) -> std::vector<std::string> { return {}; }},
      {"sound, and a group-writable other spelling",
       [](S& s) {
         s.Program("ZorvaneMenu.exe", 0755);
         s.Program("ZORVANEMENU.EXE", 0775);
       },
       "ZorvaneMenu.exe",
       [kPassed](const S& s) -> std::vector<std::string> {
         return {s.Path("ZORVANEMENU.EXE") + kPassed + "may be written by its group or by others"};
       }},
      {"sound, and another user's other spelling",
       [](S& s) {
         s.Program("ZorvaneMenu.exe", 0755);
         s.Program("ZORVANEMENU.EXE", 0755, 65534);
       },
       "ZorvaneMenu.exe",
       [kPassed](const S& s) -> std::vector<std::string> {
         return {s.Path("ZORVANEMENU.EXE") + kPassed +
                 "belongs to user 65534, neither root nor the user running this program"};
       },
       true},
      {"an unsafe file of the launcher's own spelling, and a sound other spelling",
       [](S& s) {
         // The launcher's own spelling at 0757 is passed over. The lower-case spelling is then
         // tried and started, and it is named because it is not the launcher's own spelling.
         s.Program("ZorvaneMenu.exe", 0757);
         s.Program("zorvanemenu.exe", 0755);
       },
       "zorvanemenu.exe",
       [kPassed](const S& s) -> std::vector<std::string> {
         return {s.Path("ZorvaneMenu.exe") + kPassed + "may be written by its group or by others",
                 s.Path("zorvanemenu.exe") + " is started"};
       }},
      {"only a sound file of another spelling",
       [](S& s) { s.Program("zorvanemenu.EXE", 0755); }, "zorvanemenu.EXE",
       [](const S& s) -> std::vector<std::string> {
         return {s.Path("zorvanemenu.EXE") + " is started"};
       }},
      {"sound, and a dangling link",
       [](S& s) {
         s.Program("ZorvaneMenu.exe", 0755);
         // The line names the link's missing target and gives the system's cause in small letters.
         s.Link("ZORVANEMENU.EXE", "gone");
       },
       "ZorvaneMenu.exe",
       [](const S& s) -> std::vector<std::string> {
         return {s.Path("ZORVANEMENU.EXE") + " is passed over: " + s.Path("gone") +
                 " cannot be opened (no such file or directory)"};
       }},
      {"a folder of the launcher's spelling, and a sound other spelling",
       [](S& s) {
         s.Folder("ZorvaneMenu.exe");
         s.Program("zorvaneMenu.EXE", 0755);
       },
       "zorvaneMenu.EXE",
       [kPassed](const S& s) -> std::vector<std::string> {
         return {s.Path("ZorvaneMenu.exe") + kPassed + "is not a regular file",
                 s.Path("zorvaneMenu.EXE") + " is started"};
       }},
      {"two sound spellings",
       [](S& s) {
         s.Program("ZorvaneMenu.exe", 0755);
         // Only the launcher's own spelling is started; the other sound spelling is named as
         // passed over in favour of it.
         s.Program("ZORVANEMENU.EXE", 0755);
       },
       "ZorvaneMenu.exe",
       [](const S& s) -> std::vector<std::string> {
         return {s.Path("ZORVANEMENU.EXE") + " is passed over: another spelling of its name, " +
                 s.Path("ZorvaneMenu.exe") + ", is started"};
       }},
      {"a sound file whose interpreter is missing, and a sound other spelling",
       [](S& s) {
         // The exec fails because the script's interpreter does not exist, so the next spelling is
         // tried and starts.
         s.File("ZorvaneMenu.exe", 0755, "#!/nonexistent/interpreter\n");
         s.Program("zorvanemenu.exe", 0755);
       },
       "zorvanemenu.exe",
       [](const S& s) -> std::vector<std::string> {
         return {s.Path("ZorvaneMenu.exe") +
                     " could not be started: no such file or directory (a program it needs, such "
                     "as its interpreter, is missing)",
                 s.Path("zorvanemenu.exe") + " is started"};
       }},
      {"a sound file that is no program",
       [](S& s) { s.File("ZorvaneMenu.exe", 0755, "words, not a program\n"); },
       nullptr,
       [](const S& s) -> std::vector<std::string> {
         // A file that cannot be executed as a program; no other spelling exists, so nothing
         // starts and the call returns false.
         return {s.Path("ZorvaneMenu.exe") + " could not be started: exec format error"};
       }},
      {"only unsafe spellings",
       [](S& s) {
         // Both files are refused, so nothing starts and each is named with its reason in the
         // order tried.
         s.Program("ZORVANEMENU.EXE", 0775);
         s.Folder("zorvanemenu.exe");
       },
       nullptr,
       [kPassed](const S& s) -> std::vector<std::string> {
         return {s.Path("ZORVANEMENU.EXE") + kPassed + "may be written by its group or by others",
                 s.Path("zorvanemenu.exe") + kPassed + "is not a regular file"};
       }},
  };
  int notices = 0;
  // Counts each notice raised about several spellings; the check at the end expects none in any
  // row.
  gSpellingsNotice = [&notices](const vb::SpellingsFound&) { ++notices; };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.asRoot && ::geteuid() != 0) continue;
    S scene;
    r.make(scene);
    ::testing::internal::CaptureStderr();
    // Always asks for the launcher's own spelling; the other spellings in the folder are found by
    // the call itself.
    const bool started = StartSeriesLauncher(scene.Path("ZorvaneMenu.exe"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(started, r.ran != nullptr);
    if (r.ran) {
      // The name the script wrote shows which spelling actually ran, not just that something
      // started.
      EXPECT_EQ(scene.Ran(), r.ran);
    }
    std::string expected;
    // An empty list builds an empty string, so rows with no lines expect stderr to stay silent.
    for (const std::string& line : r.lines(scene)) expected += kLine + line + "\n";
    EXPECT_EQ(said, expected);
  }
  // Cleared so no later code calls a hook that refers to this test's local counter.
  gSpellingsNotice = nullptr;
  EXPECT_EQ(notices, 0);
}
