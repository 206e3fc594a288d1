#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/picturebox.h"

// A maintenance screen: how many stored pictures each holder array carries, and any one of them
// with its approximate size in pixels.
class frmViewpicGalleryImages : public vb::FormOf<frmViewpicGalleryImages> {
  Q_OBJECT
 public:
  frmViewpicGalleryImages();

  QGroupBox* Frame1;
  std::array<vb::OptionButton*, 4> optSource{};  // 1 picGallery, 2 picExp, 3 picHdg
  QLabel* lblpicGalleryCt;
  QLabel* lblpicExpCt;
  QLabel* lblpicHdgCt;
  QLabel* Label2;
  QLabel* lblImageInfo;
  vb::PictureBox* pic1;
  QLabel* Label1;
  QLineEdit* txtImageNumber;
  QPushButton* cmdDisplay;
  QPushButton* cmdExit;

 protected:
  void Form_Load() override;

 private:
  void cmdDisplay_Click();
  void cmdExit_Click();
};

// A picture's width or height as the viewer reports it: pixels at 96 dpi turned into hundredths
// of a millimetre and back with the factor 26.46, which often comes out one pixel short.
int ApproxPixels(int pixels);
