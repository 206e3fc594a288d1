#pragma once

#include <QImage>

namespace assets {

// The splash screen's picture, 133 x 128 pixels.
QImage SplashPicture();

}  // namespace assets
