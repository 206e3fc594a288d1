#pragma once

// The controls of the problem screen that the display routines draw on. The problem screen form
// (engine) owns and lays them out; the display routines reach them through Zel(), which loads the
// form when it is not loaded, as touching one of its controls would. Arrays are indexed from the
// same first index as the program's names: picAnswer[1]..picAnswer[5].

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <array>
#include <functional>

#include "platform/picturebox.h"

struct ProblemScreenControls {
  vb::PictureBox* pnlLesson = nullptr;
  std::array<vb::PictureBox*, 6> picAnswer{};        // 1..5
  QLabel* lblSelectBest = nullptr;
  std::array<vb::PictureBox*, 6> picAnswerBox{};     // 1..5
  std::array<vb::PictureBox*, 6> picLetter{};        // 1..5
  std::array<QPushButton*, 6> cmdAnswer{};           // 1..5
  vb::PictureBox* picGraph = nullptr;
  vb::PictureBox* PicGraph2 = nullptr;
  std::array<vb::PictureBox*, 6> picGraph2D{};       // 1..5
  std::array<vb::PictureBox*, 3> picGalleryImage{};  // 1..2
  vb::PictureBox* picExpWindowMain = nullptr;
  vb::PictureBox* picExpWindowHeading = nullptr;
  vb::PictureBox* picExpWindowScrolling = nullptr;
  vb::PictureBox* picGraphExp = nullptr;
  QScrollBar* vScrollExpWindow = nullptr;
  QPushButton* cmdProceed = nullptr;
  std::array<QPushButton*, 3> cmdExpNavigate{};      // 1..2
  QLabel* lblPracticeResults = nullptr;
};

// The problem screen's controls, loading the screen if needed.
ProblemScreenControls& Zel();
// The engine tells the display routines how to reach (and load) the problem screen; tests may
// hand them a screen of their own.
void SetProblemScreenSource(std::function<ProblemScreenControls&()> source);
