/*
 * Painting helpers that build a generic settings-dialog picture on a QPainter the caller owns. A
 * picture starts from Canvas. Window draws the frame and returns the client rectangle, and the
 * control helpers are placed inside it. The red marks are drawn last so they lie over the
 * controls. Raised and Sunken give the bevel shared by buttons, pages, arrow boxes and drop-down
 * fields. Helpers that turn on antialiasing wrap it in save and restore; the others leave the
 * painter's pen and font changed, so each call sets what it needs first.
 */
#include "assets/mock_dialog.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

#include "platform/fonts.h"

namespace assets::mock {

namespace {

const QColor kBackdrop(196, 206, 216);
const QColor kFace(236, 236, 232);
const QColor kShadow(150, 150, 150);
const QColor kDark(64, 64, 64);
const QColor kTitleTop(82, 104, 136);
const QColor kTitleBottom(58, 76, 104);
const QColor kMark(214, 24, 24);
const QColor kLink(20, 70, 160);

// A bevel lit from the top left: white top and left edges, grey bottom and right edges. Sunken
// below swaps the two colours.
void Raised(QPainter& p, const QRect& r) {
  p.fillRect(r, kFace);
  p.setPen(Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(kShadow);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

void Sunken(QPainter& p, const QRect& r, const QColor& fill) {
  p.fillRect(r, fill);
  p.setPen(kShadow);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

QImage Canvas(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(kBackdrop);
  return img;
}

QFont UiFont(double pointSize, bool bold) { return vb::MakeFont(QStringLiteral("Arial"), pointSize, bold); }

QRect Window(QPainter& p, const QRect& outer, const QString& title) {
  // A translucent black copy, offset 3 pixels down and right and painted first, acts as the drop
  // shadow.
  p.fillRect(outer.adjusted(3, 3, 3, 3), QColor(0, 0, 0, 60));
  p.fillRect(outer, kFace);
  p.setPen(kDark);
  p.drawRect(outer.adjusted(0, 0, -1, -1));
  // The title bar is 20 pixels high and sits inside the 1-pixel frame.
  const QRect bar(outer.left() + 1, outer.top() + 1, outer.width() - 2, 20);
  QLinearGradient g(bar.topLeft(), bar.bottomLeft());
  g.setColorAt(0, kTitleTop);
  g.setColorAt(1, kTitleBottom);
  p.fillRect(bar, g);
  Text(p, bar.left() + 6, bar.top() + 3, title, UiFont(8, true), Qt::white);
  // The close box.
  const QRect close(bar.right() - 17, bar.top() + 3, 14, 14);
  p.fillRect(close, QColor(200, 70, 60));
  p.setPen(QPen(Qt::white, 1.5));
  p.drawLine(close.topLeft() + QPoint(4, 4), close.bottomRight() - QPoint(3, 3));
  p.drawLine(close.topRight() + QPoint(-3, 4), close.bottomLeft() + QPoint(4, -3));
  // The client area starts under the bar and keeps clear of the frame. For outer (0, 0, 300, 200)
  // the bar covers y 1..20 and the result is (1, 21, 298, 178), whose last row, 198, is just above
  // the frame's bottom line.
  return QRect(outer.left() + 1, bar.bottom() + 1, outer.width() - 2, outer.bottom() - bar.bottom() - 1);
}

void Button(QPainter& p, const QRect& r, const QString& text) {
  Raised(p, r);
  p.setPen(kDark);
  // A dark outline drawn one pixel up and left of the bevel sets the button off from the face
  // colour around it.
  p.drawRect(r.adjusted(-1, -1, 0, 0));
  p.setFont(UiFont(8));
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, text);
}

void Tab(QPainter& p, const QRect& r, const QString& text, bool selected) {
  // The selected tab grows 2 pixels sideways and upward and 1 pixel down, so it covers the page's
  // top edge. Since no bottom line is drawn, the tab appears joined to the page.
  const QRect t = selected ? r.adjusted(-2, -2, 2, 1) : r;
  p.fillRect(t, kFace);
  p.setPen(Qt::white);
  p.drawLine(t.topLeft(), t.topRight());
  p.drawLine(t.topLeft(), t.bottomLeft());
  p.setPen(kShadow);
  p.drawLine(t.topRight(), t.bottomRight());
  p.setFont(UiFont(8));
  p.setPen(Qt::black);
  p.drawText(t, Qt::AlignCenter, text);
}

void Page(QPainter& p, const QRect& r) { Raised(p, r); }

void GroupBox(QPainter& p, const QRect& r, const QString& caption) {
  p.setPen(kShadow);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawRect(r.adjusted(1, 1, 0, 0));
  const QFont f = UiFont(8);
  // A face-coloured patch 6 pixels wider than the caption straddles the top edge and cuts both
  // frame lines where the caption sits.
  const int w = QFontMetrics(f).horizontalAdvance(caption) + 6;
  p.fillRect(QRect(r.left() + 6, r.top() - 6, w, 12), kFace);
  Text(p, r.left() + 9, r.top() - 7, caption, f, Qt::black);
}

void Option(QPainter& p, int x, int y, const QString& text, bool checked) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(kShadow);
  p.setBrush(Qt::white);
  // The half-pixel offset puts the circle's 1-pixel outline on pixel centres, so antialiasing does
  // not smear it across two rows.
  p.drawEllipse(QRectF(x + 0.5, y + 0.5, 12, 12));
  if (checked) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(x + 4, y + 4, 5, 5));
  }
  p.restore();
  Text(p, x + 18, y - 1, text, UiFont(8), Qt::black);
}

void DropDown(QPainter& p, const QRect& r, const QString& text) {
  Sunken(p, r, Qt::white);
  // The arrow button stands inside the field with 2 pixels free above and below, and its right
  // edge at r.right() - 2.
  const QRect arrowBox(r.right() - 16, r.top() + 2, 15, r.height() - 4);
  Raised(p, arrowBox);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const QPointF c = QRectF(arrowBox).center();
  p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 2.5)}));
  p.restore();
  // The text is centred vertically on the assumption of a 14-pixel line for the 8-point font.
  Text(p, r.left() + 4, r.top() + (r.height() - 14) / 2, text, UiFont(8), Qt::black);
}

void Text(QPainter& p, int x, int y, const QString& text, const QFont& font, const QColor& color) {
  p.setFont(font);
  p.setPen(color);
  // Adding the ascent turns the top-left y into the baseline that drawText(QPoint) expects.
  p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

void Link(QPainter& p, int x, int y, const QString& text) {
  Text(p, x, y, text, UiFont(8), kLink);
}

void Highlight(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kMark, 2.5));
  p.setBrush(Qt::NoBrush);
  // The ring stands 4 pixels clear of the control on every side, with corners rounded by 7 pixels.
  p.drawRoundedRect(QRectF(r).adjusted(-4, -4, 4, 4), 7, 7);
  p.restore();
}

void StepBadge(QPainter& p, int centreX, int centreY, int number) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(kMark);
  const QRectF disc(centreX - 10, centreY - 10, 20, 20);
  p.drawEllipse(disc);
  p.setFont(UiFont(9, true));
  p.drawText(disc, Qt::AlignCenter, QString::number(number));
  p.restore();
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kMark, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  // Each barb ends 11 pixels back from the tip, 0.45 radians either side of the line's direction.
  // For a line pointing right (a = 0), the barbs end near (to.x - 9.9, to.y ± 4.8).
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  const QPointF left = to - QPointF(std::cos(a - 0.45) * 11, std::sin(a - 0.45) * 11);
  const QPointF right = to - QPointF(std::cos(a + 0.45) * 11, std::sin(a + 0.45) * 11);
  p.setPen(Qt::NoPen);
  p.setBrush(kMark);
  p.drawPolygon(QPolygonF({to, left, right}));
  p.restore();
}

}  // namespace assets::mock
