#include "platform/printing/printer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>

#include "platform/busy_wait.h"
#include "platform/cp1252.h"
#include "platform/fonts.h"
#include "platform/printing/pdf_file.h"
#include "platform/printing/print_server.h"
#include "platform/printing/printout.h"

namespace vb {

namespace {
// A PDF has no unprintable edge; give it the margin a typical printer has, so the default scale
// starts where it would on paper. Printed, the margin is the same or the printer's, if larger.
constexpr double kPdfMarginInches = 0.25;
constexpr int kPdfDpi = 1200;
// How far a line may reach past the printable area for the rounding of its position and size.
constexpr double kRoundingPx = 0.5;

// Paint in paper coordinates; the margins are kept apart for the default scale.
QPageLayout PaperLayout(const std::optional<print_server::Paper>& paper) {
  QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                     QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches,
                               kPdfMarginInches),
                     QPageLayout::Inch);
  if (paper) {
    const auto mm = [](int hundredths) { return std::max(kPdfMarginInches * 25.4, hundredths / 100.0); };
    layout = QPageLayout(QPageSize(QSizeF(paper->width / 100.0, paper->length / 100.0),
                                   QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                         QPageLayout::Portrait,
                         QMarginsF(mm(paper->left), mm(paper->top), mm(paper->right), mm(paper->bottom)),
                         QPageLayout::Millimeter);
  }
  layout.setMode(QPageLayout::FullPageMode);
  return layout;
}

// Inches as a person writes them: "2", "1.5", "0.25".
std::string Inches(double inches) {
  QString text = QString::number(inches, 'f', 2);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text.toStdString();
}

// The folder as the user would write it: "prog/../" becomes its parent. Where ".." follows a
// symbolic link the system goes elsewhere than the spelling suggests; the system's folder is
// named then.
std::string PlainFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  const QString given = QString::fromStdString(folder);
  const QString clean = QDir::cleanPath(given);
  const QString real = QFileInfo(given).canonicalFilePath();
  const QString named = real.isEmpty() || QFileInfo(clean).canonicalFilePath() == real ? clean : real;
  return (named.endsWith('/') ? named : named + '/').toStdString();
}

}  // namespace

Printer::Printer(const std::string& pdfFolder, const std::string& pdfName, Target target,
                 const std::string& title, const std::string& documentName)
    : pdfFolder_(PlainFolder(pdfFolder)),
      pdfName_(pdfName),
      title_(title.empty() ? pdfName : title),
      documentName_(documentName) {
  std::optional<print_server::Paper> paper;
  bool paperUnknown = false;
  if (target == Target::DefaultPrinterOrPdf) {
    auto found = std::make_shared<print_server::DefaultPrinter>();
    auto lookUp = std::make_shared<print_server::Handover>();
    if (!RunWhileBusy([found, lookUp] { *found = print_server::FindDefaultPrinter(lookUp); },
                      [lookUp] { return lookUp->WaitUntil(); })) {
      lookUp->GiveUp();
      notice_ = lookUp->Asked() + " did not answer.";
    } else if (found->outcome == print_server::Outcome::Ok) {
      printerName_ = found->name;
      paper = found->paper;
      printerPaper_ = found->paper;
      paperUnknown = found->paperUnknown;
      // Where the document would land is not known, so neither is whether it would fit.
      if (paperUnknown) notice_ = found->problem;
    } else {
      notice_ = found->problem;
    }
  }
  toPdf_ = printerName_.empty() || paperUnknown;
  if (toPdf_) paper.reset();
  pdfFile_ = std::make_unique<PdfFile>();
  spool_ = std::make_unique<QBuffer>();
  layout_ = PaperLayout(paper);
  MakeWriter(toPdf_ ? static_cast<QIODevice*>(pdfFile_.get()) : spool_.get());
  font_ = ScaledFont(fontSize_);
  SetScaleInches();
}

void Printer::MakeWriter(QIODevice* device) {
  pdf_ = std::make_unique<QPdfWriter>(device);
  pdf_->setResolution(kPdfDpi);
  pdf_->setTitle(QString::fromStdString(title_));
  pdf_->setPageLayout(layout_);
}

Printer::~Printer() {
  if (!painter_) return;
  painter_->end();
  if (toPdf_) pdfFile_->Finish();
}

QPagedPaintDevice& Printer::Device() const { return *pdf_; }

int Printer::Resolution() const { return pdf_->resolution(); }

QRectF Printer::PaperPx() const {
  return QRectF(Device().pageLayout().fullRectPixels(Resolution()));
}

QRectF Printer::PrintablePx() const {
  QPageLayout layout = Device().pageLayout();
  layout.setMode(QPageLayout::StandardMode);  // honours the printer's minimum margins
  return QRectF(layout.paintRectPixels(Resolution()));
}

double Printer::PxPerUnitX() const {
  return userScale_ ? PaperPx().width() / scaleWidth_ : Resolution();
}

double Printer::PxPerUnitY() const {
  return userScale_ ? PaperPx().height() / scaleHeight_ : Resolution();
}

QPointF Printer::ToDevice(double x, double y) const {
  const QPointF origin = userScale_ ? PaperPx().topLeft() : PrintablePx().topLeft();
  return {origin.x() + (x - scaleLeft_) * PxPerUnitX(), origin.y() + (y - scaleTop_) * PxPerUnitY()};
}

QPointF Printer::FromDevice(const QPointF& px) const {
  const QPointF origin = userScale_ ? PaperPx().topLeft() : PrintablePx().topLeft();
  return {scaleLeft_ + (px.x() - origin.x()) / PxPerUnitX(),
          scaleTop_ + (px.y() - origin.y()) / PxPerUnitY()};
}

QRectF Printer::PrintableArea() const {
  const QRectF area = PrintablePx();
  return {FromDevice(area.topLeft()), FromDevice(area.bottomRight())};
}

void Printer::SetScale(double left, double top, double width, double height) {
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
  const double dpi = Resolution();
  scaleLeft_ = 0;
  scaleTop_ = 0;
  scaleWidth_ = area.width() / dpi;
  scaleHeight_ = area.height() / dpi;
}

QFont Printer::ScaledFont(double pointSize) const {
  return MakeFont(QString::fromStdString(fontFamily_), pointSize * textScale_, fontBold_,
                  fontItalic_);
}

void Printer::SetFont(const std::string& family, double pointSize, bool bold, bool italic) {
  fontFamily_ = family;
  fontSize_ = pointSize;
  fontBold_ = bold;
  fontItalic_ = italic;
  font_ = ScaledFont(pointSize);
}

bool Printer::FitText(const std::vector<Line>& block) {
  textScale_ = 1;
  const QRectF area = PrintableArea();
  const double roomWidth = area.right() - CurrentX + kRoundingPx / PxPerUnitX();
  const double roomHeight = area.bottom() - CurrentY + kRoundingPx / PxPerUnitY();
  // Hinted sizes do not shrink in proportion, their advances change in steps of about 1/200:
  // measure again at the smaller size until it fits, a step at least each time.
  constexpr int kTries = 8;
  constexpr double kLeastShrink = 0.995;
  for (int attempt = 0; attempt < kTries && roomWidth > 0 && roomHeight > 0; ++attempt) {
    double width = 0;
    double height = 0;
    for (const Line& line : block) {
      const QFontMetricsF metrics(ScaledFont(line.pointSize > 0 ? line.pointSize : fontSize_),
                                  &Device());
      width = std::max(width, metrics.horizontalAdvance(Cp1252ToQString(line.text)) / PxPerUnitX());
      height += metrics.height() / PxPerUnitY();
    }
    const double shrink = std::min({1.0, roomWidth / width, roomHeight / height});
    if (shrink >= 1) break;
    textScale_ *= std::min(shrink, kLeastShrink);
  }
  font_ = ScaledFont(fontSize_);
  // Printed smaller than this the lines are a smudge: the paper is too small for the document,
  // which the user gets as the PDF a computer without a printer makes.
  if (toPdf_ || painter_) return true;
  double smallest = fontSize_;
  for (const Line& line : block)
    smallest = std::min(smallest, line.pointSize > 0 ? line.pointSize : fontSize_);
  constexpr double kRounding = 1e-6;
  const bool legible = smallest * textScale_ + kRounding >= kSmallestLegiblePoints;
  if (roomWidth > 0 && roomHeight > 0 && legible) return true;
  LeaveToPdf("The paper of the printer " + printerName_ + " (" + PaperDescription() +
             ") is too small for " + documentName_ + ".");
  return false;
}

// The paper and the printer's margins: "A5 with margins of 1.5 in",
// "2 x 1 in with margins of 0.06 in".
std::string Printer::PaperDescription() const {
  const QPageSize size = layout_.pageSize();
  std::string paper;
  if (size.id() == QPageSize::Custom) {
    const QSizeF inches = size.size(QPageSize::Inch);
    paper = Inches(inches.width()) + " x " + Inches(inches.height()) + " in";
  } else {
    paper = QPageSize::name(size.id()).section(QStringLiteral(" /"), 0, 0).toStdString();
  }
  // The printer's own margins; the printable area keeps at least the PDF's.
  const QMarginsF m = printerPaper_
                          ? QMarginsF(printerPaper_->left, printerPaper_->top, printerPaper_->right,
                                      printerPaper_->bottom) / 2540.0
                          : layout_.margins(QPageLayout::Inch);
  const std::string left = Inches(m.left()), right = Inches(m.right()), top = Inches(m.top()),
                    bottom = Inches(m.bottom());
  if (left == right && top == bottom && left == top)
    return paper + " with margins of " + left + " in";
  if (left == right && top == bottom) {
    return paper + " with margins of " + left + " in at the sides and " + top +
           " in above and below";
  }
  return paper + " with margins of " + left + " in left, " + right + " in right, " + top +
         " in top and " + bottom + " in bottom";
}

// Before the document has begun: it goes into a PDF, laid out as where there is no printer.
void Printer::LeaveToPdf(const std::string& why) {
  notice_ = why;
  toPdf_ = true;
  layout_ = PaperLayout(std::nullopt);
  MakeWriter(pdfFile_.get());
  textScale_ = 1;
  font_ = ScaledFont(fontSize_);
  if (!userScale_) SetScaleInches();
}

double Printer::TextWidth(const std::string& text) const {
  return QFontMetricsF(font_, &Device()).horizontalAdvance(Cp1252ToQString(text)) / PxPerUnitX();
}

double Printer::TextHeight(const std::string&) const {
  return QFontMetricsF(font_, &Device()).height() / PxPerUnitY();
}

bool Printer::Fail(Status status, const std::string& message) {
  status_ = status;
  error_ = message;
  fate_ = {};
  fate_.printer = printerName_;
  if (toPdf_) {  // the document was to be a file, which could not be made
    fate_.kind = PrintFate::Kind::ToFile;
    fate_.why = notice_;
    fate_.notSaved = message;
  } else {
    fate_.kind = PrintFate::Kind::Failed;
    fate_.why = message;
  }
  return false;
}

namespace {
// Causes of a PDF the writer gave up on without a reason from the system.
constexpr const char* kPdfNotBegun = "the PDF writer could not begin the document";
constexpr const char* kPdfNotEnded = "the PDF writer could not finish the document";
}  // namespace

// Closes the PDF; false, with the file gone, when the system did not take all of it.
bool Printer::FinishPdf() {
  if (pdfFile_->Finish()) return true;
  return Fail(Status::CannotOpen, pdfFile_->Problem());
}

bool Printer::Begin() {
  if (painter_) return true;
  unsent_.reset();  // a new document gives up one the server did not take
  fate_ = {};
  if (!laterNotice_.empty()) notice_ = laterNotice_;
  if (toPdf_) {
    if (!pdfFile_->Claim(pdfFolder_, pdfName_)) {
      pdfPath_ = pdfFile_->Path();
      return Fail(Status::CannotOpen, pdfFile_->Problem());
    }
    pdfPath_ = pdfFile_->Path();
  }
  if (!toPdf_) {
    spool_->close();
    spool_->setData(QByteArray());
    spool_->open(QIODevice::WriteOnly);
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&Device())) {
    if (toPdf_) {
      pdfFile_->Discard();
      return Fail(Status::CannotOpen, pdfFile_->Problem("written", kPdfNotBegun));
    }
    return Fail(Status::PrinterFailed, "The document for the printer " + printerName_ +
                                           " could not be started.");
  }
  painter->setPen(Qt::black);
  painter_ = std::move(painter);
  pages_ = 1;
  status_ = Status::Ok;
  error_.clear();
  return true;
}

// Top of the printable area in the current scale: where a new page starts.
double Printer::PageTopY() const {
  if (!userScale_) return 0;
  return scaleTop_ + (PrintablePx().top() - PaperPx().top()) / PxPerUnitY();
}

bool Printer::DrawPiece(const QString& text, bool endLine) {
  if (!painter_ && !Begin()) return false;
  const QFontMetricsF metrics(font_, &Device());
  const QPointF at = ToDevice(CurrentX, CurrentY);
  // A printer cuts off what lies outside its printable area; a new sheet here would come between
  // the document's own, so the document is told instead.
  const QRectF area = PrintablePx().adjusted(-kRoundingPx, -kRoundingPx, kRoundingPx, kRoundingPx);
  const bool outside =
      at.y() < area.top() || at.y() + metrics.height() > area.bottom() ||
      (!text.isEmpty() &&
       (at.x() < area.left() || at.x() + metrics.horizontalAdvance(text) > area.right()));
  if (outside) {
    return Fail(Status::NoRoom,
                toPdf_ ? "A line runs outside the printable area of the page."
                       : "A line runs outside the printable area of the paper of the printer " +
                             printerName_ + " (" + PaperDescription() + ").");
  }
  if (!text.isEmpty()) {
    painter_->setFont(font_);
    painter_->drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
  }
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
  if (!painter_) {
    if (!Begin()) return false;
  } else if (!Device().newPage()) {
    return Fail(Status::PrinterFailed, "The printer could not start a new page.");
  } else {
    ++pages_;
  }
  CurrentX = scaleLeft_;
  CurrentY = PageTopY();
  return true;
}

bool Printer::EndDoc() {
  if (painter_) {
    const bool ended = painter_->end();
    painter_.reset();
    CurrentX = scaleLeft_;
    CurrentY = PageTopY();
    if (toPdf_) {
      if (!FinishPdf()) return false;
      if (!ended) {
        QFile::remove(QString::fromStdString(pdfPath_));
        return Fail(Status::CannotOpen, pdfFile_->Problem("completed", kPdfNotEnded));
      }
      fate_ = {};
      fate_.kind = PrintFate::Kind::ToFile;
      fate_.why = notice_;
      fate_.file = pdfPath_;
      fate_.printer = printerName_;
      return true;
    }
    spool_->close();
    const QByteArray document = spool_->data();
    spool_->setData(QByteArray());
    if (!ended) {
      return Fail(Status::PrinterFailed,
                  "The document for the printer " + printerName_ + " could not be completed.");
    }
    unsent_ = Printout::Make({printerName_, title_, pdfFolder_, pdfName_,
                              std::string(document.constData(), document.size())});
  }
  if (!unsent_) return status_ == Status::Ok;
  return Submit();
}

// Hands the finished document to the print server; it is kept while the server holds nothing of
// it, so that it may be sent again.
bool Printer::Submit() {
  status_ = Status::Ok;
  error_.clear();
  fate_ = unsent_->Send();
  switch (fate_.kind) {
    case PrintFate::Kind::Printed:
      unsent_.reset();
      return true;
    case PrintFate::Kind::Refused:
      status_ = Status::PrinterFailed;
      error_ = fate_.why;
      return false;
    default:
      break;
  }
  // The server did not answer: the document is a file as well, and every later document of this
  // printer is one instead.
  unsent_.reset();
  notice_ = fate_.why;
  laterNotice_ = "The printer " + printerName_ + " did not answer.";
  toPdf_ = true;
  MakeWriter(pdfFile_.get());
  pdfPath_ = fate_.file;
  if (!fate_.notSaved.empty()) {
    status_ = Status::CannotOpen;
    error_ = fate_.notSaved;
    return false;
  }
  return true;
}

std::string Printer::OutputPlace() const { return toPdf_ ? pdfPath_ : printerName_; }

}  // namespace vb
