// Pictures of type 15 problems and their explanations for a person to look at; not part of the
// test run:
//   test_advanced --gtest_also_run_disabled_tests --gtest_filter='*Modzel16Screenshot*'
// writes into the screenshot folder type15_problem_<n>.png and type15_explanation_<n>.png for a few
// problems: the first with a product dot, with a root, with a compound angle and with "None of the
// above".

#include <gtest/gtest.h>

#include <string>

#include "display/text_tap.h"
#include "engine/frmZel.h"
#include "platform/wait.h"
#include "problems/cycle/transcript.h"
#include "support/headless_cycle.h"
#include "support/screenshot_folder.h"

using namespace testing_support;

namespace {

class Modzel16Screenshot : public HeadlessCycleTest {};

}  // namespace

TEST_F(Modzel16Screenshot, DISABLED_ProblemsAndExplanations) {
  frmZel& z = frmZel::Get();
  z.Show();
  std::string question;
  gTextTap = [&question](TextSurface surface, int, const std::string& text,
                         SymbolSurface drawnWith) {
    if (surface == TextSurface::LessonPanel) question = TranscriptText(text, drawnWith);
  };
  const char* const wanted[] = {"\u00B7", "\u221A", "(A", ""};
  int picture = 0, problems = 0;
  bool keep = false;
  gAutoResponder = [&](StudentWait wait) -> std::string {
    vb::DoEvents();
    switch (wait) {
      case StudentWait::Answer: {
        ++problems;
        const bool none = correctLetters.empty() ? false : correctLetters.back() == "E";
        keep = picture < 4 && question.find(wanted[picture]) != std::string::npos &&
               (picture < 3 || none);
        if (keep) {
          EXPECT_TRUE(z.grab().save(ScreenshotFile(QString("type15_problem_%1.png").arg(picture))));
        }
        return "A";
      }
      case StudentWait::Feedback: return keep ? "3" : (picture < 4 && problems < 500 ? "2" : "4");
      case StudentWait::Proceed:
        EXPECT_TRUE(
            z.grab().save(ScreenshotFile(QString("type15_explanation_%1.png").arg(picture))));
        ++picture;
        return "1";
      default: return picture < 4 && problems < 500 ? "2" : "4";
    }
  };
  RunModule(15);
  EXPECT_EQ(picture, 4);
}
