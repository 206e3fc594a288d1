#pragma once

#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/form.h"

// Where to get help with the program: the support web site and telephone of the installation.
class frmTechSupport : public vb::FormOf<frmTechSupport> {
  Q_OBJECT
 public:
  frmTechSupport();

  std::array<QLabel*, 4> Label1{};  // 0..3
  QPushButton* cmdOK;

 protected:
  void Form_Load() override;

 private:
  void cmdOK_Click();
};
