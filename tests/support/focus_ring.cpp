#include "support/focus_ring.h"

#include <QImage>

namespace testing_support {

std::optional<QColor> FocusRingColour(const QWidget* control) {
  QWidget* ground = control->parentWidget();
  if (!ground) return std::nullopt;
  constexpr int kOut = 3;  // band and gap
  // A control on its parent's edge is ringed in the nearest ancestor with room for the band.
  QRect around = control->geometry().adjusted(-kOut, -kOut, kOut, kOut);
  while (!ground->rect().contains(around) && ground->parentWidget()) {
    around.translate(ground->pos());
    ground = ground->parentWidget();
  }
  if (!ground->rect().contains(around)) return std::nullopt;
  const QImage seen = ground->grab(around).toImage();
  const int w = seen.width(), h = seen.height();
  if (w <= 2 * kOut || h <= 2 * kOut) return std::nullopt;
  // The middle of each side: the band's two pixels from the outside in, then the gap.
  const int mx = w / 2, my = h / 2;
  const QPoint sides[][3] = {
      {{0, my}, {1, my}, {2, my}},
      {{w - 1, my}, {w - 2, my}, {w - 3, my}},
      {{mx, 0}, {mx, 1}, {mx, 2}},
      {{mx, h - 1}, {mx, h - 2}, {mx, h - 3}},
  };
  const QColor ring = seen.pixelColor(sides[0][0]);
  for (const auto& side : sides) {
    if (seen.pixelColor(side[0]) != ring || seen.pixelColor(side[1]) != ring) return std::nullopt;
    if (seen.pixelColor(side[2]) == ring) return std::nullopt;
  }
  return ring;
}

}  // namespace testing_support
