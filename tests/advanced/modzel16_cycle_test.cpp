// Type 15 through the cycle: an explanation asked for twice reads the same both times (its pieces
// are scaled once per problem, not at every showing).

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "display/text_tap.h"
#include "problems/cycle/transcript.h"
#include "support/headless_cycle.h"

using namespace testing_support;

namespace {

class Modzel16Cycle : public HeadlessCycleTest {};

}  // namespace

TEST_F(Modzel16Cycle, AnExplanationShownAgainReadsTheSame) {
  constexpr int kProblems = 60;
  std::vector<std::vector<std::string>> explanations;
  gTextTap = [&explanations](TextSurface surface, int, const std::string& text,
                             SymbolSurface drawnWith) {
    if (surface == TextSurface::Explanation)
      explanations.back().push_back(TranscriptText(text, drawnWith));
  };
  for (int p = 1; p <= kProblems; ++p) {
    // answer, explanation, proceed, explanation again, proceed, next problem (or leave)
    for (const char* r : {"wrong", "3", "1", "3", "1"}) replies.push_back(r);
    replies.push_back(p < kProblems ? "2" : "4");
  }
  // Each explanation starts a new list.
  const AutoResponder reply = gAutoResponder;
  gAutoResponder = [&explanations, reply](StudentWait wait) {
    const std::string answer = reply(wait);
    if (wait == StudentWait::Answer || wait == StudentWait::FeedbackAfterExplanation ||
        wait == StudentWait::Feedback) {
      if (answer == "3") explanations.emplace_back();
    }
    return answer;
  };
  RunModule(15);

  ASSERT_EQ(explanations.size(), 2u * kProblems);
  // A step whose simple form carries a coefficient: the problem was scaled.
  const std::regex scaledStep("^Substitute [^ ]*(\\.25|[0-9]|\xC2\xBD)[AB][^ ]* for ");
  int scaledTwoSteps = 0;
  for (int p = 0; p < kProblems; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(explanations[2 * p], explanations[2 * p + 1]);
    for (const std::string& line : explanations[2 * p])
      if (std::regex_search(line, scaledStep)) {
        ++scaledTwoSteps;
        break;
      }
  }
  EXPECT_GT(scaledTwoSteps, 5);
}
