#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <array>

#include "platform/form.h"

// The program overview: three tabs of fixed text about the program, practice and tests.
class frmHelp : public vb::FormOf<frmHelp> {
  Q_OBJECT
 public:
  frmHelp();

  QTabWidget* sstabHelp;
  std::array<QLabel*, 4> lblOverview{};  // 0..3
  std::array<QLabel*, 3> lblMenu{};      // 0..2
  std::array<QLabel*, 4> lblTest{};      // 1..3
  QPushButton* cmdOK;

 protected:
  void Form_Load() override;

 private:
  void cmdOK_Click();
};
