/*
 * Printer prints text on pages through a QPainter. It goes to the system's default printer or,
 * when there is none or Target::Pdf is asked for, into a newly created PDF file. The first Print,
 * PrintSameLine or NewPage opens the document through Begin, and EndDoc closes it. Each failure
 * records a status and a sentence through Fail and returns false. CurrentX and CurrentY are in the
 * current scale (inches from the printable corner, or a user scale over the whole paper), and
 * ToDevice turns them into device pixels.
 */
#include "platform/printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/fonts.h"

namespace vb {

namespace {
// A PDF has no unprintable edge; give it the margin a typical printer has, so the default scale
// starts where it would on paper.
constexpr double kPdfMarginInches = 0.25;
}  // namespace

Printer::Printer(const std::string& pdfFolder, const std::string& pdfName, Target target)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), pdfFolder_(pdfFolder),
      pdfName_(pdfName) {
  const QPrinterInfo system = QPrinterInfo::defaultPrinter();
  toPdf_ = target == Target::Pdf || system.isNull();
  // The slash lets the file stem be joined by plain concatenation; an empty folder stays empty, so
  // the file's path is relative.
  if (!pdfFolder_.empty() && pdfFolder_.back() != '/') pdfFolder_ += '/';
  if (toPdf_) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    // Only the PDF gets Letter paper and quarter-inch margins; a real printer keeps its own page
    // setup.
    printer_->setPageSize(QPageSize(QPageSize::Letter));
    printer_->setPageMargins(QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches,
                                       kPdfMarginInches),
                             QPageLayout::Inch);
  } else {
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(system.printerName());
  }
  printer_->setDocName(QString::fromStdString(pdfName));
  // Paint in paper coordinates; the printable area is kept apart for the default scale.
  printer_->setFullPage(true);
  font_ = MakeFont(QStringLiteral("Courier New"), 12);
  // This must come after the page setup, because it measures the printable area.
  SetScaleInches();
}

Printer::~Printer() {
  // Ending the painter here also finishes a document that EndDoc never closed.
  if (painter_) painter_->end();
}

QRectF Printer::PaperPx() const {
  return QRectF(printer_->pageLayout().fullRectPixels(printer_->resolution()));
}

QRectF Printer::PrintablePx() const {
  QPageLayout layout = printer_->pageLayout();
  layout.setMode(QPageLayout::StandardMode);  // honours the printer's minimum margins
  return QRectF(layout.paintRectPixels(printer_->resolution()));
}

// For example, a user scale 8.5 wide on paper 5100 pixels wide gives 600 pixels per unit; the inch
// scale uses the resolution.
double Printer::PxPerUnitX() const {
  return userScale_ ? PaperPx().width() / scaleWidth_ : printer_->resolution();
}

double Printer::PxPerUnitY() const {
  return userScale_ ? PaperPx().height() / scaleHeight_ : printer_->resolution();
}

QPointF Printer::ToDevice(double x, double y) const {
  // Take the inch scale at 1200 dpi with the printable corner at (300, 300): the point (1, 1) maps
  // to (1500, 1500).
  const QPointF origin = userScale_ ? PaperPx().topLeft() : PrintablePx().topLeft();
  return {origin.x() + (x - scaleLeft_) * PxPerUnitX(), origin.y() + (y - scaleTop_) * PxPerUnitY()};
}

void Printer::SetScale(double left, double top, double width, double height) {
  // A zero span would divide by zero in PxPerUnitX or PxPerUnitY, so the call is ignored and the
  // previous scale stays.
  if (width == 0 || height == 0) return;
  userScale_ = true;
  scaleLeft_ = left;
  scaleTop_ = top;
  scaleWidth_ = width;
  scaleHeight_ = height;
}

void Printer::SetScaleInches() {
  userScale_ = false;
  const QRectF area = PrintablePx();
  const double dpi = printer_->resolution();
  scaleLeft_ = 0;
  scaleTop_ = 0;
  // For the PDF's Letter paper with quarter-inch margins, this gives 8.0 by 10.5 inches.
  scaleWidth_ = area.width() / dpi;
  scaleHeight_ = area.height() / dpi;
}

void Printer::SetFont(const std::string& family, double pointSize, bool bold, bool italic) {
  font_ = MakeFont(QString::fromStdString(family), pointSize, bold, italic);
}

double Printer::TextWidth(const std::string& text) const {
  // The printer is the metrics device, so sizes come in printer pixels; dividing by pixels per
  // unit gives scale units.
  return QFontMetricsF(font_, printer_.get()).horizontalAdvance(Cp1252ToQString(text)) / PxPerUnitX();
}

double Printer::TextHeight(const std::string&) const {
  return QFontMetricsF(font_, printer_.get()).height() / PxPerUnitY();
}

bool Printer::Fail(Status status, const std::string& message) {
  status_ = status;
  error_ = message;
  return false;
}

// Creates the document's file under a name no earlier file has (creating it is what claims the
// name, so two printouts begun in the same second, even by two programs, get two files).
bool Printer::ClaimPdfFile() {
  const std::string stem =
      pdfFolder_ + pdfName_ + "_" + Now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
  constexpr int kMaxSameSecond = 1000;
  for (int n = 1; n <= kMaxSameSecond; ++n) {
    pdfPath_ = stem + (n > 1 ? "_" + std::to_string(n) : "") + ".pdf";
    QFile file(QString::fromStdString(pdfPath_));
    // NewOnly fails on an existing file, so opening both tests the name and claims it. The file
    // stays empty until QPrinter writes into it.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      printer_->setOutputFileName(file.fileName());
      return true;
    }
    // A failure that is not caused by an existing file, such as a missing folder, ends the search.
    if (!file.exists()) break;
  }
  return Fail(Status::CannotOpen, "Cannot write the file " + pdfPath_ + ".");
}

bool Printer::Begin() {
  // A document that is already open is kept, so repeated calls do nothing.
  if (painter_) return true;
  if (toPdf_ && !ClaimPdfFile()) return false;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) {
    if (toPdf_) {
      // The claimed file is still empty and would only block its name.
      QFile::remove(QString::fromStdString(pdfPath_));
      return Fail(Status::CannotOpen, "Cannot write the file " + pdfPath_ + ".");
    }
    return Fail(Status::PrinterFailed,
                "The printer " + printer_->printerName().toStdString() + " cannot be started.");
  }
  painter->setPen(Qt::black);
  painter_ = std::move(painter);
  pages_ = 1;
  pageUsed_ = false;
  status_ = Status::Ok;
  error_.clear();
  return true;
}

// Top of the printable area in the current scale: where a new page starts.
double Printer::PageTopY() const {
  if (!userScale_) return 0;
  // For example, with the printable top 300 pixels below the paper edge, 600 pixels per unit and
  // scaleTop_ 0, the result is 0.5.
  return scaleTop_ + (PrintablePx().top() - PaperPx().top()) / PxPerUnitY();
}

bool Printer::DrawPiece(const QString& text, bool endLine) {
  if (!painter_ && !Begin()) return false;
  const QFontMetricsF metrics(font_, printer_.get());
  QPointF at = ToDevice(CurrentX, CurrentY);
  // A break happens only when the page already holds something, so a line too tall for an empty
  // page is still drawn. The half pixel absorbs rounding.
  if (pageUsed_ && at.y() + metrics.height() > PrintablePx().bottom() + 0.5) {
    if (!NewPage()) return false;
    at = ToDevice(CurrentX, CurrentY);
  }
  if (!text.isEmpty()) {
    painter_->setFont(font_);
    // drawText places text on its baseline, so adding the ascent puts the top of the line at
    // CurrentY.
    painter_->drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
  }
  pageUsed_ = true;
  if (endLine) {
    CurrentX = scaleLeft_;
    CurrentY += metrics.height() / PxPerUnitY();
  } else {
    CurrentX += metrics.horizontalAdvance(text) / PxPerUnitX();
  }
  return true;
}

bool Printer::PrintText(const std::string& text, bool endLine) {
  size_t start = 0;
  bool pageBreak = false;
  // Before each form feed, the text is drawn without ending the line, then a new page starts.
  // "abc\fdef" draws abc, breaks the page, then prints def as a line.
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1) {
    if (ff > start && !DrawPiece(Cp1252ToQString(text.substr(start, ff - start)), false)) return false;
    if (!NewPage()) return false;
    pageBreak = true;
  }
  const std::string rest = text.substr(start);
  // A line that only breaks the page leaves the next line at the top of the new page.
  if (pageBreak && rest.empty()) return true;
  return DrawPiece(Cp1252ToQString(rest), endLine);
}

bool Printer::Print(const std::string& text) { return PrintText(text, true); }

bool Printer::PrintSameLine(const std::string& text) { return PrintText(text, false); }

bool Printer::NewPage() {
  // The first page comes with Begin, so pages_ stays 1 here.
  if (!painter_) {
    if (!Begin()) return false;
  } else if (!printer_->newPage()) {
    return Fail(Status::PrinterFailed, "The printer could not start a new page.");
  } else {
    ++pages_;
  }
  pageUsed_ = false;
  CurrentX = scaleLeft_;
  CurrentY = PageTopY();
  return true;
}

bool Printer::EndDoc() {
  // With no open document, an earlier failure is reported again.
  if (!painter_) return status_ == Status::Ok;
  const bool ended = painter_->end();
  painter_.reset();
  CurrentX = scaleLeft_;
  CurrentY = PageTopY();
  // A printer left in its error state counts as a failure even when end succeeded.
  if (!ended || printer_->printerState() == QPrinter::Error) {
    if (toPdf_) return Fail(Status::CannotOpen, "The file " + pdfPath_ + " could not be completed.");
    return Fail(Status::PrinterFailed, "The document could not be sent to the printer.");
  }
  return true;
}

std::string Printer::OutputPlace() const {
  return toPdf_ ? pdfPath_ : printer_->printerName().toStdString();
}

}  // namespace vb
