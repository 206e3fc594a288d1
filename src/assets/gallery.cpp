#include "assets/stored_pictures.h"

namespace assets {

// Placeholders until the stored pictures are drawn.
QImage GalleryPicture(int) { return {}; }
QImage ExplanationPicture(int) { return {}; }
QImage HeadingPicture(int) { return {}; }

}  // namespace assets
