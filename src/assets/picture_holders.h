#pragma once

// Forms that are never shown and only hold the program's stored pictures, drawn by the program's
// own code when the holder loads. Display routines copy from them; the picture viewer lists them.

#include <array>

#include "platform/form.h"
#include "platform/picturebox.h"

class frmHoldPictures : public vb::FormOf<frmHoldPictures> {
  Q_OBJECT
 public:
  frmHoldPictures();
  std::array<vb::PictureBox*, 31> picGallery{};  // 0..30; 19 is the glyph chart
};

class frmExpImages : public vb::FormOf<frmExpImages> {
  Q_OBJECT
 public:
  frmExpImages();
  std::array<vb::PictureBox*, 41> picExp{};  // 1..40
  std::array<vb::PictureBox*, 6> picHdg{};   // 1..5
};
