#pragma once

// The keyboard focus ring as the user sees it, read from the pixels round a control.

#include <QColor>
#include <QWidget>

#include <optional>

namespace testing_support {

// The colour of the ring drawn round `control` where it stands in its parent (or, on the parent's
// edge, in the nearest ancestor with room for it), or nothing when no ring is drawn there: a band
// two pixels wide and one pixel clear of the control, of one colour on all four sides, that
// differs from the ground in the gap.
std::optional<QColor> FocusRingColour(const QWidget* control);

}  // namespace testing_support
