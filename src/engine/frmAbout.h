#pragma once

#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/form.h"

// The About box: brand, series, title and release.
class frmAbout : public vb::FormOf<frmAbout> {
  Q_OBJECT
 public:
  frmAbout();

  std::array<QLabel*, 6> Label1{};  // 0, 1, 2 and 5
  QPushButton* cmdOK;

 protected:
  void Form_Load() override;

 private:
  void cmdOK_Click();
};
