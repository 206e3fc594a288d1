// lumareth-print-and-end FOLDER
// Prints a one-page report to the default printer as the program does and, as soon as the printer
// window is done with it, ends the way the program ends (its shutdown steps, then at once). It
// prints the printer's notice on a line of its own first. A test runs it against a print server of
// its own to see what the server holds once the program has gone.

#include <QApplication>

#include <cstdio>

#include "platform/numeric_locale.h"
#include "platform/printing/print_server.h"
#include "platform/printing/printer.h"
#include "platform/wait.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumareth-print-and-end FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  vb::SetShutdownSteps([] { vb::print_server::EndSubmissions(); });

  vb::Printer printer(argv[1], "report", vb::Printer::Target::DefaultPrinterOrPdf,
                      "Student records");
  if (printer.PrintsToPdf()) {
    std::fprintf(stderr, "no printer: %s\n", printer.Notice().c_str());
    return 2;
  }
  printer.SetFont("Courier New", 12);
  printer.Print("STUDENT RECORDS: All Students");
  const bool ended = printer.EndDoc();
  std::printf("%s\n", ended ? printer.Notice().c_str() : printer.ErrorMessage().c_str());
  vb::EndProgram(ended ? 0 : 1);
}
