#include "records/records_report.h"

#include "engine/site.h"
#include "platform/long_work.h"
#include "platform/msgbox.h"
#include "platform/printing/print_messages.h"
#include "platform/vb.h"
#include "records/record_lines.h"
#include "records/records_display.h"
#include "records/records_file.h"
#include "records/student_names.h"

using namespace vb;

namespace {

const std::string kPrintTitle = "Printing Student Records";

class SystemReportPrinter : public ReportPrinter {
 public:
  explicit SystemReportPrinter(Printer::Target target)
      : printer_(gDataPath, "student_records", target, "Student records", "the report") {}

  void SetFont(const std::string& family, double pointSize) override {
    printer_.SetFont(family, pointSize);
  }
  void FitPage(int lines, int columns) override {
    const Printer::Line widest{std::string(static_cast<std::size_t>(columns), 'M')};
    const std::vector<Printer::Line> page(static_cast<std::size_t>(lines), widest);
    if (printer_.FitText(page)) return;
    // The printer's paper was too small for the page: the report now goes to a PDF instead, and
    // is fitted to the PDF's page.
    printer_.FitText(page);
  }
  bool Print(const std::string& line) override { return printer_.Print(line); }
  bool EndDoc() override { return printer_.EndDoc(); }
  Fault LastFault() const override {
    switch (printer_.LastStatus()) {
      case Printer::Status::Ok:
        return Fault::None;
      case Printer::Status::PrinterFailed:  // the print server did not take the report
        return Fault::NotReady;
      default:
        return Fault::Other;
    }
  }
  std::string ErrorMessage() const override { return printer_.ErrorMessage(); }
  PrintFate Fate() const override { return printer_.Fate(); }
  bool PrintsToFile() const override { return printer_.PrintsToPdf(); }

 private:
  Printer printer_;
};

const PrintWords kReportWords{"the report", "The report was", "it",
                              "Turn printer on, then click OK continue.", kPrintTitle,
                              std::nullopt};

// After a failed call: true when the user fixed the printer and wants the call made again.
bool UserFixedPrinter(const ReportPrinter& printer) {
  switch (printer.LastFault()) {
    case ReportPrinter::Fault::NotReady:
      return AskToMendPrinter(printer.ErrorMessage(), kReportWords.prompt);
    case ReportPrinter::Fault::OutOfPaper:
      Beep();
      return MsgBox("Printer is out of paper.\rInsert paper, then click OK to continue", vbOKCancel) ==
             vbOK;
    default:
      TellPrintFate(printer.Fate(), kReportWords);
      return false;
  }
}

bool PrintLine(ReportPrinter& printer, const std::string& line) {
  while (!printer.Print(line)) {
    if (!UserFixedPrinter(printer)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ReportPrinter> MakeSystemReportPrinter(Printer::Target target) {
  return std::make_unique<SystemReportPrinter>(target);
}

std::vector<std::string> ReportPageHeader(const std::string& headingName, int page) {
  std::vector<std::string> lines;
  if (page > 1) lines.push_back("\f");
  lines.push_back("STUDENT RECORDS: " + headingName + Space(20) + "Page " + std::to_string(page));
  lines.push_back("");
  lines.push_back(Space(51) + "#   #   %       # ");
  lines.push_back("       Name            Date         Lesson        Att Cor Cor Grd Min");
  lines.push_back("--------------------- ------ -------------------- --- --- --- --- ---");
  return lines;
}

bool PrintRecordLine(ReportPrinter& printer, const std::string& line) {
  // Control codes from a damaged entry (a form feed would begin a page) print as blanks.
  std::string printed = PrintedRecordLine(line);
  for (char& ch : printed)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return PrintLine(printer, printed);
}

void PrintStudentRecords(int student) {
  const std::string headingName = student == -1 ? "All Students" : GetStudentName(student);
  {
    LongWork work;
    int unreadable = 0;
    if (!CollectStudentRecords(student, &work, &unreadable)) return;
    if (gRecordLines.empty()) {
      work.Close();
      MsgBox(NoRecordsMessage(unreadable));
      return;
    }
    const std::string note = UnreadableEntriesNote(unreadable, true, "printed");
    if (!note.empty()) {
      work.Close();
      MsgBox(note);
    }
    // The whole line is the key: name, date, then product, kind and problem type.
    gRecordLines.Sort(RecordOrder::Whole, gSortDirection, &work);
  }
  // Its own copy: events are let through while it prints.
  const KeptRecords records = gRecordLines;

  const std::unique_ptr<ReportPrinter> printer =
      gMakeReportPrinter ? gMakeReportPrinter() : MakeSystemReportPrinter();
  printer->SetFont("Courier New", 12);
  // A page is one sheet however wide the printer's margins: every sheet begins with its header.
  // Fitted before the prompt, since a sheet too small for it sends the report into a file.
  printer->FitPage(static_cast<int>(ReportPageHeader(headingName, 1).size()) + kReportLinesPerPage,
                   kReportColumns);
  if (!printer->PrintsToFile())
    MsgBox("Turn printer on and align to top of page.", vbOKOnly, kPrintTitle);

  LongWork printing;
  const auto kept = static_cast<long long>(records.size());
  if (kept > kLongWorkRecords) printing.Show("Printing the records...", kept);
  int page = 0;
  int lineCount = kReportLinesPerPage;  // the first record begins the first page
  for (size_t k = 0; k < records.size(); ++k) {
    if (lineCount >= kReportLinesPerPage) {
      for (const std::string& line : ReportPageHeader(headingName, ++page))
        if (!PrintLine(*printer, line)) return;
      lineCount = 0;
      printing.Step(static_cast<long long>(k));
    }
    if (!PrintRecordLine(*printer, records.Named(k))) return;
    ++lineCount;
  }
  // The report goes to the printer as it ends.
  printer->EndDoc();
  printing.Close();
  TellPrintFate(printer->Fate(), kReportWords);
}
