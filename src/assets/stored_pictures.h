#pragma once

#include <QImage>

namespace assets {

// The glyph chart of the lesson panel's symbols (picGallery element 19), 921 x 455 pixels.
QImage GlyphChart();

// The other stored pictures, by holder array and index; a null image where the array has none.
QImage GalleryPicture(int index);      // picGallery 0..30, but 19
QImage ExplanationPicture(int index);  // picExp 1..40
QImage HeadingPicture(int index);      // picHdg 1..5

}  // namespace assets
