// Pictures of the records screens and a printed report for a person to look at; not part of the
// test run:
//   test_records --gtest_also_run_disabled_tests --gtest_filter='*RecordsScreenshots*'
// writes into the screenshot folder records_*.png and records_report.pdf.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "records/frmRecords.h"
#include "support/records_fixture.h"
#include "support/screenshot_folder.h"

using namespace testing_support;

namespace {

// Adds a scripted step that does nothing until a modal window with this title is up, then saves
// its picture under the records_ prefix in the screenshot folder.
ScriptedUser& Grab(ScriptedUser& user, const QString& title, const QString& file) {
  return user.Then("grab " + file.toStdString(), [title, file] {
    QWidget* w = ModalTitled(title);
    if (!w) return false;
    EXPECT_TRUE(w->grab().save(ScreenshotFile("records_" + file + ".png")));
    return true;
  });
}

class RecordsScreenshotsTest : public RecordsScreensTest {};

TEST_F(RecordsScreenshotsTest, DISABLED_ManagerDisplayAndReport) {
  // Three students, one with a long hyphenated name, so the screens show how names of different
  // lengths fit.
  WriteFile("STUDENTS.DAT", Join({RosterRecord("Zoe Winters", "1"), RosterRecord("Ann Baker", "2"),
                                  RosterRecord("Carlos Diaz-Villanueva", "3")}));
  std::vector<std::string> records;
  const char* const dates[] = {"050313", "121412", "010213", "091513", "030114"};
  // Sixty records rotate over students 1 to 3 and the five dates. Attempted runs from 3 to 20;
  // correct is attempted minus ((i*3) % (attempted+1))/2; for example i = 1 gives 10 attempted and
  // 9 correct.
  for (int i = 0; i < 60; ++i) {
    const int attempted = 3 + (i * 7) % 18;
    records.push_back(SessionRecordOf("K7", 1 + i % 3, dates[i % 5], i % 9 == 4 ? 98 : 99,
                                      i % 9 == 4 ? 0 : 1 + (i * 5) % 27, attempted,
                                      attempted - (i * 3) % (attempted + 1) / 2, 2 + i % 25));
  }
  WriteFile("RECORDS.DAT", Join(records));

  const QString kManager = "Managing Student Records";
  ScriptedUser user;
  PickEntry(user, kManager, ManagerList, "Ann Baker");
  Grab(user, kManager, "manager");
  ClickIn(user, kManager, "Display Records for All Students");
  Grab(user, "STUDENT RECORDS: All Students", "display_all");
  ClickIn(user, "STUDENT RECORDS: All Students", "Done");
  ClickIn(user, kManager, "Display Records for Selected Student");
  Grab(user, "STUDENT RECORDS: Ann Baker", "display_one");
  ClickIn(user, "STUDENT RECORDS: Ann Baker", "Done");
  ClickIn(user, kManager, "Print Records for All Students");
  // Confirms the printer prompt for the all-students report, whose file is copied below.
  ClickIn(user, "Printing Student Records", "OK");
  ClickIn(user, kManager, "Return to Menu");
  user.Start();
  frmRecords::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
  // QFile::copy does not overwrite, so an earlier copy is removed first.
  QFile::remove(ScreenshotFile("records_report.pdf"));
  const QStringList reports = QDir(QString::fromStdString(Folder())).entryList({"student_records_*.pdf"});
  // Exactly one report file must exist in the data folder, the one this run produced.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(QFile::copy(QString::fromStdString(PathOf(reports[0].toStdString())),
                          ScreenshotFile("records_report.pdf")));
}

}  // namespace
