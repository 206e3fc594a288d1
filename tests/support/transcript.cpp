/*
 * Checks each transcript against the box rules; the scoped trace names its type, seed and index.
 */
#include "support/transcript.h"

#include <gtest/gtest.h>

#include "platform/vb.h"

namespace testing_support {

void ExpectSoundBoxes(const std::vector<ProblemTranscript>& transcripts) {
  for (const ProblemTranscript& t : transcripts) {
    SCOPED_TRACE("type " + std::to_string(t.type) + " seed " + std::to_string(t.seed) +
                 " problem " + std::to_string(t.index));
    const size_t n = t.boxes.size();
    ASSERT_GE(n, 1u);
    for (size_t a = 0; a < n; ++a)
      for (size_t b = a + 1; b < n; ++b)
        EXPECT_NE(vb::Trim(t.boxes[a]), vb::Trim(t.boxes[b]))
            << "boxes " << char('A' + a) << " and " << char('B' + b - 1);
    if (n == 5) {
      EXPECT_EQ(t.boxes[4], "None of the above");
    }
    ASSERT_EQ(t.correct.size(), 1u);
    EXPECT_GE(t.correct[0], 'A');
    // The letter must fall within the shown boxes; with n = 5 that is A..E.
    EXPECT_LT(t.correct[0], static_cast<char>('A' + n));
  }
}

}  // namespace testing_support
