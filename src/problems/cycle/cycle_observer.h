#pragma once

// Lets a tool follow the cycle of a running module (the problem transcript): when the panel is
// cleared for a problem, when the answer boxes are filled and which letter is correct, and when an
// explanation starts and ends. Nothing happens unless someone listens.

#include <string>

class CycleObserver {
 public:
  virtual ~CycleObserver() = default;
  virtual void PanelCleared() {}
  virtual void BoxesFilled(const std::string& correctLetter) {}
  virtual void ExplanationStarted() {}
  virtual void ExplanationEnded() {}
};

inline CycleObserver* gCycleObserver = nullptr;
