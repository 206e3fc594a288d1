#include "assets/stored_pictures.h"

namespace assets {

// Placeholder until the chart is drawn.
QImage GlyphChart() {
  QImage img(921, 455, QImage::Format_RGB32);
  img.fill(Qt::blue);
  return img;
}

}  // namespace assets
