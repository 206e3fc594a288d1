#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vb {

namespace {
const QScreen* Primary() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::primaryScreen();
}
}  // namespace

double ScreenWidthTwips() {
  const QScreen* s = Primary();
  return s ? s->geometry().width() * TwipsPerPixelX() : 0;
}

double ScreenHeightTwips() {
  const QScreen* s = Primary();
  return s ? s->geometry().height() * TwipsPerPixelY() : 0;
}

int LogicalDpi() {
  const QScreen* s = Primary();
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInchX())) : -1;
}

}  // namespace vb
