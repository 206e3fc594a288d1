#pragma once

#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/form.h"
#include "platform/picturebox.h"

// The splash screen: title, series, edition and release, closed by its button.
class frmLogo : public vb::FormOf<frmLogo> {
  Q_OBJECT
 public:
  frmLogo();

  vb::PictureBox* Picture1;
  QLabel* lblProgramName;
  std::array<QLabel*, 1> Label2{};
  QLabel* lblVersion;
  QLabel* Label1;
  QPushButton* Command1;

 protected:
  void Form_Load() override;

 private:
  void Command1_Click();
};
