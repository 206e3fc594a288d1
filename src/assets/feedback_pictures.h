#pragma once

#include <QImage>

namespace assets {

// The feedback dialog's result pictures, 50 x 50 pixels on light grey: a pale blue speech bubble
// with a blue letter i for a right answer, a yellow warning triangle with a black exclamation
// mark for a wrong one.
QImage CorrectPicture();
QImage IncorrectPicture();

}  // namespace assets
