/*
 * Tests the transcript helpers against the test module the fixture installs. TranscriptText turns
 * display codes into the characters a given surface shows, and TranscriptJson writes one record as
 * a single JSON object. RunTranscript runs a type for a count of seeded problems. The checks rely
 * on the module's fixed panel and explanation lines and on its "What is a + b?" question.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

#include "display/text_tap.h"
#include "engine/contract.h"
#include "support/test_module.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

class Transcript : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestModule(); }
  void TearDown() override {
    RemoveTestModule();
    // Objects queued with deleteLater are only deleted when DeferredDelete events are sent, so
    // without this they would still exist when the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The two numbers of the test module's question "What is a + b?".
std::pair<int, int> Addends(const std::string& question) {
  int a = 0, b = 0;
  // sscanf returns how many fields it matched, so anything but 2 fails the test; "What is 3 + 4?"
  // gives {3, 4}.
  EXPECT_EQ(std::sscanf(question.c_str(), "What is %d + %d?", &a, &b), 2) << question;
  return {a, b};
}

}  // namespace

TEST(TranscriptText, WritesEachCodeAsItsSurfaceShowsItAndDropsColours) {
  // Each row holds raw display bytes, the surface that draws them and the expected UTF-8 text; the
  // same code can come out differently on different surfaces, as the code-176 rows show.
  const struct {
    const char* display;
    SymbolSurface drawnWith;
    const char* shown;
  } rows[] = {
      {"\x81 = 30\xD8", kLessonPanel, "\u03B8 = 30\u00B0"},
      {"\x85" "2 and 2\xF9", kExplanation, "\u221A2 and 2\u03C0"},
      {"x^2^", kAnswerBoxes, "x^2^"},
      {"\\rred\\z and \\Bblue\\z", kLessonPanel, "red and blue"},
      {"a\\q", kExplanation, "a\\q"},
      {"~quoted~", kLessonPanel, "\"quoted\""},
      {"one\rtwo\r\nthree", kOrdinaryFont, "one\ntwo\nthree"},
      {"\x83 \x84 \xDD \xBF \xF8", kAnswerBoxes, "\u2265 \u2264 \u2260 \u00B1 \u00B7"},
      // Code 176: the panel's grid draws a barred p; a paragraph in Arial shows the font's degree
      // sign, and so do the answer boxes, whose glyphs do not include it.
      {"115\xB0", kLessonPanel, "115p\u0305"},
      {"115\xB0", kOrdinaryFont, "115\u00B0"},
      {"115\xB0", kAnswerBoxes, "115\u00B0"},
      // Raised codes: the symbol printer draws the superscript digits (written as carets, runs
      // joined); the other surfaces print those codes as the font's characters.
      {"x\x91 + y\x91\x92", kSymbolPrinter, "x^2^ + y^23^"},
      {"x\x91", kLessonPanel, "x\u2018"},
      {"x\x82\x9D", kExplanation, "x^-+^"},
      {"\x81 \xD8", kOrdinaryFont, "\u0081 \u00D8"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(TranscriptText(r.display, r.drawnWith), r.shown) << r.display << " on "
                                                                << r.drawnWith;
}

TEST(TranscriptJson, OneObjectPerLineWithEveryTextEscaped) {
  ProblemTranscript t;
  t.type = 17;
  // The seed is above the largest 32-bit signed int, so the expected output checks that it is
  // written unsigned rather than wrapped negative.
  t.seed = 4000000000u;
  t.index = 3;
  // The second line holds a quote, a newline and a backslash, which must come out as \", \n and
  // \\.
  t.panel = {"PROBLEM TYPE 17", "say \"hi\"\n\\"};
  t.boxes = {"1", "2"};
  t.correct = "B";
  EXPECT_EQ(TranscriptJson(t),
            "{\"type\": 17, \"seed\": 4000000000, \"index\": 3, \"panel\": [\"PROBLEM TYPE 17\", "
            "\"say \\\"hi\\\"\\n\\\\\"], \"boxes\": [\"1\", \"2\"], \"correct\": \"B\", "
            "\"explanation\": []}");
}

TEST_F(Transcript, RecordsWhatTheModulePrintedAndTheLetterMarkedRight) {
  const std::vector<ProblemTranscript> all = RunTranscript(kTestModuleType, 300, 4242);
  ASSERT_EQ(all.size(), 300u);
  ExpectSoundBoxes(all);
  int none = 0;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE(t.index);
    ASSERT_EQ(t.panel.size(), 5u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 2");
    EXPECT_EQ(t.panel[2], "");
    EXPECT_EQ(t.panel[3], "Angle \u03B8 = 30\u00B0");
    EXPECT_EQ(t.panel[4], "A");  // the figure box on the panel
    const auto [a, b] = Addends(t.panel[1]);
    const std::string sum = std::to_string(a + b);
    ASSERT_EQ(t.boxes.size(), 5u);
    // "E" marks "None of the above", so none of boxes A to D may hold the sum; any other letter
    // indexes the boxes, for example 'C' - 'A' = 2.
    if (t.correct == "E") {
      ++none;
      for (int i = 0; i < 4; ++i) EXPECT_NE(t.boxes[i], sum);
    } else {
      EXPECT_EQ(t.boxes[t.correct[0] - 'A'], sum);
    }
    ASSERT_EQ(t.explanation.size(), 2u);
    EXPECT_EQ(t.explanation[0], "Page 1: " + std::to_string(a) + " + " + std::to_string(b) +
                                    " = " + sum + ".");
    EXPECT_EQ(t.explanation[1], "\u221A4 = 2 and x^2^");
    EXPECT_EQ(t.type, kTestModuleType);
    EXPECT_EQ(t.seed, 4242u);
  }
  EXPECT_EQ(all.back().index, 299);
  // One in five of 300 is 60 expected, and the bounds 30 and 90 leave a wide margin around it.
  EXPECT_GT(none, 30);  // one in five
  EXPECT_LT(none, 90);
}

TEST_F(Transcript, TheSameSeedGivesTheSameProblems) {
  const auto first = RunTranscript(kTestModuleType, 20, 7);
  const auto again = RunTranscript(kTestModuleType, 20, 7);
  const auto other = RunTranscript(kTestModuleType, 20, 8);
  ASSERT_EQ(first.size(), 20u);
  int differing = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(TranscriptJson(first[i]), TranscriptJson(again[i]));
    // Seeds 7 and 8 must give different panels at more than half of the 20 indexes.
    if (first[i].panel != other[i].panel) ++differing;
  }
  EXPECT_GT(differing, 10);
}

TEST_F(Transcript, ATypeWithoutAModuleRunsNothingAndLeavesNoListenerBehind) {
  // Types 0 and 28 report no module, and a run of type 0 returns nothing.
  EXPECT_FALSE(TranscriptTypeBuilt(0));
  EXPECT_FALSE(TranscriptTypeBuilt(28));
  EXPECT_TRUE(TranscriptTypeBuilt(kTestModuleType));
  EXPECT_TRUE(RunTranscript(0, 5, 1).empty());
  RunTranscript(kTestModuleType, 2, 1);
  // After a run both globals must be cleared again, so no listener from one run is left for the
  // next test.
  EXPECT_FALSE(gAutoResponder);
  EXPECT_FALSE(gTextTap);
}
