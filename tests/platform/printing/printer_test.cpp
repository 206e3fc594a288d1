#include "platform/printing/printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/data_files/file_io.h"
#include "support/file_size_limit.h"
#include "support/pdf_text.h"
#include "support/print_server.h"

namespace {

using testing_support::PdfPages;
using testing_support::ReadWholeFile;

const QDateTime kPrintMoment(QDate(2024, 3, 5), QTime(14, 30, 7));

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    vb::SetClockForTesting(kPrintMoment);
  }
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
  EXPECT_NEAR(printer.CurrentX, 0.8, 0.01);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0);
  ASSERT_TRUE(printer.Print("def"));
  EXPECT_DOUBLE_EQ(printer.CurrentX, 0.0);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0 + line);
  ASSERT_TRUE(printer.Print());
  EXPECT_DOUBLE_EQ(printer.CurrentY, 1.0 + 2 * line);
  EXPECT_TRUE(printer.EndDoc());
}

TEST_F(PrinterTest, UserScaleSpansTheSheet) {
  vb::Printer printer(Folder(), "sheet", vb::Printer::Target::Pdf);
  printer.SetScale(0, 0, 8.5, 11);
  printer.SetFont("Courier New", 14, true);
  EXPECT_NEAR(printer.TextWidth("abcde"), 5 * 14 * 0.6 / 72, 0.01);  // inches on a letter sheet
  printer.CurrentY = 1.0;
  printer.CurrentX = 0.5;
  ASSERT_TRUE(printer.Print("Title"));
  EXPECT_DOUBLE_EQ(printer.CurrentX, 0.0);
  EXPECT_NEAR(printer.CurrentY, 1.0 + printer.TextHeight(), 1e-9);
  printer.SetScale(0, 0, 17, 22);  // half-inch units
  EXPECT_NEAR(printer.TextWidth("abcde"), 2 * 5 * 14 * 0.6 / 72, 0.02);
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(PdfPages(ReadWholeFile(PdfPath("sheet"))), 1);
}

// Only the document begins a page: a form feed or NewPage. A full page refuses the next line
// rather than moving it to a sheet the document does not know of.
TEST_F(PrinterTest, OnlyTheDocumentBreaksThePage) {
  vb::Printer printer(Folder(), "breaks", vb::Printer::Target::Pdf);
  printer.SetFont("Courier New", 12);
  ASSERT_TRUE(printer.Print("first page"));
  ASSERT_TRUE(printer.Print("\f"));
  EXPECT_EQ(printer.PageCount(), 2);
  EXPECT_DOUBLE_EQ(printer.CurrentY, 0.0) << "a page break alone takes no line";
  const int perPage = static_cast<int>(printer.PrintableArea().height() / printer.TextHeight());
  for (int i = 0; i < perPage; ++i) ASSERT_TRUE(printer.Print("line")) << i;
  const double full = printer.CurrentY;
  EXPECT_FALSE(printer.Print("one line too many"));
  EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::NoRoom);
  EXPECT_EQ(printer.PageCount(), 2);
  EXPECT_DOUBLE_EQ(printer.CurrentY, full);
  ASSERT_TRUE(printer.NewPage());
  ASSERT_TRUE(printer.Print("one line too many"));
  ASSERT_TRUE(printer.EndDoc());
  const auto pages = testing_support::PdfPageLines(ReadWholeFile(PdfPath("breaks")));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].size(), static_cast<std::size_t>(perPage));
  ASSERT_EQ(pages[2].size(), 1u);
  EXPECT_EQ(pages[2][0].text, "one line too many");
}

// A line that would cross any edge of the printable area (a quarter inch in from the paper's edges
// of the PDF's letter sheet) is refused whole, and the page stays as it was.
TEST_F(PrinterTest, ALineOutsideThePrintableAreaIsRefused) {
  const struct {
    const char* what;
    double x, y;  // inches from the paper's edges
    const char* text;
    bool fits;
  } cases[] = {
      {"inside", 0.25, 0.25, "abc", true},
      {"to the right edge", 8.25 - 0.5, 5, "abcde", true},
      {"past the right edge", 8.25 - 0.49, 5, "abcde", false},
      {"left of the area", 0.2, 5, "abc", false},
      {"above the area", 1, 0.2, "abc", false},
      {"past the bottom", 1, 10.75 - 0.18, "abc", false},
      {"an empty line past the bottom", 1, 10.75 - 0.18, "", false},
  };
  for (const auto& c : cases) {
    vb::Printer printer(Folder(), "edges", vb::Printer::Target::Pdf);
    printer.SetScale(0, 0, 8.5, 11);
    printer.SetFont("Courier New", 12);
    ASSERT_TRUE(printer.Begin());
    printer.CurrentX = c.x;
    printer.CurrentY = c.y;
    EXPECT_EQ(printer.Print(c.text), c.fits) << c.what;
    EXPECT_EQ(printer.LastStatus(), c.fits ? vb::Printer::Status::Ok : vb::Printer::Status::NoRoom)
        << c.what;
    EXPECT_EQ(printer.PageCount(), 1) << c.what;
    ASSERT_TRUE(printer.EndDoc());
    const auto pages =
        testing_support::PdfPageLines(ReadWholeFile(QString::fromStdString(printer.OutputPlace())));
    ASSERT_EQ(pages.size(), 1u) << c.what;
    EXPECT_EQ(pages[0].size(), c.fits && *c.text ? 1u : 0u) << c.what;
    QFile::remove(QString::fromStdString(printer.OutputPlace()));
  }
}

// A block that fits keeps its sizes; one that would not is made smaller by just enough for every
// line to print on the one page, the bottom or the right edge reached.
TEST_F(PrinterTest, FitTextShrinksABlockOnlyAsFarAsThePageNeeds) {
  const struct {
    const char* what;
    double top;  // inches below the printable area's top
    int lines, columns;
    bool shrinks;
  } cases[] = {
      {"a report page", 0, 55, 70, false},
      {"too many lines", 0, 70, 70, true},
      {"too many lines below the top", 3, 55, 70, true},
      {"too wide lines", 0, 10, 90, true},
      {"too many and too wide", 0, 70, 90, true},
  };
  for (const auto& c : cases) {
    vb::Printer printer(Folder(), "fit", vb::Printer::Target::Pdf);
    printer.SetFont("Courier New", 12);
    printer.CurrentY = c.top;
    const std::string line(static_cast<std::size_t>(c.columns), 'x');
    printer.FitText(std::vector<vb::Printer::Line>(static_cast<std::size_t>(c.lines), {line}));
    EXPECT_EQ(printer.TextScale() < 1, c.shrinks) << c.what;
    EXPECT_NEAR(printer.Font().pointSizeF(), 12 * printer.TextScale(), 1e-6) << c.what;
    for (int i = 0; i < c.lines; ++i) ASSERT_TRUE(printer.Print(line)) << c.what << ", line " << i;
    EXPECT_EQ(printer.PageCount(), 1) << c.what;
    if (c.shrinks) {
      const QRectF area = printer.PrintableArea();
      const double height = printer.CurrentY / area.height(), width = printer.TextWidth(line) / area.width();
      EXPECT_GT(std::max(height, width), 0.99) << c.what << ": no smaller than it must";
    }
    ASSERT_TRUE(printer.EndDoc());
    QFile::remove(QString::fromStdString(printer.OutputPlace()));
  }
}

TEST_F(PrinterTest, UnwritablePdfIsReportedNotFatal) {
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
    EXPECT_TRUE(printer.EndDoc());
  }
  EXPECT_TRUE(Files().isEmpty());
}

// Every document is a file of its own, named with the date and time it was begun; one begun in the
// same second as another gets a number, and a file already there is never written over.
TEST_F(PrinterTest, EveryDocumentIsANewFileNamedWithItsDateAndTime) {
  const auto print = [this](const std::string& text) {
    vb::Printer printer(Folder(), "sheet", vb::Printer::Target::Pdf);
    EXPECT_TRUE(printer.Print(text));
    EXPECT_TRUE(printer.EndDoc());
    return QFileInfo(QString::fromStdString(printer.OutputPlace())).fileName();
  };
  {
    QFile earlier(dir_.filePath("sheet_2024-03-05_14-30-07_2.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier printout");
  }
  EXPECT_EQ(print("first"), "sheet_2024-03-05_14-30-07.pdf");
  EXPECT_EQ(print("second"), "sheet_2024-03-05_14-30-07_3.pdf");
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
  const auto print = [](vb::Printer& printer) {
    bool ok = printer.Print("STUDENT RECORDS: All Students");
    ok = printer.NewPage() && ok;
    ok = printer.Print("Page 2") && ok;
    return printer.EndDoc() && ok;
  };
  ASSERT_TRUE(QDir(dir_.path()).mkdir("whole"));
  vb::Printer whole(Folder() + "whole", "full", vb::Printer::Target::Pdf);
  ASSERT_TRUE(print(whole));
  const qint64 size = QFileInfo(QString::fromStdString(whole.OutputPlace())).size();
  ASSERT_GT(size, 1000);

  for (const qint64 room : {qint64{0}, size / 2, size - 1}) {
    vb::Printer printer(Folder(), "full", vb::Printer::Target::Pdf);
    bool printed = false;
    {
      testing_support::FileSizeLimit limit(static_cast<rlim_t>(room));
      ASSERT_TRUE(limit.Active());
      printed = print(printer);
    }
    EXPECT_FALSE(printed) << room << " of " << size << " bytes";
    EXPECT_EQ(printer.LastStatus(), vb::Printer::Status::CannotOpen);
    EXPECT_EQ(printer.ErrorMessage(), "The file\r" + PdfPath("full").toStdString() +
                                          "\rcould not be written (" + vb::SystemReason(EFBIG) +
                                          ").");
    EXPECT_TRUE(Files().isEmpty()) << Files().join(", ").toStdString();
  }
}

// A folder given with "." or ".." steps is named as a person would write it; after a symbolic
// link ".." leads where the system takes it, and that is the folder named.
TEST_F(PrinterTest, TheFileIsNamedByItsPlainPath) {
  QDir root(dir_.path());
  ASSERT_TRUE(root.mkpath("program") && root.mkpath("real/inner"));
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
    QFile::remove(QString::fromStdString(expected));
  }
}

}  // namespace
