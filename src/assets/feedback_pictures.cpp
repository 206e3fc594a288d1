/*
 * Draws the two 50 x 50 feedback pictures with QPainter when they are asked for. Each starts from
 * the same grey RGB32 blank, paints its shape with antialiasing, and then paints its glyph on top
 * with no pen.
 */
#include "assets/feedback_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace assets {

namespace {

constexpr int kSize = 50;

QImage Blank() {
  QImage img(kSize, kSize, QImage::Format_RGB32);
  // 3780 dots per metre is 96 dots per inch, so the image reports the usual screen resolution.
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(QColor(231, 231, 231));
  return img;
}

}  // namespace

QImage CorrectPicture() {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  // Round bubble with its tail at the lower left.
  QPainterPath bubble;
  bubble.addEllipse(QRectF(6, 3, 40, 34));
  QPainterPath tail;
  tail.moveTo(13, 29);
  tail.lineTo(7, 46);
  tail.lineTo(24, 35);
  tail.closeSubpath();
  // Uniting the ellipse and the tail into one path lets a single stroke outline both, with no seam
  // where the tail meets the bubble.
  bubble = bubble.united(tail);
  p.setPen(QPen(QColor(40, 80, 170), 1.5));
  p.setBrush(QColor(200, 225, 255));
  p.drawPath(bubble);

  // The letter i: a dot over a stem with serifs.
  const QColor blue(20, 60, 200);
  p.setPen(Qt::NoPen);
  p.setBrush(blue);
  p.drawEllipse(QRectF(23, 8, 6, 6));
  p.drawRect(QRectF(23.5, 16, 5, 15));
  p.drawRect(QRectF(21, 16, 4, 2.5));
  p.drawRect(QRectF(21, 29.5, 10, 2.5));
  return img;
}

QImage IncorrectPicture() {
  QImage img = Blank();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  QPainterPath triangle;
  triangle.moveTo(25, 3);
  triangle.lineTo(47, 45);
  triangle.lineTo(3, 45);
  triangle.closeSubpath();
  // Round caps and joins keep the 2-pixel outline from spiking at the triangle's sharp corners.
  p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 220, 0));
  p.drawPath(triangle);

  // Exclamation mark: a tapering bar and a dot.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  QPainterPath bar;
  bar.moveTo(22.5, 15);
  bar.lineTo(27.5, 15);
  bar.lineTo(26.3, 33);
  bar.lineTo(23.7, 33);
  bar.closeSubpath();
  p.drawPath(bar);
  p.drawEllipse(QRectF(22.5, 36, 5, 5));
  return img;
}

}  // namespace assets
