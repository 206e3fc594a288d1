#include "assets/stored_pictures.h"

#include <QPainter>

#include <algorithm>

#include "assets/explanation_cards.h"
#include "platform/fonts.h"

namespace assets {

namespace {

QImage Blank(int width, int height, const QColor& fill) {
  QImage img(width, height, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(fill);
  return img;
}

// A neutral stand-in that names its place, for elements whose picture the program does not use
// yet; the picture viewer then shows which element is which.
QImage Labelled(const QString& name, int width, int height) {
  QImage img = Blank(width, height, QColor(232, 232, 232));
  QPainter p(&img);
  p.setPen(QColor(160, 160, 160));
  p.drawRect(0, 0, width - 1, height - 1);
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 12, true));
  p.setPen(QColor(80, 80, 80));
  p.drawText(QRect(0, 0, width, std::min(height, 150)), Qt::AlignCenter, name);  // in view at once
  return img;
}

QString Name(const char* array, int index) {
  return QStringLiteral("%1(%2)").arg(QString::fromLatin1(array)).arg(index);
}

// The note above the explanations that are stored pictures: two red lines on white.
QImage HelpNoteHeading() {
  QImage img = Blank(600, 110, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 20, true));
  p.setPen(QColor(255, 0, 0));
  p.drawText(QRect(0, 14, 600, 40), Qt::AlignCenter, QStringLiteral("The information below may help you"));
  p.drawText(QRect(0, 56, 600, 40), Qt::AlignCenter,
             QStringLiteral("see how to solve the previous problem."));
  return img;
}

}  // namespace

QImage GalleryPicture(int index) {
  if (index < 0 || index > 30 || index == 19) return {};
  return Labelled(Name("picGallery", index), 200, 100);
}

QImage ExplanationPicture(int index) {
  switch (index) {
    case 37: return TruthTableCard();
    case 38: return NumberBaseLesson();
    case 39:
    case 40: return {};  // elements without a picture
    default: break;
  }
  if (index < 1 || index > 40) return {};
  return Labelled(Name("picExp", index), 300, 150);
}

QImage HeadingPicture(int index) {
  if (index == 4) return HelpNoteHeading();
  if (index < 1 || index > 5) return {};
  return Labelled(Name("picHdg", index), 600, 110);
}

}  // namespace assets
