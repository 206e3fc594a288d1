#pragma once

// The printed report of the stored session records: a page header, then one line per record,
// 50 to a page, ordered by name and date.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printing/printer.h"

// What the report needs of a printer. The program prints through vb::Printer (the default printer,
// else a new PDF in the data folder); tests put their own in gMakeReportPrinter.
class ReportPrinter {
 public:
  enum class Fault { None, NotReady, OutOfPaper, Other };

  virtual ~ReportPrinter() = default;
  virtual void SetFont(const std::string& family, double pointSize) = 0;
  // Makes a page of `lines` lines of `columns` characters of the font fit one sheet of the printer
  // (nothing to do for one without sheets); where the sheet is too small for that, the report goes
  // into a file instead.
  virtual void FitPage(int /*lines*/, int /*columns*/) {}
  virtual bool Print(const std::string& line) = 0;
  // Ends the report, which then goes to the printer.
  virtual bool EndDoc() = 0;
  // Why the last Print failed; for a printer that is not ready, what it said (UTF-8, may be "").
  virtual Fault LastFault() const = 0;
  virtual std::string ErrorMessage() const = 0;
  // What became of the report: after EndDoc, or after a Print that failed with Other.
  virtual vb::PrintFate Fate() const = 0;
  // Whether the report goes into a file rather than to a printer, known before printing.
  virtual bool PrintsToFile() const = 0;
};

std::unique_ptr<ReportPrinter> MakeSystemReportPrinter(
    vb::Printer::Target target = vb::Printer::Target::DefaultPrinterOrPdf);

// Empty: MakeSystemReportPrinter().
inline std::function<std::unique_ptr<ReportPrinter>()> gMakeReportPrinter;

inline constexpr int kReportLinesPerPage = 50;
// The widest line of the report: a record's line.
inline constexpr int kReportColumns = 70;

// student: a roster number, or -1 for all students. Prints the report, or says "No records found.".
// A printer that is not ready (or out of paper) is reported with OK to print the failed line again
// and Cancel to stop. Any other failure is reported and ends the report. What became of the
// finished report is told as TellPrintFate (print_messages.h) tells it: a print server that refused
// it or could not be reached gives its words first, OK sending it again.
void PrintStudentRecords(int student);

// The header of page `page` (1, 2, ...): on every page but the first a line holding only a form
// feed, then the heading, an empty line and the two column-heading lines and the rule.
std::vector<std::string> ReportPageHeader(const std::string& headingName, int page);

// Prints the report line of a NamedRecord.
bool PrintRecordLine(ReportPrinter& printer, const std::string& line);
