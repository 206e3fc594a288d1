#pragma once

#include <QImage>

namespace assets {

// The screen-DPI warning's pictures: the warning sign (60 x 63 pixels, transparent around the
// sign) and the settings dialogs for the three system versions the warning knows
// (616 x 250, 616 x 249 and 616 x 250 pixels).
QImage DpiWarningPicture();
QImage DpiInstructionsXP();
QImage DpiInstructionsVista();
QImage DpiInstructions7();

}  // namespace assets
