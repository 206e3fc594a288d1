#include "support/module_capture.h"

#include "problems/cycle/transcript.h"

namespace testing_support {

void CapturingCycleTest::SetUp() {
  HeadlessCycleTest::SetUp();
  gTextTap = [this](TextSurface surface, int index, const std::string& text) {
    if (surface == TextSurface::LessonPanel) panelTexts.push_back(text);
    if (surface == TextSurface::AnswerBox && index >= 1 && index <= 5)
      filling_[index - 1] += TranscriptText(text);
    if (surface == TextSurface::Explanation) explanationLines.push_back(TranscriptText(text));
  };
}

void CapturingCycleTest::BoxesFilled(const std::string& correctLetter) {
  HeadlessCycleTest::BoxesFilled(correctLetter);
  boxShowings.push_back(filling_);
  filling_ = {};
}

}  // namespace testing_support
