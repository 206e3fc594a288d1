/*
 * Tests the student-records report by running PrintStudentRecords against a fake printer or a real
 * PDF printer and checking each printed line. The fixture writes a two-student roster and installs
 * a printer factory that hands every report a FakePrinter bound to the shared PrintLog.
 * FakePrinter records fonts, fit and lines, and can fail chosen Print calls so the retry and
 * cancel prompts can be scripted. The PDF tests swap in the system printer with a fixed clock,
 * then count pages or read line positions from the file that was written.
 */
#include "records/records_report.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "platform/clock.h"
#include "platform/data_files/file_io.h"
#include "records/frmDisplay.h"
#include "records/lesson_titles.h"
#include "records/records_display.h"
#include "records/roster_fields.h"
#include "support/file_size_limit.h"
#include "support/pdf_text.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

const QString kReportPrintTitle = "Printing Student Records";
const QString kReportNotReady = "Turn printer on, then click OK continue.";

// Records what the report prints; fails the Print calls listed in `failures` (1-based) once each.
struct PrintLog {
  std::vector<std::string> lines;
  // Keyed by 1-based call number; an entry is erased when it fires, so the retry of that line
  // succeeds.
  std::map<int, ReportPrinter::Fault> failures;
  int calls = 0;
  // Counts FakePrinter constructions, so a test can prove no printer was ever made.
  int printers = 0;
  bool ended = false;
  std::string font;
  std::string fit;  // the page the printer was asked to fit on a sheet
};

class FakePrinter : public ReportPrinter {
 public:
  explicit FakePrinter(PrintLog& log) : log_(log) { ++log_.printers; }
  void SetFont(const std::string& family, double pointSize) override {
    log_.font = family + " " + std::to_string(static_cast<int>(pointSize));
  }
  void FitPage(int lines, int columns) override {
    log_.fit = std::to_string(lines) + " lines of " + std::to_string(columns);
  }
  bool Print(const std::string& line) override {
    // Numbering the call before the lookup makes the first call 1, matching the keys in
    // `failures`.
    const auto failure = log_.failures.find(++log_.calls);
    if (failure != log_.failures.end()) {
      fault_ = failure->second;
      log_.failures.erase(failure);
      return false;
    }
    log_.lines.push_back(line);
    return true;
  }
  // Assigning and returning true in one step marks the document as ended.
  bool EndDoc() override { return log_.ended = true; }
  Fault LastFault() const override { return fault_; }
  // A printer that is off or out of paper says nothing more.
  std::string ErrorMessage() const override {
    return fault_ == Fault::Other ? "Cannot write the file /x/report.pdf." : "";
  }
  // A default PrintFate is returned unless the last fault is Other, which becomes Failed with the
  // same text the user is shown.
  vb::PrintFate Fate() const override {
    vb::PrintFate fate;
    if (fault_ == Fault::Other) {
      fate.kind = vb::PrintFate::Kind::Failed;
      fate.why = ErrorMessage();
    }
    return fate;
  }
  bool PrintsToFile() const override { return false; }

 private:
  PrintLog& log_;
  Fault fault_ = Fault::None;
};

int CountPdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // The lookahead keeps the `/Type /Pages` tree node from counting as a page.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int n = 0;
  // Latin-1 maps each byte to one character, so binary PDF streams cannot break the text search.
  for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next()) ++n;
  return n;
}

class RecordsReportTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    LoadLessonTitles();
    WriteFile("STUDENTS.DAT", Join({RosterRecord("Ann Baker", "1"), RosterRecord("Bob", "2")}));
    // The lambda captures `this` and refers to `log` by reference, so resetting `log` between runs
    // still feeds the same log.
    gMakeReportPrinter = [this] { return std::make_unique<FakePrinter>(log); };
  }

  // n records of student 1 on n different days of 2013, file order reversed.
  void WriteRecordsOfAnn(int n) {
    std::vector<std::string> records;
    for (int i = n; i >= 1; --i) {
      char date[16];
      // Day i becomes month 1 + (i-1)/28 and day 1 + (i-1)%28; for example i = 50 gives 02/22
      // ("022213") and i = 51 gives 02/23.
      std::snprintf(date, sizeof date, "%02d%02d13", 1 + (i - 1) / 28, 1 + (i - 1) % 28);
      records.push_back(SessionRecordOf("K7", 1, date, 99, 2, 10, 9, 7));
    }
    WriteFile("RECORDS.DAT", Join(records));
  }

  // Runs the report, confirming the printer prompt.
  void Print(int student, ScriptedUser& user) {
    user.Start();
    PrintStudentRecords(student);
    EXPECT_TRUE(user.Finished());
  }
  void Print(int student) {
    ScriptedUser user;
    // Scripts the single confirmation the report asks for before printing.
    AnswerMessage(user, kReportPrintTitle, "Turn printer on and align to top of page.", "OK");
    Print(student, user);
  }

  PrintLog log;
};

const std::string kColumns[] = {
    "", std::string(51, ' ') + "#   #   %       # ",
    "       Name            Date         Lesson        Att Cor Cor Grd Min",
    "--------------------- ------ -------------------- --- --- --- --- ---"};

TEST_F(RecordsReportTest, FiftyOneRecordsMakeTwoPages) {
  WriteRecordsOfAnn(51);
  Print(1);
  // Page 1 has 5 header lines and 50 records; then comes the form feed, page 2's 5 header lines
  // and the 51st record.
  ASSERT_EQ(log.lines.size(), 5u + 50u + 6u + 1u);
  EXPECT_EQ(log.font, "Courier New 12");
  EXPECT_EQ(log.fit, "55 lines of 70") << "the header and 50 records, as wide as a record's line";
  const std::string heading = "STUDENT RECORDS: Ann Baker" + std::string(12, ' ') + std::string(20, ' ');
  EXPECT_EQ(log.lines[0], heading + "Page 1");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(log.lines[static_cast<size_t>(1 + i)], kColumns[i]);
  EXPECT_EQ(log.lines[5], "Ann Baker             010113 Right triangle trigono10  9   90  A  7   ");
  // Records come back sorted by date although the file lists them newest first.
  EXPECT_EQ(log.lines[54].substr(22, 6), "022213");  // the 50th day
  EXPECT_EQ(log.lines[55], "\f");
  EXPECT_EQ(log.lines[56], heading + "Page 2");
  // Page 2's first record sits after the form feed (55) and the five header lines (56 to 60).
  EXPECT_EQ(log.lines[61].substr(22, 6), "022313");
  EXPECT_TRUE(log.ended);
}

TEST_F(RecordsReportTest, FiftyRecordsAreOnePage) {
  WriteRecordsOfAnn(50);
  Print(1);
  // Exactly 50 records fill one page, so no form feed follows.
  EXPECT_EQ(log.lines.size(), 55u);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "\f"), 0);
}

TEST_F(RecordsReportTest, AllStudentsByNameAndDateInTheDirectionLastChosen) {
  WriteFile("RECORDS.DAT", Join({SessionRecordOf("K7", 2, "050313", 99, 1, 5, 5),
                                 SessionRecordOf("K7", 1, "050313", 98, 0, 5, 5),
                                 SessionRecordOf("K7", 1, "121412", 99, 1, 5, 5)}));
  gSortBy = 2;  // the display's sort field does not matter
  Print(-1);
  ASSERT_EQ(log.lines.size(), 8u);
  EXPECT_EQ(log.lines[0], "STUDENT RECORDS: All Students" + std::string(20, ' ') + "Page 1");
  EXPECT_EQ(log.lines[5].substr(0, 29), "Ann Baker             121412 ");
  EXPECT_EQ(log.lines[6].substr(0, 51),
            "Ann Baker             050313 Test...various prob ty");
  EXPECT_EQ(log.lines[7].substr(0, 29), "Bob                   050313 ");

  // Clears the lines, calls and flags from the first run before printing again.
  log = {};
  // After switching to the other direction, Bob comes first and the December 2012 record comes
  // last.
  gSortDirection = 2;
  Print(-1);
  ASSERT_EQ(log.lines.size(), 8u);
  EXPECT_EQ(log.lines[5].substr(0, 3), "Bob");
  EXPECT_EQ(log.lines[7].substr(22, 6), "121412");
}

// One byte of a torn record before a damaged record: the first 25 bytes have a record's shape, so
// they are student 90's record with 300 of 101 correct, shown and printed as its values compute
// (297 percent, grade A); the byte after it is a stray byte, neither shown nor printed.
TEST_F(RecordsReportTest, ATornByteBeforeADamagedRecordIsPrintedAsTheRecordItsShapeMakes) {
  const std::string ann = SessionRecordOf("K7", 1, "050313", 99, 2, 10, 9, 7);
  const std::string bob = SessionRecordOf("K7", 2, "050313", 99, 2, 10, 8, 7);
  const std::string tornAndDamaged = "K" + std::string("799901010229901101300005") + "1";
  WriteFile("RECORDS.DAT", ann + tornAndDamaged + bob);

  Print(-1);
  ASSERT_EQ(log.lines.size(), 8u);
  EXPECT_EQ(log.lines[5], std::string(22, ' ') + "101022 " +
                              PadToWidth("Concepts / definitions", 22) + "101 300 297 A  5   ");
  EXPECT_EQ(log.lines[6].substr(0, 22), "Ann Baker             ");
  EXPECT_EQ(log.lines[7].substr(0, 22), "Bob                   ");

  DisplayStudentRecords(-1);
  // The on-screen display counts the same three records the report printed.
  EXPECT_EQ(gRecordCount, 3);
}

TEST_F(RecordsReportTest, ALongReportShowsHowFarItHasCome) {
  std::string records;
  for (int i = 0; i <= kLongWorkRecords; ++i) records += SessionRecordOf("K7", 1, "050313", 99, 2, 10, 9);
  WriteFile("RECORDS.DAT", records);
  ProgressSeen progress;
  Print(1);
  EXPECT_EQ(progress.Texts(), (std::vector<std::string>{"Reading the records...",
                                                        "Sorting the records...",
                                                        "Printing the records..."}));
  // kLongWorkRecords + 1 records are written, so this counts the pages those records fill.
  const size_t pages = kLongWorkRecords / kReportLinesPerPage + 1;
  // The total is every record, five header lines per page and one form feed between pages.
  EXPECT_EQ(log.lines.size(), kLongWorkRecords + 1 + 5 * pages + (pages - 1));
  EXPECT_TRUE(log.ended);
}

TEST_F(RecordsReportTest, NoRecordsPrintsNothing) {
  WriteFile("RECORDS.DAT", SessionRecordOf("K7", 2, "050313", 99, 1, 5, 5));
  ScriptedUser user;
  AnswerMessage(user, "Lumareth", "No records found.", "OK");
  Print(1, user);
  // With no records for student 1, only the message appears and the factory is never called.
  EXPECT_EQ(log.printers, 0);
}

TEST_F(RecordsReportTest, APrinterThatWasOffPrintsTheFailedLineAfterOK) {
  WriteRecordsOfAnn(3);
  // Call 1 (the heading) fails once and is retried as call 2; call 7 then hits the first record,
  // which is retried as call 8.
  log.failures = {{1, ReportPrinter::Fault::NotReady}, {7, ReportPrinter::Fault::OutOfPaper}};
  ScriptedUser user;
  AnswerMessage(user, kReportPrintTitle, "Turn printer on and align to top of page.", "OK");
  AnswerMessage(user, "Lumareth", kReportNotReady, "OK");
  AnswerMessage(user, "Lumareth", "Printer is out of paper.\nInsert paper, then click OK to continue",
                "OK");
  Print(1, user);
  ASSERT_EQ(log.lines.size(), 8u);  // nothing lost, nothing twice
  EXPECT_EQ(log.lines[0].substr(0, 26), "STUDENT RECORDS: Ann Baker");
  EXPECT_EQ(log.lines[5].substr(22, 6), "010113");
  EXPECT_EQ(log.lines[6].substr(22, 6), "010213");
  EXPECT_TRUE(log.ended);
}

TEST_F(RecordsReportTest, CancelStopsTheReport) {
  WriteRecordsOfAnn(3);
  // Calls 1 to 6 print the heading block and the first record; call 7 fails, and Cancel leaves six
  // lines and no EndDoc.
  log.failures = {{7, ReportPrinter::Fault::NotReady}};
  ScriptedUser user;
  AnswerMessage(user, kReportPrintTitle, "Turn printer on and align to top of page.", "OK");
  AnswerMessage(user, "Lumareth", kReportNotReady, "Cancel");
  Print(1, user);
  EXPECT_EQ(log.lines.size(), 6u);
  EXPECT_FALSE(log.ended);
}

TEST_F(RecordsReportTest, AnyOtherFailureIsShownAndEndsOnlyTheReport) {
  WriteRecordsOfAnn(3);
  // Only the heading is printed; the failure on call 2 ends the report without ending the
  // document.
  log.failures = {{2, ReportPrinter::Fault::Other}};
  ScriptedUser user;
  AnswerMessage(user, kReportPrintTitle, "Turn printer on and align to top of page.", "OK");
  AnswerMessage(user, "Lumareth", "Cannot write the file /x/report.pdf.", "OK");
  Print(1, user);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(log.ended);
}

// Without a printer every report is a new PDF in the data folder, named with the date and time,
// and there is no printer to turn on: the only message names the file.
TEST_F(RecordsReportTest, WithoutAPrinterEachReportIsANewPdfInTheDataFolder) {
  WriteRecordsOfAnn(51);
  gMakeReportPrinter = [] { return MakeSystemReportPrinter(vb::Printer::Target::Pdf); };
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  const std::string first = "student_records_2024-03-05_09-15-00.pdf";
  // A second report at the same clock time gets a `_2` suffix instead of overwriting the first.
  const std::string second = "student_records_2024-03-05_09-15-00_2.pdf";
  for (const std::string& name : {first, second}) {
    ScriptedUser user;
    AnswerMessage(user, kReportPrintTitle,
                  QString::fromStdString("The report was saved in the file " + PathOf(name) + "."),
                  "OK");
    Print(1, user);
  }
  // Restores the real clock so later tests do not inherit the fixed time.
  vb::SetClockForTesting(std::nullopt);
  EXPECT_EQ(CountPdfPages(QString::fromStdString(PathOf(first))), 2);
  EXPECT_EQ(CountPdfPages(QString::fromStdString(PathOf(second))), 2);
  // The PDF's letter page holds the report at the font's own size and line height, from a quarter
  // inch in (the header's empty line draws nothing).
  const auto pages = PdfPageLines(QByteArray::fromStdString(ReadFile(first)));
  ASSERT_EQ(pages.size(), 2u);
  // Page 1 prints 55 lines, but the empty header line draws nothing, leaving 54.
  ASSERT_EQ(pages[0].size(), 54u);
  constexpr double kLineHeight = 226.5625 / 1200;  // Courier New 12 at the PDF's 1200 dpi
  EXPECT_NEAR(pages[0][0].baseline, 0.25 + 166.5 / 1200, 1e-4);
  EXPECT_NEAR(pages[0][1].baseline, pages[0][0].baseline + 2 * kLineHeight, 1e-4);
  for (std::size_t i = 0; i < pages[0].size(); ++i) {
    EXPECT_EQ(pages[0][i].points, 12) << i;
    EXPECT_NEAR(pages[0][i].left, 0.25, 1e-4) << i;
    if (i > 1) {
      EXPECT_NEAR(pages[0][i].baseline - pages[0][i - 1].baseline, kLineHeight, 1e-4) << i;
    }
  }
}

// A disk that takes none or only part of the report: the user is told it was not saved and why,
// and no empty or cut-off file is left where the report was to be.
TEST_F(RecordsReportTest, AReportTheDiskDoesNotTakeIsNotSavedAndLeavesNoFile) {
  WriteRecordsOfAnn(51);
  gMakeReportPrinter = [] { return MakeSystemReportPrinter(vb::Printer::Target::Pdf); };
  vb::SetClockForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 0)));
  const std::string path = PathOf("student_records_2024-03-05_09-15-00.pdf");
  // A limit of 0 bytes refuses the file outright, while 4096 lets part of it be written; each case
  // must end with a message and no file.
  for (const rlim_t room : {rlim_t{0}, rlim_t{4096}}) {
    ScriptedUser user;
    AnswerMessage(user, kReportPrintTitle,
                  QString::fromStdString("The report was not saved. The file\n" + path +
                                         "\ncould not be written (" + vb::SystemReason(EFBIG) +
                                         ")."),
                  "OK");
    {
      // The braces end the limit's lifetime before the file is checked.
      FileSizeLimit limit(room);
      ASSERT_TRUE(limit.Active());
      Print(1, user);
    }
    EXPECT_FALSE(Exists("student_records_2024-03-05_09-15-00.pdf")) << room << " bytes";
  }
  vb::SetClockForTesting(std::nullopt);
  // Only the two data files remain, so no partial PDF was left behind.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"RECORDS.DAT", "STUDENTS.DAT"}));
}

}  // namespace
