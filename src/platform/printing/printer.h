#pragma once

// The printer the program prints its sheets on, used like a line printer: text is printed at the
// current position and moves it to the start of the next line.
//
// With a default system printer the document is drawn as a PDF in memory and, when it ends, handed
// to the print server, whose answer is checked: a document the server did not take is never
// reported as printed. A job the server took waits in its queue until the printer prints it; what
// becomes of it there (paper out, a jam) the server's queue shows, not this program. Every wait on
// the server is bounded and shows a busy cursor; where the server does not answer, the document is
// saved as a PDF file as well, and Fate() says what became of it (printout.h, print_fate.h).
//
// With no default printer the document becomes a PDF file in the folder given at construction, a
// new file for every document, named with the date and time it was begun, so no printout ever
// replaces an earlier one (OutputPlace() tells the user where). A PDF the system would not take
// whole (a full disk) is removed and EndDoc fails: no empty or cut-off file is left behind as if
// it were the printout. Failures are reported through the results, ErrorMessage() and Fate(),
// never by a crash or a message box.
//
// Positions: by default inches from the top-left corner of the page's printable area (never less
// than a quarter inch from the paper's edges). SetScale spreads a user scale over the whole sheet
// of paper instead, so (0, 0)-(8.5, 11) on a letter sheet is inches from the paper's edges. A page
// begins only where the document asks for it (NewPage, or a form feed, code 12, in printed text):
// a line the printable area cannot hold is refused (NoRoom), never cut off or moved to a sheet the
// document does not know of. FitText makes a document's lines fit a printer's page; where they
// would only fit in a font too small to read, the document goes to a PDF instead.

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing/print_fate.h"
#include "platform/printing/print_server.h"

class QBuffer;
class QPdfWriter;

namespace vb {

class PdfFile;
class Printout;

class Printer {
 public:
  enum class Target { DefaultPrinterOrPdf, Pdf };
  // CannotOpen: the PDF file could not be created, or not written whole. PrinterFailed: the print
  // server refused the document or could not be reached. NoRoom: a line would run outside the
  // printable area.
  enum class Status { Ok, CannotOpen, PrinterFailed, NoRoom };

  // The PDF written when there is no default printer, or always with Target::Pdf, goes into
  // `pdfFolder` (with or without a trailing "/") as `pdfName`_yyyy-MM-dd_HH-mm-ss.pdf, the moment
  // the document is begun, with _2, _3 ... added when a file of that name is there already. The
  // folder is named without "." and ".." steps. `title` names the job in the print queue and the
  // PDF's title (`pdfName` when empty); `documentName` is what messages call the document ("the
  // report"). Finding the default printer asks the print server.
  Printer(const std::string& pdfFolder, const std::string& pdfName,
          Target target = Target::DefaultPrinterOrPdf, const std::string& title = {},
          const std::string& documentName = "the document");
  ~Printer();  // ends an unfinished document; one for a printer is not sent
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Starts the document; the first Print or NewPage starts it when this was not called. After a
  // failure, the next call tries again (a printer may have been switched on meanwhile).
  bool Begin();
  bool Printing() const { return painter_ != nullptr; }

  double CurrentX = 0;
  double CurrentY = 0;

  void SetScale(double left, double top, double width, double height);
  void SetScaleInches();  // back to the default scale
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  // Where lines may go on the page, in the current scale.
  QRectF PrintableArea() const;

  // The font is drawn at TextScale() times `pointSize`.
  void SetFont(const std::string& family, double pointSize, bool bold = false, bool italic = false);
  const QFont& Font() const { return font_; }

  // One line of a block of text: its size in points (0: the current font's) in the current font's
  // family and weight.
  struct Line {
    std::string text;
    double pointSize = 0;
  };
  // Makes `block`, printed line after line from the current position, fit the printable area: where
  // it would run past the area's right edge or bottom, every font, the current one and those set
  // later, is drawn smaller by one factor, and lines follow closer with it. Never larger.
  // On a printer whose paper would need a font below kSmallestLegiblePoints, before the document
  // has begun, the document goes to a PDF instead (Notice() names the printer and its paper) and
  // false is returned: the caller places the block on the PDF's page and fits it again.
  bool FitText(const std::vector<Line>& block);
  static constexpr double kSmallestLegiblePoints = 6;
  double TextScale() const { return textScale_; }

  // `text` is program bytes (Windows-1252). Print ends the line; PrintSameLine stays after the text.
  bool Print(const std::string& text = "");
  bool PrintSameLine(const std::string& text);
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text = "") const;

  // Ends the page and starts the next at the top of its printable area (on a document not yet
  // begun it only begins it, so no blank first page comes out).
  bool NewPage();
  // Finishes the document: the PDF is complete, or the print server has taken the job. False, and
  // no file, when the PDF could not be written whole. False with PrinterFailed when the server
  // refused the job or could not be reached, or holds nothing of it after a cut (its job
  // cancelled, as the server confirmed); calling EndDoc again sends the same document again.
  // Where the server did not answer, the document is saved as a PDF as well (Fate() says whether
  // it may still print).
  bool EndDoc();

  int PageCount() const { return pages_; }  // pages begun in the current or last document
  // Known from the start, before anything is printed; it changes only when FitText finds the
  // printer's paper too small, or when a print server that did not answer leaves the document to a
  // PDF.
  bool PrintsToPdf() const { return toPdf_; }
  // Where the output goes: the PDF file's path (once the document has begun), or the printer's name.
  std::string OutputPlace() const;
  Status LastStatus() const { return status_; }
  const std::string& ErrorMessage() const { return error_; }
  // Why the output goes to a PDF although a default printer was set up: the printer or its server
  // could not be reached or did not answer, or its paper is too small. Empty otherwise. Messages
  // are UTF-8.
  const std::string& Notice() const { return notice_; }
  // What became of the last document: after EndDoc, or after a call that failed.
  const PrintFate& Fate() const { return fate_; }

 private:
  bool Fail(Status status, const std::string& message);
  bool FinishPdf();
  void MakeWriter(QIODevice* device);
  bool Submit();
  void LeaveToPdf(const std::string& why);
  std::string PaperDescription() const;
  QPagedPaintDevice& Device() const;
  int Resolution() const;
  bool DrawPiece(const QString& text, bool endLine);
  bool PrintText(const std::string& text, bool endLine);
  QRectF PaperPx() const;
  QRectF PrintablePx() const;
  double PxPerUnitX() const;
  double PxPerUnitY() const;
  QPointF ToDevice(double x, double y) const;
  QPointF FromDevice(const QPointF& px) const;
  QFont ScaledFont(double pointSize) const;
  double PageTopY() const;

  std::unique_ptr<PdfFile> pdfFile_;  // to a PDF file
  std::unique_ptr<QBuffer> spool_;    // to a printer: the document, drawn in memory
  std::unique_ptr<QPdfWriter> pdf_;   // draws into one of the two
  std::unique_ptr<QPainter> painter_;
  QPageLayout layout_;
  std::string pdfFolder_;
  std::string pdfName_;
  std::string pdfPath_;
  std::string title_;
  std::string documentName_;
  std::string printerName_;
  std::optional<print_server::Paper> printerPaper_;  // the printer's paper, as it says
  // A finished document the print server has not taken yet.
  std::shared_ptr<Printout> unsent_;
  std::string notice_;
  // Why later documents go to a PDF, once the printer did not answer for one.
  std::string laterNotice_;
  PrintFate fate_;
  bool toPdf_ = true;
  QFont font_;
  std::string fontFamily_ = "Courier New";
  double fontSize_ = 12;
  bool fontBold_ = false, fontItalic_ = false;
  double textScale_ = 1;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
  int pages_ = 0;
  Status status_ = Status::Ok;
  std::string error_;
};

}  // namespace vb
