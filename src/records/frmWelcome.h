#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/form.h"
#include "platform/picturebox.h"

// Shown once by the single-user login when the roster is empty, before the roster editor.
class frmWelcome : public vb::FormOf<frmWelcome> {
  Q_OBJECT
 public:
  frmWelcome();

  QLabel* Label1;
  vb::PictureBox* Picture1;
  QLabel* Label2;
  QPushButton* cmdOK;

 protected:
  void Form_Load() override;

 private:
  void cmdOK_Click();
};
