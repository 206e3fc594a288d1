#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/picturebox.h"
#include "platform/printing/printer.h"

// The screen-DPI warning: why the lessons may look wrong at a large DPI setting, a picture of the
// settings dialog of the chosen system version, and a printed copy of the steps. It changes
// nothing on the computer.
class frmDPIAlert : public vb::FormOf<frmDPIAlert> {
  Q_OBJECT
 public:
  frmDPIAlert();

  vb::PictureBox* picAlert;
  QLabel* lblTop;
  QLabel* lblWinVersion;
  QGroupBox* frmWinVersion;
  std::array<vb::OptionButton*, 4> optWinVersion{};  // 1..3: XP, Vista, Windows 7
  vb::PictureBox* picInstructions;
  vb::PictureBox* picWinXP;
  vb::PictureBox* picWinVista;
  vb::PictureBox* picWin7;
  QPushButton* cmdPrint;
  QPushButton* cmdClose;

  // Where the sheet goes: the default printer, else a PDF in the data folder.
  vb::Printer::Target printTarget = vb::Printer::Target::DefaultPrinterOrPdf;

  // The selected version 1..3, or 0 when none is.
  int SelectedVersion() const;

 protected:
  void Form_Load() override;

 private:
  void InitStuff();
  void optWinVersion_Click(int index);
  void cmdPrint_Click();
  void cmdClose_Click();

  std::string mTextXP;
  std::string mTextVista;
  std::string mTextWin7;
};
