#pragma once

// The test set-up dialog ("Test Menu"): a test drawn from all problem-set areas, or a chosen
// number of problems from each area. "Start Test" with valid numbers sets gTestLength and closes
// the dialog; "Return to Main Menu" (or closing it) leaves gTestLength 0.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"

class frmTestMnu2 : public vb::FormOf<frmTestMnu2> {
  Q_OBJECT
 public:
  frmTestMnu2();

  QGroupBox* Frame1;
  std::array<vb::OptionButton*, 3> optTest{};  // 1..2
  QGroupBox* Frame2;
  // Row 1 is the all-areas row, rows 2..5 the areas; row 6 is never shown.
  std::array<QLabel*, 7> lblProbSetDesc{};
  std::array<QLineEdit*, 7> txtNumProbs{};
  std::array<QLabel*, 7> lblNumProbsMax{};
  QPushButton* cmdStart;
  QPushButton* cmdMenu;

  void optTest_Click(int index);
  void ShowTestKindRows();
  void cmdStart_Click();
  void cmdMenu_Click();

 protected:
  void Form_Load() override;

 private:
  void ShowRow(int row, bool visible);
};

// A number typed in the set-up: the leading numeric part of the text (none reads as 0), rounded
// half to even. A value outside the 16-bit range is no number at all (std::nullopt).
std::optional<int> ReadTypedNumber(const std::string& text);
