#pragma once

// The problem screen: one window on which every problem, answer box, figure and explanation is
// drawn. Its handlers only post the student's input into gResponse (and gReturnToMainMenu) for
// the module that waits.

#include <QAction>
#include <QMenu>

#include "display/problem_screen.h"
#include "platform/form.h"

class frmZel : public vb::FormOf<frmZel>, public ProblemScreenControls {
  Q_OBJECT
 public:
  frmZel();

  QMenu* mnuFile;
  QAction* mnuFileReturn;
  QAction* mnuFileExit;
  QMenu* mnuHelp;

  void picAnswer_Click(int index);
  void cmdAnswer_Click(int index);
  void picAnswerBox_Click(int index);
  void cmdProceed_Click();
  void cmdExpNavigate_Click(int index);
  void mnuFileReturn_Click();
  void mnuFileExit_Click();
  void vScrollExpWindow_Change();

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int mode) override;

 private:
  void CreateAnswerControls();
  void CreateFigureBoxes();
  void CreateExplanationWindow();
  void CreateButtonsAndLabels();
  void CreateMenus();
};

// Lets the display routines reach the problem screen (loading it when needed). Start-up and the
// tests call it before anything draws.
void RegisterProblemScreen();
