/*
 * Tests the Printer when it writes PDF files into a folder. It covers text placement and line
 * advance in inches or a user scale, page breaks by form feed or by full pages, file naming, and
 * how failures are reported. SetUp pins the clock and TearDown releases it, so every file name
 * carries the same predictable stamp. Each test works in its own temporary folder, and Files()
 * lists that folder by name to show exactly what was left behind.
 */
#include "platform/printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/file_io.h"
#include "support/file_size_limit.h"
#include "support/print_server.h"

namespace {

using testing_support::PdfPages;
using testing_support::ReadWholeFile;

// Every printer created while the clock is pinned names its file with this second, in the form
// PdfPath spells out.
const QDateTime kPrintMoment(QDate(2024, 3, 5), QTime(14, 30, 7));

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    vb::SetClockForTesting(kPrintMoment);
  }
  // nullopt clears the override so later tests see the real clock.
  void TearDown() override { vb::SetClockForTesting(std::nullopt); }
  std::string Folder() const { return dir_.path().toStdString() + "/"; }
  // The file a document named `name` begun at kPrintMoment goes into.
  QString PdfPath(const char* name) const {
    return dir_.filePath(QString::fromLatin1(name) + "_2024-03-05_14-30-07.pdf");
  }
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
};

TEST_F(PrinterTest, TwoPagesBecomeAPdfInTheGivenFolder) {
  vb::Printer printer(Folder(), "report", vb::Printer::Target::Pdf);
  EXPECT_TRUE(printer.PrintsToPdf());
  ASSERT_TRUE(printer.Begin());
  // The output place is the stamped name inside the given folder.
  EXPECT_EQ(printer.OutputPlace(), PdfPath("report").toStdString());
  printer.SetFont("Courier New", 12);
  EXPECT_TRUE(printer.Print("STUDENT RECORDS: All Students"));
  EXPECT_TRUE(printer.Print("Caf\xe9 \x93quoted\x94"));  // program bytes, decoded as Windows-1252
  EXPECT_TRUE(printer.NewPage());
  EXPECT_TRUE(printer.Print("Page 2"));
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(printer.PageCount(), 2);

  const QByteArray pdf = ReadWholeFile(PdfPath("report"));
  ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).toStdString();
  EXPECT_EQ(PdfPages(pdf), 2);
  // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch; the optional zeros accept
  // either number form.
  static const QRegularExpression letter(QStringLiteral("/MediaBox \\[0 0 612(\\.0*)? 792(\\.0*)?\\]"));
  EXPECT_TRUE(QString::fromLatin1(pdf).contains(letter)) << "a letter page";
}

TEST_F(PrinterTest, LinesAdvanceLikeALinePrinter) {
  vb::Printer printer(Folder(), "lines", vb::Printer::Target::Pdf);
  printer.SetFont("Courier New", 12);
  // A fixed-pitch 12 point font is 10 characters to the inch.
  EXPECT_NEAR(printer.TextWidth("abcde"), 0.5, 0.01);
  const double line = printer.TextHeight();
  EXPECT_GT(line, 0.15);
  EXPECT_LT(line, 0.25);

  printer.CurrentX = 0.5;
  printer.CurrentY = 1.0;
  ASSERT_TRUE(printer.PrintSameLine("abc"));
  // Three characters at 0.1 inch each, starting from 0.5, leave CurrentX at 0.8, and PrintSameLine
  // stays on the same line.
  EXPECT_NEAR(printer.CurrentX, 0.8, 0.01);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0);
  ASSERT_TRUE(printer.Print("def"));
  EXPECT_DOUBLE_EQ(printer.CurrentX, 0.0);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0 + line);
  // Print with no text only moves down one line.
  ASSERT_TRUE(printer.Print());
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0 + 2 * line);
  EXPECT_TRUE(printer.EndDoc());
}

TEST_F(PrinterTest, UserScaleSpansTheSheet) {
  vb::Printer printer(Folder(), "sheet", vb::Printer::Target::Pdf);
  printer.SetScale(0, 0, 8.5, 11);
  printer.SetFont("Courier New", 14, true);
  // Each character of this fixed-pitch font is taken as 0.6 of its point size, so 5 × 14 × 0.6 /
  // 72 ≈ 0.58 inch when the scale is in inches.
  EXPECT_NEAR(printer.TextWidth("abcde"), 5 * 14 * 0.6 / 72, 0.01);  // inches on a letter sheet
  printer.CurrentY = 1.0;
  printer.CurrentX = 0.5;
  ASSERT_TRUE(printer.Print("Title"));
  EXPECT_DOUBLE_EQ(printer.CurrentX, 0.0);
  EXPECT_NEAR(printer.CurrentY, 1.0 + printer.TextHeight(), 1e-9);
  // Twice as many units across the same sheet doubles every measure, so the same text is about
  // 1.17 units wide.
  printer.SetScale(0, 0, 17, 22);  // half-inch units
  EXPECT_NEAR(printer.TextWidth("abcde"), 2 * 5 * 14 * 0.6 / 72, 0.02);
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(PdfPages(ReadWholeFile(PdfPath("sheet"))), 1);
}

TEST_F(PrinterTest, FormFeedAndFullPagesBreakThePage) {
  vb::Printer printer(Folder(), "breaks", vb::Printer::Target::Pdf);
  printer.SetFont("Courier New", 12);
  ASSERT_TRUE(printer.Print("first page"));
  // A form feed alone starts page 2 without using up a line.
  ASSERT_TRUE(printer.Print("\f"));
  EXPECT_EQ(printer.PageCount(), 2);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 0.0) << "a page break alone takes no line";
  // More lines than a page holds run onto the next one.
  const int perPage = static_cast<int>(10.5 / printer.TextHeight());
  for (int i = 0; i < perPage + 5; ++i) ASSERT_TRUE(printer.Print("line"));
  EXPECT_EQ(printer.PageCount(), 3);
  EXPECT_NEAR(printer.CurrentY, 5 * printer.TextHeight(), 1e-6);
  ASSERT_TRUE(printer.EndDoc());
  EXPECT_EQ(PdfPages(ReadWholeFile(PdfPath("breaks"))), 3);
}

TEST_F(PrinterTest, UnwritablePdfIsReportedNotFatal) {
  // The folder does not exist, so the first output fails with CannotOpen and a message naming the
  // intended path. The remaining calls also return false instead of ending the program.
  vb::Printer printer(Folder() + "missing-folder", "x", vb::Printer::Target::Pdf);
  EXPECT_FALSE(printer.Print("text"));
  EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::CannotOpen);
  EXPECT_NE(printer.ErrorMessage().find(printer.OutputPlace()), std::string::npos)
      << printer.ErrorMessage();
  EXPECT_FALSE(printer.NewPage());
  EXPECT_FALSE(printer.EndDoc());
  EXPECT_FALSE(printer.Printing());
}

TEST_F(PrinterTest, NothingPrintedWritesNothing) {
  {
    vb::Printer printer(Folder(), "empty", vb::Printer::Target::Pdf);
    // EndDoc with nothing printed succeeds and creates no file.
    EXPECT_TRUE(printer.EndDoc());
  }
  EXPECT_TRUE(Files().isEmpty());
}

// Every document is a file of its own, named with the date and time it was begun; one begun in the
// same second as another gets a number, and a file already there is never written over.
TEST_F(PrinterTest, EveryDocumentIsANewFileNamedWithItsDateAndTime) {
  // Prints one document and returns the file name it was given.
  const auto print = [this](const std::string& text) {
    vb::Printer printer(Folder(), "sheet", vb::Printer::Target::Pdf);
    EXPECT_TRUE(printer.Print(text));
    EXPECT_TRUE(printer.EndDoc());
    return QFileInfo(QString::fromStdString(printer.OutputPlace())).fileName();
  };
  {
    // A file that already holds the _2 name must be skipped, not overwritten.
    QFile earlier(dir_.filePath("sheet_2024-03-05_14-30-07_2.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier printout");
  }
  EXPECT_EQ(print("first"), "sheet_2024-03-05_14-30-07.pdf");
  // Same second again: _2 is taken by the earlier file, so this one gets _3.
  EXPECT_EQ(print("second"), "sheet_2024-03-05_14-30-07_3.pdf");
  // One second later the plain name is free again.
  vb::SetClockForTesting(kPrintMoment.addSecs(1));
  EXPECT_EQ(print("third"), "sheet_2024-03-05_14-30-08.pdf");
  EXPECT_EQ(Files(), (QStringList{"sheet_2024-03-05_14-30-07.pdf", "sheet_2024-03-05_14-30-07_2.pdf",
                                  "sheet_2024-03-05_14-30-07_3.pdf", "sheet_2024-03-05_14-30-08.pdf"}));
  EXPECT_EQ(ReadWholeFile(dir_.filePath("sheet_2024-03-05_14-30-07_2.pdf")), "an earlier printout");
  for (const char* name : {"sheet_2024-03-05_14-30-07.pdf", "sheet_2024-03-05_14-30-07_3.pdf"})
    EXPECT_EQ(PdfPages(ReadWholeFile(dir_.filePath(name))), 1) << name;
}

// A disk that takes none of the PDF (the empty file a full disk leaves), half of it, or all but its
// last byte: EndDoc fails, the message names the file and the system's reason, and no file is left
// to pass for the printout.
TEST_F(PrinterTest, APdfTheDiskDoesNotTakeWholeFailsAndLeavesNoFile) {
  // Every step runs even after a failure, so EndDoc is always reached; the result is false if any
  // step failed.
  const auto print = [](vb::Printer& printer) {
    bool ok = printer.Print("STUDENT RECORDS: All Students");
    ok = printer.NewPage() && ok;
    ok = printer.Print("Page 2") && ok;
    return printer.EndDoc() && ok;
  };
  ASSERT_TRUE(QDir(dir_.path()).mkdir("whole"));
  // A full print in its own subfolder gives the size of an unlimited write, which sets the limits
  // below.
  vb::Printer whole(Folder() + "whole", "full", vb::Printer::Target::Pdf);
  ASSERT_TRUE(print(whole));
  const qint64 size = QFileInfo(QString::fromStdString(whole.OutputPlace())).size();
  ASSERT_GT(size, 1000);

  // No room, half the file, and one byte short; each must fail.
  for (const qint64 room : {qint64{0}, size / 2, size - 1}) {
    vb::Printer printer(Folder(), "full", vb::Printer::Target::Pdf);
    bool printed = false;
    {
      // The size limit lasts for this scope only. A write past it fails with EFBIG, whose system
      // text the message must carry.
      testing_support::FileSizeLimit limit(static_cast<rlim_t>(room));
      ASSERT_TRUE(limit.Active());
      printed = print(printer);
    }
    EXPECT_FALSE(printed) << room << " of " << size << " bytes";
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::CannotOpen);
    EXPECT_EQ(printer.ErrorMessage(), "The file\r" + PdfPath("full").toStdString() +
                                          "\rcould not be written (" + vb::SystemReason(EFBIG) +
                                          ").");
    // The partial file is removed, so the folder stays empty.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(", ").toStdString();
  }
}

// A folder given with "." or ".." steps is named as a person would write it; after a symbolic
// link ".." leads where the system takes it, and that is the folder named.
TEST_F(PrinterTest, TheFileIsNamedByItsPlainPath) {
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath("program") && root.mkpath("real/inner"));
  // link points at real/inner, so link/.. resolves to real by the system's rule, not to the top
  // folder as the plain text would.
  ASSERT_TRUE(QFile::link(dir_.filePath("real/inner"), dir_.filePath("link")));
  const struct {
    const char* given;
    const char* folder;
  } cases[] = {{"program/../", ""}, {"program/./..", ""}, {"link/../", "real/"}};
  for (const auto& c : cases) {
    vb::Printer printer(Folder() + c.given, "plain", vb::Printer::Target::Pdf);
    ASSERT_TRUE(printer.Print("text"));
    ASSERT_TRUE(printer.EndDoc());
    const std::string expected = Folder() + c.folder + "plain_2024-03-05_14-30-07.pdf";
    EXPECT_EQ(printer.OutputPlace(), expected) << c.given;
    EXPECT_EQ(PdfPages(ReadWholeFile(QString::fromStdString(expected))), 1) << c.given;
    // Removed so the next case can take the same plain name instead of a numbered one.
    QFile::remove(QString::fromStdString(expected));
  }
}

}  // namespace
