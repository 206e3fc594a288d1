/*
 * Extends the headless fixture to keep answer-box and explanation text in transcript form. The tap
 * adds text to filling_ box by box, and each BoxesFilled moves filling_ into boxShowings and
 * starts a fresh one.
 */
#include "support/module_capture.h"

#include "problems/cycle/transcript.h"

namespace testing_support {

void CapturingCycleTest::SetUp() {
  HeadlessCycleTest::SetUp();
  // Replaces the base tap, so the lesson-panel line has to be repeated here.
  gTextTap = [this](TextSurface surface, int index, const std::string& text,
                    SymbolSurface drawnWith) {
    if (surface == TextSurface::LessonPanel) panelTexts.push_back(text);
    if (surface == TextSurface::AnswerBox && index >= 1 && index <= 5)
      filling_[index - 1] += TranscriptText(text, drawnWith);
    if (surface == TextSurface::Explanation)
      explanationLines.push_back(TranscriptText(text, drawnWith));
  };
}

void CapturingCycleTest::BoxesFilled(const std::string& correctLetter) {
  HeadlessCycleTest::BoxesFilled(correctLetter);
  boxShowings.push_back(filling_);
  filling_ = {};
}

}  // namespace testing_support
