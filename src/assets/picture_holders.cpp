/*
 * Fills the two hidden holder forms. Each array element gets a borderless, pixel-scaled, hidden
 * picture box sized to its stored picture; picGallery 19 gets the glyph chart.
 */
#include "assets/picture_holders.h"

#include "assets/stored_pictures.h"

namespace {

vb::PictureBox* Holder(QWidget* parent, const QImage& picture) {
  auto* box = new vb::PictureBox(parent);
  box->SetBorderStyle(0);
  box->SetScaleMode(vb::ScaleMode::Pixels);
  // A null picture is 0 x 0, so each box is kept at least 1 x 1.
  box->resize(std::max(1, picture.width()), std::max(1, picture.height()));
  box->SetPicture(picture);
  box->hide();
  return box;
}

}  // namespace

frmHoldPictures::frmHoldPictures() {
  for (int i = 0; i <= 30; ++i)
    picGallery[i] = Holder(Client(), i == 19 ? assets::GlyphChart() : assets::GalleryPicture(i));
}

frmExpImages::frmExpImages() {
  for (int i = 1; i <= 40; ++i) picExp[i] = Holder(Client(), assets::ExplanationPicture(i));
  for (int i = 1; i <= 5; ++i) picHdg[i] = Holder(Client(), assets::HeadingPicture(i));
}
