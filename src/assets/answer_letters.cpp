/*
 * Paints one answer box's picture, 133 x 33 pixels at 3780 dots per metre (96 DPI), with the disc
 * and letter antialiased; an index outside 1..5 stops the program.
 */
#include "assets/answer_letters.h"

#include <QPainter>

#include "platform/fonts.h"
#include "platform/wait.h"

namespace assets {

QImage AnswerLetterPicture(int index) {
  if (index < 1 || index > 5) vb::StopProgram("AnswerLetterPicture: no box " + std::to_string(index));
  QImage img(133, 33, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(QColor(132, 255, 255));

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The disc covers x 100..132 and y 0..32; a 1-pixel outline centred on the half pixels.
  const QRectF disc(100.5, 0.5, 32, 32);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(disc);
  p.setFont(vb::MakeFont("Arial", 14, true));
  // Taking a pixel off the box's bottom lifts the letter half a pixel; index 3 gives 'C'.
  p.drawText(disc.adjusted(0, 0, 0, -1), Qt::AlignCenter, QString(QChar('A' + index - 1)));
  return img;
}

}  // namespace assets
