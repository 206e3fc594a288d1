/*
 * Paints the splash picture: a vertical blue gradient, a golden sine wave, and over them a
 * translucent right triangle with its right-angle square at b and an arc marking the angle at a.
 */
#include "assets/splash_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace assets {

// A right triangle with its angle marked, over one period of a sine wave.
QImage SplashPicture() {
  QImage img(133, 128, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, 128);
  sky.setColorAt(0, QColor(20, 40, 120));
  sky.setColorAt(1, QColor(70, 120, 200));
  p.fillRect(img.rect(), sky);

  QPainterPath wave;
  for (int x = 6; x <= 127; ++x) {
    // x runs from 6 to 127, a span of 121 pixels, so the sine's argument covers exactly 0 to 2π.
    // That gives one full period around y 96 with amplitude 18.
    const double y = 96 - 18 * std::sin((x - 6) * 2 * M_PI / 121.0);
    if (x == 6)
      wave.moveTo(x, y);
    else
      wave.lineTo(x, y);
  }
  p.setPen(QPen(QColor(255, 220, 90), 2.5));
  p.drawPath(wave);

  const QPointF a(16, 76), b(112, 76), c(112, 16);
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawPolygon(QPolygonF({a, b, c}));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 1.5));
  p.drawRect(QRectF(102, 66, 10, 10));
  p.setPen(QPen(QColor(255, 120, 120), 2));
  // The angle at a is atan(60 / 96), about 32 degrees, since bc rises 60 over ab's 96. drawArc
  // takes sixteenths of a degree counterclockwise from the x axis, so the arc sweeps from ab up
  // toward ac.
  const double angle = std::atan2(60.0, 96.0) * 180 / M_PI;
  p.drawArc(QRectF(a.x() - 26, a.y() - 26, 52, 52), 0, static_cast<int>(angle * 16));
  return img;
}

}  // namespace assets
