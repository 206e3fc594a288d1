/*
 * A widget that draws into an off-screen image and shows it, with an optional bevelled border
 * painted around it. Drawing calls take coordinates in the current scale (user units, twips or
 * pixels) and convert them with ToPixelX/ToPixelY. Each then paints into image_, appends a DrawOp
 * to log_ with both the scale coordinates and the pixel rectangle, moves CurrentX/CurrentY, and
 * asks for a repaint. EnsureImage runs before every drawing, so image_ always has the size
 * ImageWidth/ImageHeight give. Text is measured against a 96-dpi device, so widths and heights
 * match what lands in the image.
 */
#include "platform/picturebox.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "platform/controls.h"
#include "platform/cp1252.h"
#include "platform/fonts.h"

namespace vb {

namespace {

// Derived from 96 dots per inch divided by 0.0254 metres per inch, which gives about 3779.5,
// rounded to 3780.
constexpr int kDotsPerMeter96 = 3780;  // 96 dpi, whatever the screen says

// Images are at least 1×1, so a zero or negative widget size still yields a usable image. They are
// marked as 96 dpi, so fonts set in points draw at 96-dpi pixel sizes: 8.25 pt becomes 11 px.
QImage NewImage(int w, int h) {
  QImage img(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  return img;
}

// Font metrics are always taken at 96 dpi, like the drawing.
const QImage& MetricsDevice() {
  // One shared 1×1 image, used only as the paint device for QFontMetricsF. Measurements then
  // follow the same 96 dpi as the drawing, not the screen's.
  static const QImage device = NewImage(1, 1);
  return device;
}

// Rounds to the nearest pixel, so 10.5 becomes 11.
QPoint RoundPoint(double x, double y) {
  return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  font_ = MakeFont("MS Sans Serif", 8.25);
  // Tells Qt not to erase the background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_ = NewImage(1, 1);
  image_.fill(ToQColor(backColor_));
}

void PictureBox::SetBorderStyle(int style) {
  // Any non-zero style counts as 1. The image size is checked again, since the size it should have
  // may depend on the border.
  borderStyle_ = style ? 1 : 0;
  EnsureImage();
  update();
}

void PictureBox::SetBackColor(long c) {
  backColor_ = c;
  // A new back colour clears the drawing, as Cls does, rather than recolouring it.
  Cls();
}

void PictureBox::SetFont(const QString& family, double size, bool bold, bool italic, bool underline,
                         bool strikeOut) {
  font_ = MakeFont(family, size, bold, italic, underline, strikeOut);
}

// Only the family changes: size, weight, slant, underline and strike-out are carried over from the
// current font.
void PictureBox::SetFontName(const QString& family) {
  font_ = MakeFont(family, font_.pointSizeF(), font_.bold(), font_.italic(), font_.underline(),
                   font_.strikeOut());
}
void PictureBox::SetFontSize(double size) { font_.setPointSizeF(size); }
void PictureBox::SetFontBold(bool b) { font_.setBold(b); }
void PictureBox::SetFontItalic(bool b) { font_.setItalic(b); }
void PictureBox::SetFontUnderline(bool b) { font_.setUnderline(b); }
void PictureBox::SetFontStrikethru(bool b) { font_.setStrikeOut(b); }

// ---- scale -------------------------------------------------------------------------------

void PictureBox::SetScaleMode(ScaleMode m) {
  scaleMode_ = m;
  // Leaving User mode resets the origin to 0,0 but keeps scaleWidth_/scaleHeight_. A later switch
  // back to User therefore starts at the origin with the old extents.
  if (m != ScaleMode::User) scaleLeft_ = scaleTop_ = 0;
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  scaleMode_ = ScaleMode::User;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

// Setting one of the four properties turns the current scale into a user scale.
void PictureBox::SetScaleLeft(double v) {
  // The current scale is taken as a user scale first, then one value is overridden. For example,
  // in Pixels mode on a 300×200 image, SetScaleWidth(100) leaves left 0, top 0, width 100 and
  // height 200.
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + ScaleWidth(), ScaleTop() + ScaleHeight());
  scaleLeft_ = v;
}
void PictureBox::SetScaleTop(double v) {
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + ScaleWidth(), ScaleTop() + ScaleHeight());
  scaleTop_ = v;
}
void PictureBox::SetScaleWidth(double v) {
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + ScaleWidth(), ScaleTop() + ScaleHeight());
  scaleWidth_ = v;
}
void PictureBox::SetScaleHeight(double v) {
  Scale(ScaleLeft(), ScaleTop(), ScaleLeft() + ScaleWidth(), ScaleTop() + ScaleHeight());
  scaleHeight_ = v;
}

// Outside User mode the origin is always 0.
double PictureBox::ScaleLeft() const { return scaleMode_ == ScaleMode::User ? scaleLeft_ : 0; }
double PictureBox::ScaleTop() const { return scaleMode_ == ScaleMode::User ? scaleTop_ : 0; }
double PictureBox::ScaleWidth() const {
  switch (scaleMode_) {
    case ScaleMode::User: return scaleWidth_;
    case ScaleMode::Twips: return ImageWidth() * kTwipsPerPixel;
    case ScaleMode::Pixels: return ImageWidth();
  }
  return 0;
}
double PictureBox::ScaleHeight() const {
  switch (scaleMode_) {
    case ScaleMode::User: return scaleHeight_;
    case ScaleMode::Twips: return ImageHeight() * kTwipsPerPixel;
    case ScaleMode::Pixels: return ImageHeight();
  }
  return 0;
}

double PictureBox::ToPixelW(double w) const {
  switch (scaleMode_) {
    // A zero extent gives 0 instead of dividing by zero. Example: image 200 px wide, scale width
    // 100, w 25 gives 25 × 200 / 100 = 50 px.
    case ScaleMode::User: return scaleWidth_ == 0 ? 0 : w * ImageWidth() / scaleWidth_;
    case ScaleMode::Twips: return w / kTwipsPerPixel;
    case ScaleMode::Pixels: return w;
  }
  return w;
}
double PictureBox::ToPixelH(double h) const {
  switch (scaleMode_) {
    case ScaleMode::User: return scaleHeight_ == 0 ? 0 : h * ImageHeight() / scaleHeight_;
    case ScaleMode::Twips: return h / kTwipsPerPixel;
    case ScaleMode::Pixels: return h;
  }
  return h;
}
double PictureBox::FromPixelW(double pw) const {
  switch (scaleMode_) {
    // The inverse of ToPixelW. With the same 200 px and width 100, 50 px gives 25 units.
    case ScaleMode::User: return ImageWidth() == 0 ? 0 : pw * scaleWidth_ / ImageWidth();
    case ScaleMode::Twips: return pw * kTwipsPerPixel;
    case ScaleMode::Pixels: return pw;
  }
  return pw;
}
double PictureBox::FromPixelH(double ph) const {
  switch (scaleMode_) {
    case ScaleMode::User: return ImageHeight() == 0 ? 0 : ph * scaleHeight_ / ImageHeight();
    case ScaleMode::Twips: return ph * kTwipsPerPixel;
    case ScaleMode::Pixels: return ph;
  }
  return ph;
}
// Positions are taken relative to ScaleLeft/ScaleTop before scaling, so a user scale starting at
// 10 maps x = 10 to pixel 0.
double PictureBox::ToPixelX(double x) const { return ToPixelW(x - ScaleLeft()); }
double PictureBox::ToPixelY(double y) const { return ToPixelH(y - ScaleTop()); }
double PictureBox::FromPixelX(double px) const { return ScaleLeft() + FromPixelW(px); }
double PictureBox::FromPixelY(double py) const { return ScaleTop() + FromPixelH(py); }

// ---- image ---------------------------------------------------------------------------------

void PictureBox::EnsureImage() {
  const int w = ImageWidth();
  const int h = ImageHeight();
  // Nothing happens when the size already matches. Otherwise the old content is kept at the
  // top-left, cropped when shrinking, and the new area is filled with the back colour.
  if (image_.width() == w && image_.height() == h) return;
  QImage next = NewImage(w, h);
  next.fill(ToQColor(backColor_));
  QPainter p(&next);
  p.drawImage(0, 0, image_);
  image_ = next;
}

// Resizing keeps the drawing instead of clearing it.
void PictureBox::resizeEvent(QResizeEvent*) { EnsureImage(); }

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The border is a two-pixel bevel: dark lines at top and left, light lines at bottom and right.
  // The image is drawn inside it, offset by b.
  const int b = BorderPixels();
  if (b) {
    const int w = width(), h = height();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(QColor(212, 208, 200));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
  }
  p.drawImage(b, b, image_);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  // A click needs a left press inside the widget followed by a left release still inside it.
  // Releasing outside drops the click.
  if (e->button() == Qt::LeftButton) pressed_ = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && Click)
    Click();
}

// Every drawing call appends here, and only Cls empties the log.
void PictureBox::Record(DrawOp op) { log_.push_back(std::move(op)); }

// Clearing repaints the back colour and then the picture set by SetPicture, so that picture acts
// as a background that survives Cls. The current position goes back to 0,0.
void PictureBox::Cls() {
  EnsureImage();
  image_.fill(ToQColor(backColor_));
  if (!picture_.isNull()) {
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
  CurrentX = 0;
  CurrentY = 0;
  log_.clear();
  update();
}

void PictureBox::Refresh() {
  update();
}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  EnsureImage();
  if (!picture_.isNull()) {
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
  update();
}

// ---- text ----------------------------------------------------------------------------------

DrawOp PictureBox::TextOp(double x, double y, const std::string& text, const QRectF& px) const {
  // The op keeps the colour and font at the time of the call, so later font changes do not alter
  // what was recorded.
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.x1 = x;
  op.y1 = y;
  op.px = px;
  op.text = text;
  op.color = ForeColor;
  op.fontName = font_.family();
  op.fontSize = font_.pointSizeF();
  op.bold = font_.bold();
  op.italic = font_.italic();
  return op;
}

void PictureBox::DrawTextAt(double pxX, double pxY, const std::string& text, long color) {
  EnsureImage();
  QPainter p(&image_);
  p.setFont(font_);
  p.setPen(ToQColor(color));
  const QFontMetricsF fm(font_, &MetricsDevice());
  const QString s = Cp1252ToQString(text);
  // When opaque, a rectangle as wide as the text's advance and one line high is filled with the
  // back colour first.
  if (!FontTransparent) {
    p.fillRect(QRectF(pxX, pxY, fm.horizontalAdvance(s), fm.height()), ToQColor(backColor_));
  }
  // pxY is the top of the text cell: the baseline is placed one ascent below it.
  p.drawText(QPointF(pxX, pxY + fm.ascent()), s);
  update();
}

double PictureBox::TextWidth(const std::string& text) const {
  const QFontMetricsF fm(font_, &MetricsDevice());
  return FromPixelW(fm.horizontalAdvance(Cp1252ToQString(text)));
}

// The text is ignored: the height is always one line of the current font, in scale units.
double PictureBox::TextHeight(const std::string&) const {
  const QFontMetricsF fm(font_, &MetricsDevice());
  return FromPixelH(fm.height());
}

void PictureBox::PrintSameLine(const std::string& text) {
  // The text starts at the current position. Afterwards CurrentX advances by its width converted
  // back to scale units, so consecutive calls continue along one line.
  const double px = ToPixelX(CurrentX), py = ToPixelY(CurrentY);
  const QFontMetricsF fm(font_, &MetricsDevice());
  const double w = fm.horizontalAdvance(Cp1252ToQString(text));
  Record(TextOp(CurrentX, CurrentY, text, QRectF(px, py, w, fm.height())));
  DrawTextAt(px, py, text, ForeColor);
  CurrentX += FromPixelW(w);
}

void PictureBox::Print(const std::string& text) {
  // After printing, the position moves to the left edge of the scale, one line height below where
  // the text started.
  const double y = CurrentY;
  PrintSameLine(text);
  CurrentX = ScaleLeft();
  CurrentY = y + TextHeight();
}

// x and y are used as pixels directly, without the scale conversion. The text is always drawn
// transparent, and the caller's FontTransparent is restored afterwards.
void PictureBox::TextOut(int x, int y, const std::string& bytes) {
  const QFontMetricsF fm(font_, &MetricsDevice());
  Record(TextOp(x, y, bytes, QRectF(x, y, fm.horizontalAdvance(Cp1252ToQString(bytes)), fm.height())));
  const bool transparent = FontTransparent;
  FontTransparent = true;
  DrawTextAt(x, y, bytes, ForeColor);
  FontTransparent = transparent;
}

// ---- graphics ------------------------------------------------------------------------------

QPen PictureBox::MakePen(long color) const {
  QPen pen(ToQColor(color));
  // The pen is at least 1 px wide. Square caps and miter joins make wide lines reach the full
  // corners of their end points.
  pen.setWidth(std::max(1, DrawWidth));
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, long color) {
  const long c = PenColor(color);
  // Both end points are rounded to whole pixels before drawing. The current position becomes the
  // end point, so LineTo continues from there.
  const QPoint a = RoundPoint(ToPixelX(x1), ToPixelY(y1));
  const QPoint b = RoundPoint(ToPixelX(x2), ToPixelY(y2));
  EnsureImage();
  {
    QPainter p(&image_);
    p.setPen(MakePen(c));
    p.drawLine(a, b);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.px = QRectF(QPointF(a), QPointF(b));
  op.color = c;
  Record(op);
  CurrentX = x2;
  CurrentY = y2;
  update();
}

void PictureBox::LineTo(double x2, double y2, long color) { Line(CurrentX, CurrentY, x2, y2, color); }

void PictureBox::Box(double x1, double y1, double x2, double y2, long color) {
  const long c = PenColor(color);
  // normalized() lets the corners be given in any order. The outline is drawn one pixel short, so
  // it stays inside r: corners (10,10) and (20,15) give an 11×6 rectangle outlined at x 10 to 20
  // and y 10 to 15.
  const QRect r = QRect(RoundPoint(ToPixelX(x1), ToPixelY(y1)), RoundPoint(ToPixelX(x2), ToPixelY(y2)))
                      .normalized();
  EnsureImage();
  {
    QPainter p(&image_);
    // FillStyle 0 fills the inside with FillColor before the outline is drawn.
    if (FillStyle == 0) p.fillRect(r, ToQColor(FillColor));
    p.setPen(MakePen(c));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Box;
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.px = QRectF(r);
  op.color = c;
  Record(op);
  CurrentX = x2;
  CurrentY = y2;
  update();
}

// The whole rectangle is filled in the pen colour, and no outline is drawn.
void PictureBox::FilledBox(double x1, double y1, double x2, double y2, long color) {
  const long c = PenColor(color);
  const QRect r = QRect(RoundPoint(ToPixelX(x1), ToPixelY(y1)), RoundPoint(ToPixelX(x2), ToPixelY(y2)))
                      .normalized();
  EnsureImage();
  {
    QPainter p(&image_);
    p.fillRect(r, ToQColor(c));
  }
  DrawOp op;
  op.kind = DrawOp::Kind::FilledBox;
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.px = QRectF(r);
  op.color = c;
  Record(op);
  CurrentX = x2;
  CurrentY = y2;
  update();
}

void PictureBox::Circle(double x, double y, double radius, long color, double start, double end,
                        double aspect) {
  const long c = PenColor(color);
  const double cx = ToPixelX(x), cy = ToPixelY(y);
  // The radius is scaled horizontally and its sign is dropped. Aspect shortens the vertical radius
  // when it is up to 1: a radius of 40 px with aspect 0.5 gives 40 by 20.
  double rx = std::fabs(ToPixelW(radius));
  double ry = rx * aspect;
  // With aspect 2, the vertical radius is 40 and the horizontal one 40 / 2 = 20.
  if (aspect > 1.0) {  // the radius is the longer, vertical one
    ry = rx;
    rx = ry / aspect;
  }
  const QRectF bounds(cx - rx, cy - ry, 2 * rx, 2 * ry);
  EnsureImage();
  {
    QPainter p(&image_);
    p.setPen(MakePen(c));
    p.setBrush(FillStyle == 0 ? QBrush(ToQColor(FillColor)) : QBrush(Qt::NoBrush));
    if (start == 0 && end == 0) {
      p.drawEllipse(bounds);
    } else {
      // Angles are in radians, with their signs ignored. When the end is not past the start, the
      // arc wraps through a full turn: start π/2 and end 0 give a span of 3π/2. Qt takes
      // sixteenths of a degree, so 270° becomes 4320.
      const double a0 = std::fabs(start), a1 = std::fabs(end);
      double span = a1 - a0;
      if (span <= 0) span += 2 * M_PI;
      const int s16 = static_cast<int>(std::lround(a0 * 180.0 / M_PI * 16));
      const int span16 = static_cast<int>(std::lround(span * 180.0 / M_PI * 16));
      // A negative start or end angle turns the arc into a pie, closed to the centre.
      if (start < 0 || end < 0)
        p.drawPie(bounds, s16, span16);
      else
        p.drawArc(bounds, s16, span16);
    }
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Circle;
  // For circles, x2 holds the radius and y2 the aspect. The current position becomes the centre.
  op.x1 = x, op.y1 = y, op.x2 = radius, op.y2 = aspect;
  op.px = bounds;
  op.color = c;
  Record(op);
  CurrentX = x;
  CurrentY = y;
  update();
}

void PictureBox::PSet(double x, double y, long color) {
  const long c = PenColor(color);
  const QPoint pt = RoundPoint(ToPixelX(x), ToPixelY(y));
  EnsureImage();
  // At width 1 or less a single pixel is set, only if it lies inside the image. Wider pens paint a
  // filled disc of diameter DrawWidth.
  if (DrawWidth <= 1) {
    if (image_.rect().contains(pt)) image_.setPixelColor(pt, ToQColor(c));
  } else {
    QPainter p(&image_);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(c));
    p.drawEllipse(QPointF(pt), DrawWidth / 2.0, DrawWidth / 2.0);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Point;
  op.x1 = x, op.y1 = y;
  op.px = QRectF(pt, QSizeF(1, 1));
  op.color = c;
  Record(op);
  CurrentX = x;
  CurrentY = y;
  update();
}

long PictureBox::Point(double x, double y) const {
  const QPoint pt = RoundPoint(ToPixelX(x), ToPixelY(y));
  // Returns -1 for a point outside the image, or while the image does not yet have the size it
  // should have.
  if (!image_.rect().contains(pt) || image_.width() != ImageWidth() || image_.height() != ImageHeight())
    return -1;
  return FromQColor(image_.pixelColor(pt));
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y) {
  // Without a size, the picture is drawn at its own pixel size, converted to scale units.
  PaintPicture(picture, x, y, FromPixelW(picture.width()), FromPixelH(picture.height()));
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
  // normalized() puts the corners in order, so a negative width or height places the picture to
  // the left or above.
  const QRectF target = QRectF(QPointF(ToPixelX(x), ToPixelY(y)),
                               QPointF(ToPixelX(x + width), ToPixelY(y + height)))
                            .normalized();
  EnsureImage();
  {
    QPainter p(&image_);
    p.drawImage(target, picture);
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Picture;
  op.x1 = x, op.y1 = y, op.x2 = x + width, op.y2 = y + height;
  op.px = target;
  Record(op);
  update();
}

void PictureBox::FillRect(int left, int top, int right, int bottom, long color) {
  // right and bottom are exclusive: (0,0,10,5) fills a 10×5 block.
  const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
  EnsureImage();
  {
    QPainter p(&image_);
    p.fillRect(r, ToQColor(color));
  }
  DrawOp op;
  op.kind = DrawOp::Kind::FillRect;
  op.x1 = left, op.y1 = top, op.x2 = right, op.y2 = bottom;
  op.px = QRectF(r);
  op.color = color;
  Record(op);
  update();
}

void PictureBox::BitBlt(PictureBox* dest, int x, int y, int width, int height, const QImage& source,
                        int sx, int sy) {
  // Coordinates here are pixels of dest. Only the part of source inside (sx, sy, width, height) is
  // drawn.
  dest->EnsureImage();
  {
    QPainter p(&dest->image_);
    p.drawImage(QPoint(x, y), source, QRect(sx, sy, width, height));
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Blit;
  op.x1 = x, op.y1 = y, op.x2 = sx, op.y2 = sy;
  op.px = QRectF(x, y, width, height);
  dest->Record(op);
  dest->update();
}

void PictureBox::BitBlt(PictureBox* dest, int x, int y, int width, int height,
                        const PictureBox* source, int sx, int sy) {
  // Copy first: the source may be the destination itself.
  const QImage copy = source->image_.copy(sx, sy, width, height);
  // The inner call records source position 0,0 for the copy. These lines replace it with the real
  // source corner.
  BitBlt(dest, x, y, width, height, copy, 0, 0);
  dest->log_.back().x2 = sx;
  dest->log_.back().y2 = sy;
}

}  // namespace vb
