#pragma once

#include <QImage>

namespace assets {

// The stored picture of answer box index (1..5), 133 x 33 pixels: a light-cyan strip with a white,
// black-outlined disc of 33 pixels at x 100..132 holding the box's letter A..E in black. Showing the
// boxes moves the disc to their left edge.
QImage AnswerLetterPicture(int index);

}  // namespace assets
