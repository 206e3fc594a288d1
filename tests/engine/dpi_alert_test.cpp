// The screen-DPI warning: texts and pictures by version, and the printed sheet.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "assets/dpi_pictures.h"
#include "display/routines.h"
#include "engine/frmDPIAlert.h"
#include "engine/frmDPIAlert_sheet.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/data_files/file_io.h"
#include "platform/controls.h"
#include "platform/printing/print_server.h"
#include "support/file_size_limit.h"
#include "support/pdf_text.h"
#include "support/print_server.h"
#include "support/scripted_user.h"

using testing_support::ActiveModal;
using testing_support::ScriptedUser;

namespace {

using testing_support::PdfPages;
using testing_support::PrinterDescription;
using testing_support::ReadWholeFile;

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class DpiAlertTest : public ::testing::Test {
 protected:
  void SetUp() override { savedVersion_ = gWindowsVersion; }
  void TearDown() override {
    frmDPIAlert::UnloadIfLoaded();
    FlushDeletes();
    gWindowsVersion = savedVersion_;
  }
  // The form as loaded for this version name.
  frmDPIAlert& LoadFor(const std::string& version) {
    gWindowsVersion = version;
    return frmDPIAlert::Get();
  }

 private:
  std::string savedVersion_;
};

// Answers the next message box with OK and keeps its title and text.
void AnswerDpiMessage(ScriptedUser& user, std::vector<std::string>& seen) {
  user.Then("answer a message box", [&seen] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    if (!box) return false;
    seen.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
    testing_support::PostClick(box->button(QMessageBox::Ok));
    return true;
  });
}

// Answers the next message box with `button`, first doing `act` while it is up; keeps its title and
// text.
void AnswerDpiMessage(ScriptedUser& user, std::vector<std::string>& seen, const QString& button,
                   std::function<void()> act = {}) {
  user.Then("answer a message box with " + button.toStdString(), [&seen, button, act] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    if (!box || !box->isVisible()) return false;
    seen.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
    if (act) act();
    testing_support::PostClick(testing_support::FindButton(box, button));
    return true;
  });
}

// The sheet printed through a print server of the test's own.
class DpiAlertServerTest : public DpiAlertTest {
 protected:
  void SetUp() override {
    DpiAlertTest::SetUp();
    if (!testing_support::PrintServer::Installed())
      GTEST_SKIP() << "no print server installed (cups-daemon, cups-client; scripts/install-deps)";
    ASSERT_TRUE(dir_.isValid());
    savedPath_ = gDataPath;
    gDataPath = dir_.path().toStdString() + "/";
    vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
  }
  void TearDown() override {
    gDataPath = savedPath_;
    vb::SetClockForTesting(std::nullopt);
    vb::print_server::SetPatienceForTesting(std::nullopt);
    vb::print_server::SetStepHookForTesting({});
    DpiAlertTest::TearDown();
  }
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files); }
  std::string SheetFile() const {
    return dir_.filePath("dpi_instructions_2024-03-05_14-30-07.pdf").toStdString();
  }

  QTemporaryDir dir_;

 private:
  std::string savedPath_;
};

const std::string kTurnOn = "Change DPI Setting: Turn printer on, then click OK";

}  // namespace

TEST_F(DpiAlertServerTest, TheSheetGoesToThePrinter) {
  testing_support::PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  auto& f = LoadFor("XP");
  std::vector<std::string> seen;
  ScriptedUser user;
  AnswerDpiMessage(user, seen, "OK");
  user.Start();
  f.cmdPrint->click();
  EXPECT_EQ(seen, std::vector<std::string>{kTurnOn});
  const std::vector<QByteArray> printed = server.Documents(1);
  ASSERT_EQ(printed.size(), 1u) << server.Log();
  EXPECT_EQ(PdfPages(printed[0]), 1);
  EXPECT_EQ(server.JobNames(), std::vector<std::string>{"Screen DPI instructions"});
  EXPECT_TRUE(Files().isEmpty());
}

// A queue that stops taking jobs while the prompt is open: the student is told why and asked to
// turn the printer on; OK once the queue takes jobs again prints the sheet, Cancel gives it up.
TEST_F(DpiAlertServerTest, ARefusedSheetSaysWhyAndOKSendsItAgain) {
  for (const char* answer : {"OK", "Cancel"}) {
    SCOPED_TRACE(answer);
    testing_support::PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    auto& f = LoadFor("7");
    std::vector<std::string> seen;
    ScriptedUser user;
    AnswerDpiMessage(user, seen, "OK", [&] { EXPECT_TRUE(server.RejectJobs()) << server.Problem(); });
    const bool sent = std::string(answer) == "OK";
    AnswerDpiMessage(user, seen, answer, [&] {
      if (sent) {
        EXPECT_TRUE(server.AcceptJobs()) << server.Problem();
      }
    });
    user.Start();
    f.cmdPrint->click();
    EXPECT_TRUE(user.Finished());
    const std::string refused = "Change DPI Setting: The printer " + server.Queue() +
                                " did not take the document: Destination \"" + server.Queue() +
                                "\" is not accepting jobs.\nTurn printer on, then click OK";
    EXPECT_EQ(seen, (std::vector<std::string>{kTurnOn, refused}));
    EXPECT_EQ(server.Documents(sent ? 1 : 0).size(), sent ? 1u : 0u) << server.Log();
    EXPECT_EQ(server.JobCount(), sent ? 1 : 0);
    EXPECT_TRUE(Files().isEmpty());
    f.Unload();
    FlushDeletes();
  }
}

// A server that stops answering while the prompt is open: after a bounded wait the sheet is saved,
// and the message says the printer did not answer. One that stops as the whole sheet goes to it
// has not answered yet and may still print it: the message says that this is not known yet and
// what the program does about it (with the program's own patience until then, which a loaded machine's answers before that
// need); running again, the server prints it.
TEST_F(DpiAlertServerTest, WithoutAnAnswerTheSheetIsSavedAndTheMessageSaysWhy) {
  for (const bool withTheSheet : {false, true}) {
    SCOPED_TRACE(withTheSheet ? "stopped once it had the sheet" : "stopped before");
    // A shorter wait only once the server is stopped: a loaded machine's answers before that
    // need the program's own patience.
    vb::print_server::SetPatienceForTesting(std::nullopt);
    testing_support::PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    auto& f = LoadFor("VISTA");
    std::vector<std::string> seen;
    ScriptedUser user;
    std::optional<testing_support::ShorterPatience> stopped;
    if (withTheSheet) {
      stopped.emplace(vb::print_server::Step::SendingDocument, std::chrono::milliseconds(500),
                      [&server] { server.Suspend(); });
    }
    AnswerDpiMessage(user, seen, "OK", [&] {
      if (withTheSheet) return;
      server.Suspend();
      vb::print_server::SetPatienceForTesting(std::chrono::milliseconds(500));
    });
    AnswerDpiMessage(user, seen, "OK");
    user.Start();
    f.cmdPrint->click();
    stopped.reset();
    const std::string why =
        withTheSheet ? " has not answered yet. It may still be reading the instructions, so "
                       "whether it will print them is not known yet: the program waits for its "
                       "answer, and tells you what becomes of them. The instructions were saved "
                       "in the file "
                     : " did not answer. The instructions were saved in the file ";
    EXPECT_EQ(seen, (std::vector<std::string>{
                        kTurnOn, "Change DPI Setting: The printer " + server.Queue() + why +
                                     SheetFile() + "."}));
    QFile sheet(QString::fromStdString(SheetFile()));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPages(sheet.readAll()), 1);
    sheet.remove();
    server.Resume();
    EXPECT_EQ(server.Documents(withTheSheet ? 1 : 0).size(), withTheSheet ? 1u : 0u);
    f.Unload();
    FlushDeletes();
  }
}

// On a label the sheet would take a font too small to read: it is not printed but saved as the PDF
// a computer without a printer makes, with no prompt to turn a printer on, and the message names
// the printer and its paper.
TEST_F(DpiAlertServerTest, PaperTooSmallForTheSheetSavesItAndSaysWhy) {
  testing_support::PrintServer server;
  ASSERT_EQ(server.Problem(), "");
  ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(PrinterDescription("Label", 144, 72, 18, 18)))
      << server.Problem();
  auto& f = LoadFor("XP");
  std::vector<std::string> seen;
  ScriptedUser user;
  AnswerDpiMessage(user, seen, "OK");
  user.Start();
  f.cmdPrint->click();
  EXPECT_EQ(seen, std::vector<std::string>{
                      "Change DPI Setting: The paper of the printer " + server.Queue() +
                      " (2 x 1 in with margins of 0.25 in) is too small for the instructions. The "
                      "instructions were saved in the file " + SheetFile() + "."});
  EXPECT_EQ(server.JobCount(), 0);
  const auto pages =
      testing_support::PdfPageLines(ReadWholeFile(QString::fromStdString(SheetFile())));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_FALSE(pages[0].empty());
  EXPECT_NEAR(pages[0][0].left, 0.5, 1e-4);
  EXPECT_NEAR(pages[0][0].points, 14, 72.0 / 1200);
}

namespace {

// The PDF writer sets a font's size in whole pixels of its 1200 dpi.
constexpr double kDpiPointRounding = 72.0 / 1200;

// The lines of a sheet that draw something, in order.
std::vector<std::string> DpiDrawnLines(int version) {
  std::vector<std::string> drawn;
  for (const std::string& line : DpiSheetLines(version))
    if (!line.empty()) drawn.push_back(line);
  return drawn;
}

}  // namespace

// On a printer that keeps wide margins every sheet is still one sheet with all its lines inside
// the printable area; where the margins leave room the sheet is laid out as on the PDF.
TEST_F(DpiAlertServerTest, EverySheetIsOneSheetWithinThePrintersMargins) {
  const struct {
    const char* what;
    QByteArray description;
    double width, length, sides, topAndBottom;  // inches
    bool asOnThePdf;
  } cases[] = {
      {"letter, half an inch above and below", PrinterDescription("Letter", 612, 792, 18, 36), 8.5,
       11, 0.25, 0.5, true},
      {"letter, half an inch all round", PrinterDescription("Letter", 612, 792, 36, 36), 8.5, 11,
       0.5, 0.5, true},
      {"A4, an inch all round", PrinterDescription("A4", 595, 842, 72, 72), 595 / 72.0, 842 / 72.0,
       1, 1, false},
      {"letter, an inch and a half above and below", PrinterDescription("Letter", 612, 792, 18, 108),
       8.5, 11, 0.25, 1.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::PrintServer server;
    ASSERT_EQ(server.Problem(), "");
    ASSERT_TRUE(server.RemoveQueue() && server.AddQueue(c.description)) << server.Problem();
    for (int version = 1; version <= 3; ++version) {
      vb::Printer printer(gDataPath, "sheet");
      ASSERT_TRUE(PrintDpiSheet(printer, DpiSheetLines(version))) << printer.ErrorMessage();
      ASSERT_TRUE(printer.EndDoc()) << printer.ErrorMessage();
    }
    const std::vector<QByteArray> printed = server.Documents(3);
    ASSERT_EQ(printed.size(), 3u) << server.Log();
    const QRectF area(c.sides, c.topAndBottom, c.width - 2 * c.sides, c.length - 2 * c.topAndBottom);
    for (int version = 1; version <= 3; ++version) {
      const auto pages = testing_support::PdfPageLines(printed[static_cast<std::size_t>(version - 1)]);
      ASSERT_EQ(pages.size(), 1u) << version;
      std::vector<std::string> texts;
      for (const testing_support::PdfTextLine& line : pages[0]) {
        texts.push_back(line.text);
        EXPECT_TRUE(testing_support::PdfLineInside(line, area)) << line.text;
        if (c.asOnThePdf) {
          EXPECT_NEAR(line.left, 0.5, 1e-4) << line.text;
          EXPECT_NEAR(line.points, texts.size() == 1 ? 14 : 12, kDpiPointRounding) << line.text;
        }
      }
      EXPECT_EQ(texts, DpiDrawnLines(version));
    }
  }
}

TEST_F(DpiAlertTest, OpensOnTheRunningVersionWithItsPictureAndText) {
  struct Case {
    std::string name;
    int option;
  };
  for (const Case& c : {Case{"XP", 1}, Case{"Vista", 2}, Case{"VISTA", 2}, Case{"7", 3}}) {
    auto& f = LoadFor(c.name);
    const vb::PictureBox* holders[] = {nullptr, f.picWinXP, f.picWinVista, f.picWin7};
    EXPECT_EQ(f.SelectedVersion(), c.option) << c.name;
    EXPECT_EQ(vb::CaptionOf(f.lblTop), DpiWarningText(c.option)) << c.name;
    EXPECT_TRUE(f.picInstructions->Picture() == holders[c.option]->Picture()) << c.name;
    f.Unload();
    FlushDeletes();
  }
}

TEST_F(DpiAlertTest, ChoosingAnotherVersionSwitchesPictureAndTextAtOnce) {
  auto& f = LoadFor("7");
  EXPECT_NE(vb::CaptionOf(f.lblTop).find("are shown for Windows 7."), std::string::npos);
  f.optWinVersion[1]->click();
  EXPECT_EQ(f.SelectedVersion(), 1);
  EXPECT_EQ(vb::CaptionOf(f.lblTop), DpiWarningText(1));
  EXPECT_TRUE(f.picInstructions->Picture() == f.picWinXP->Picture());
  EXPECT_TRUE(f.picInstructions->Image() != f.picWin7->Picture()) << "the old picture is gone";
}

// No empty picture frame stands where the steps will be; choosing a version shows them.
TEST_F(DpiAlertTest, WithoutAKnownVersionNothingIsSelectedAndNoStepsAreShown) {
  auto& f = LoadFor("NOTA");
  EXPECT_EQ(f.SelectedVersion(), 0);
  EXPECT_FALSE(f.picInstructions->HasPicture());
  EXPECT_FALSE(f.picInstructions->isVisibleTo(&f));
  EXPECT_EQ(vb::CaptionOf(f.lblTop), DpiWarningIntro());
  f.optWinVersion[2]->click();
  EXPECT_TRUE(f.picInstructions->isVisibleTo(&f));
  EXPECT_TRUE(f.picInstructions->Picture() == f.picWinVista->Picture());
}

TEST(DpiAlertTexts, KeepTheirDoubleBlanksAndLineBreaks) {
  const std::string xp = DpiWarningText(1);
  EXPECT_EQ(xp.substr(0, DpiWarningIntro().size()), DpiWarningIntro());
  EXPECT_NE(xp.find("this program.  This problem"), std::string::npos);
  EXPECT_NE(xp.find("1024 x 768.\r\n\r\nPlease follow"), std::string::npos);
  EXPECT_NE(xp.find("The instructions are shown for Windows XP.  You can view the steps for Windows "
                    "Vista or Windows 7 by selecting one of the choices in the box to the left.\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(DpiWarningText(2).find("shown for Windows Vista.  You can view the steps for Windows XP or "
                                   "Windows 7 by"),
            std::string::npos);
  EXPECT_TRUE(xp.ends_with("Click the button \"Print These Instructions\" to obtain a printed copy of the "
                           "instructions that you can refer to when changing the DPI setting."));
}

TEST(DpiSheet, EachVersionHasItsTitleIntroductionStepsAndNote) {
  const char* const titles[] = {"Windows XP - Steps to Change DPI Setting",
                                "Windows Vista - Steps to Change DPI Setting",
                                "Windows 7 - Steps to Change DPI Setting"};
  const std::size_t sizes[] = {14, 14, 13};
  for (int v = 1; v <= 3; ++v) {
    const std::vector<std::string> lines = DpiSheetLines(v);
    ASSERT_EQ(lines.size(), sizes[v - 1]) << v;
    EXPECT_EQ(lines[0], titles[v - 1]);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], "perform these steps.  You should be looking at the Windows Desktop.");
    EXPECT_EQ(lines[lines.size() - 2], "NOTE - After you have re-started your PC,  please try running the");
    EXPECT_EQ(lines.back(), "       Zorvane program again.  It should run successfully.");
  }
  EXPECT_EQ(DpiSheetLines(1)[9], "3. Look for \"DPI Setting\".  Change the DPI setting to Normal size (96 DPI).");
  EXPECT_EQ(DpiSheetLines(3)[8], "   and other items larger or smaller\".  Then, click the choice \"Smaller\",");
}

TEST(DpiSheet, PrintsOneInchFromTheTopLineAfterLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  vb::Printer printer(dir.path().toStdString(), "sheet", vb::Printer::Target::Pdf);
  const std::vector<std::string> lines = DpiSheetLines(2);
  ASSERT_TRUE(PrintDpiSheet(printer, lines));
  // The title at 14 points from 1 inch down, then every other line at 12 points.
  const double line12 = printer.TextHeight();
  printer.SetFont("Courier New", 14, true);
  const double line14 = printer.TextHeight();
  EXPECT_NEAR(printer.CurrentY, 1.0 + line14 + (lines.size() - 1) * line12, 1e-9);
  EXPECT_DOUBLE_EQ(printer.ScaleLeft(), 0.0);
  ASSERT_TRUE(printer.EndDoc());
  const auto pages =
      testing_support::PdfPageLines(ReadWholeFile(QString::fromStdString(printer.OutputPlace())));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), DpiDrawnLines(2).size());
  EXPECT_NEAR(pages[0][0].baseline, 1.0 + 193.984375 / 1200, 1e-4) << "the title's ascent below an inch";
  for (std::size_t i = 0; i < pages[0].size(); ++i) {
    EXPECT_NEAR(pages[0][i].left, 0.5, 1e-4) << i;
    EXPECT_NEAR(pages[0][i].points, i == 0 ? 14 : 12, kDpiPointRounding) << i;
  }
}

// Into a file there is no printer to turn on: the one message names the file, a new one each time.
TEST_F(DpiAlertTest, PrintButtonPrintsOneSheetForTheSelectedVersionIntoANewFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string savedPath = gDataPath;
  gDataPath = dir.path().toStdString() + "/";
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
  auto& f = LoadFor("VISTA");
  f.printTarget = vb::Printer::Target::Pdf;

  std::vector<std::string> seen;
  ScriptedUser user;
  AnswerDpiMessage(user, seen);
  AnswerDpiMessage(user, seen);
  user.Start();
  f.cmdPrint->click();
  f.cmdPrint->click();
  gDataPath = savedPath;
  vb::SetClockForTesting(std::nullopt);

  const QString first = dir.filePath("dpi_instructions_2024-03-05_14-30-07.pdf");
  const QString second = dir.filePath("dpi_instructions_2024-03-05_14-30-07_2.pdf");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Change DPI Setting: The instructions were saved in the file " + first.toStdString() + ".",
                      "Change DPI Setting: The instructions were saved in the file " + second.toStdString() + "."}));
  EXPECT_EQ(PdfPages(ReadWholeFile(first)), 1);
  EXPECT_EQ(PdfPages(ReadWholeFile(second)), 1);
}

// A disk that takes none or only part of the sheet: the student is told it was not saved and why,
// and no empty or cut-off file is left. A data folder one up from the program's is named plainly.
TEST_F(DpiAlertTest, ASheetTheDiskDoesNotTakeIsNotSavedAndLeavesNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkdir("program"));
  const std::string savedPath = gDataPath;
  gDataPath = dir.path().toStdString() + "/program/../";
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
  auto& f = LoadFor("7");
  f.printTarget = vb::Printer::Target::Pdf;

  std::vector<std::string> seen;
  for (const rlim_t room : {rlim_t{0}, rlim_t{2000}}) {
    ScriptedUser user;
    AnswerDpiMessage(user, seen);
    user.Start();
    testing_support::FileSizeLimit limit(room);
    ASSERT_TRUE(limit.Active());
    f.cmdPrint->click();
  }
  gDataPath = savedPath;
  vb::SetClockForTesting(std::nullopt);

  const std::string failed = "Change DPI Setting: The instructions were not saved. The file\n" +
                             dir.filePath("dpi_instructions_2024-03-05_14-30-07.pdf").toStdString() +
                             "\ncould not be written (" + vb::SystemReason(EFBIG) + ").";
  EXPECT_EQ(seen, (std::vector<std::string>{failed, failed}));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(DpiAlertTest, PrintButtonWithoutAVersionAsksForOneAndPrintsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string savedPath = gDataPath;
  gDataPath = dir.path().toStdString() + "/";
  auto& f = LoadFor("NOTA");
  f.printTarget = vb::Printer::Target::Pdf;

  std::vector<std::string> seen;
  ScriptedUser user;
  AnswerDpiMessage(user, seen);
  user.Start();
  f.cmdPrint->click();
  gDataPath = savedPath;

  EXPECT_EQ(seen, std::vector<std::string>{"Change DPI Setting: Please choose a Windows version in the box "
                                           "to the left first; the instructions are printed for the "
                                           "version chosen."});
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DpiAlertTest, CloseEndsTheModalDisplay) {
  auto& f = LoadFor("XP");
  ScriptedUser user;
  user.ClickInModal("Close");
  user.Start();
  f.Show(vb::vbModal);
  EXPECT_FALSE(frmDPIAlert::Loaded());
}

TEST(DpiPictures, HaveTheirStoredSizes) {
  EXPECT_EQ(assets::DpiWarningPicture().size(), QSize(60, 63));
  EXPECT_EQ(assets::DpiInstructionsXP().size(), QSize(616, 250));
  EXPECT_EQ(assets::DpiInstructionsVista().size(), QSize(616, 249));
  EXPECT_EQ(assets::DpiInstructions7().size(), QSize(616, 250));
}
