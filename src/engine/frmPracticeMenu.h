#pragma once

// The practice menu: one check box per problem type in four frames by problem-set area; exactly
// one box is ticked at a time, and "Do Problem" runs a practice session of the ticked type.
// Loaded once, then only shown and hidden; unloading it ends the program.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/picturebox.h"

class frmPracticeMenu : public vb::FormOf<frmPracticeMenu> {
  Q_OBJECT
 public:
  frmPracticeMenu();

  QLabel* Label1;
  vb::PictureBox* picDesc;
  QLabel* lblDesc;
  std::array<QGroupBox*, 5> Frame{};            // Frame1..Frame4 as Frame[1]..Frame[4]
  std::array<vb::CheckBox*, 29> chkProblem{};   // 1..28; 28 is never shown
  QPushButton* cmdDoProblem;
  QPushButton* cmdMainMenu;

  void chkProblem_Click(int index);
  void cmdDoProblem_Click();
  void cmdMainMenu_Click();
  // Shows the main menu, then hides the practice menu.
  void ReturnToMainMenu();

  // The ticked box, -1 when none is.
  int SelectedType() const { return mSelectedType; }
  // Nothing ticked, as after loading (the form itself is never unloaded while the program runs).
  void ClearTicks();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  int mSelectedType = -1;
  bool mUpdatingChecks = false;
};
