#pragma once

// The feedback dialog: "Correct" or "Incorrect" with a picture, and the five choices of what to
// do next. It closes only through a choice.

#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/picturebox.h"

class frmCorrect : public vb::FormOf<frmCorrect> {
  Q_OBJECT
 public:
  frmCorrect();

  std::array<QPushButton*, 5> cmdOption{};  // 0..4
  vb::PictureBox* picResult;
  vb::PictureBox* picCorrect;
  vb::PictureBox* picIncorrect;
  QLabel* lblInfo1;
  QLabel* lblInfo2;
  QLabel* lblInfo3;
  vb::LineControl* Line1;
  vb::LineControl* Line2;

  void cmdOption_Click(int index);

 protected:
  void Form_Load() override;
};
