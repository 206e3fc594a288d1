// Problem types 24 and 27 on 2,000 seeded problems each, every one read back from the panel and
// its boxes judged by a search over integer series (topics/modzel22_reader.h): exactly the marked
// box answers the question, or none does when "None of the above" is marked. And every box text,
// read from the boxes' draw logs, ends inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "platform/picturebox.h"
#include "problems/cycle/cycle_observer.h"
#include "support/quick_transcript.h"
#include "support/transcript.h"
#include "topics/modzel22_reader.h"

using namespace testing_support;
using namespace modzel22_test;

namespace {

struct Tally {
  int means = 0, geometric = 0, none = 0, termNumbers = 0;
};

bool AsksTermNumber(const SeriesQuestion& q) {
  for (const Fact& f : q.facts) {
    if (f.kind == Fact::Kind::Term && f.text[0] == "X") return true;
    if (f.kind == Fact::Kind::Sum && (f.text[0] == "X" || f.text[1] == "X")) return true;
  }
  return false;
}

// Term numbers stand without a leading blank, other numbers with one when not negative, lists as
// " 9, 13, -17".
void ExpectBoxForms(const SeriesQuestion& q, const ProblemTranscript& t) {
  static const std::regex list(R"( -?\d+(, -?\d+)*)");
  static const std::regex termNumber(R"(10|[1-9])");
  static const std::regex number(R"( \d+|-\d+)");
  const std::regex& form = q.means ? list : AsksTermNumber(q) ? termNumber : number;
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(std::regex_match(t.boxes[i], form)) << "box " << char('A' + i) << ": [" << t.boxes[i] << "]";
}

void ExpectPositiveStory(const SeriesQuestion& q) {
  for (const Fact& f : q.facts) {
    for (const std::string& text : f.text) {
      if (text.empty() || text == "X") continue;
      EXPECT_GT(std::stoll(text), 0) << text;
    }
  }
  if (q.means) {
    EXPECT_GT(q.first, 0);
    EXPECT_GT(q.last, 0);
  }
}

Tally CheckProblems(int type, uint32_t seed, int count = 2000) {
  const std::vector<ProblemTranscript> all = RunProblemsOnly(type, count, seed);
  EXPECT_EQ(all.size(), static_cast<size_t>(count));
  ExpectSoundBoxes(all);
  Tally tally;
  for (const ProblemTranscript& t : all) {
    SCOPED_TRACE(TranscriptJson(t));
    const SeriesQuestion q = ReadQuestion(t);
    EXPECT_EQ(q.error, "");
    if (!q.error.empty() || t.boxes.size() != 5) continue;
    EXPECT_EQ(RightBoxes(q, t), t.correct == "E" ? "" : t.correct);
    ExpectBoxForms(q, t);
    if (type == 27) ExpectPositiveStory(q);
    for (const Fact& f : q.facts)
      EXPECT_FALSE(f.kind == Fact::Kind::Sum && q.series == Series::Geometric) << "a geometric sum";
    tally.means += q.means;
    tally.geometric += q.series == Series::Geometric;
    tally.none += t.correct == "E";
    tally.termNumbers += AsksTermNumber(q);
  }
  return tally;
}

// The mix stays near the drawn chances (measured closely in problems/variant_shares_test):
// means 0.3, "None of the above" 0.2, geometric one half.
void ExpectMix(const Tally& tally) {
  EXPECT_GT(tally.means, 500);
  EXPECT_LT(tally.means, 700);
  EXPECT_GT(tally.none, 320);
  EXPECT_LT(tally.none, 480);
  EXPECT_GT(tally.geometric, 900);
  EXPECT_LT(tally.geometric, 1100);
  EXPECT_GT(tally.termNumbers, 300);
}

// What the boxes A-E of the problem just shown printed, read from their draw logs.
struct BoxPrint {
  double rightmost = 0;  // the right end of the widest text, in the box's pixels
  double room = 0;       // the box's inner width
  std::set<double> sizes;  // of the texts in boxes A-D
};

std::vector<BoxPrint> ReadBoxes() {
  std::vector<BoxPrint> boxes;
  for (int i = 1; i <= gChoiceCount; ++i) {
    const vb::PictureBox& box = *Zel().picAnswer[i];
    BoxPrint b;
    b.room = box.ImageWidth();
    for (const vb::DrawOp& op : box.DrawLog()) {
      if (op.kind != vb::DrawOp::Kind::Text) continue;
      b.rightmost = std::max(b.rightmost, op.px.right());
      if (i <= 4) b.sizes.insert(op.fontSize);
    }
    boxes.push_back(b);
  }
  return boxes;
}

}  // namespace

// Every list of means shows whole: the four lists of a problem share one font, the boxes' size 18
// unless a list is too long for it, then the largest smaller size at which all fit. The runs hold
// the longest lists there are (seven terms of a series with ratio 5).
TEST(Modzel22Problems, EveryListShowsWholeInItsBox) {
  for (const auto& [type, count] : {std::pair{24, 1000}, std::pair{27, 700}}) {
    SCOPED_TRACE("type " + std::to_string(type));
    std::map<double, int> problemsBySize;
    int problems = 0;
    CycleObserver observer;
    DriveProblemsOnly(type, count, 7, observer, nullptr, [&] {
      SCOPED_TRACE("problem " + std::to_string(problems++));
      const std::vector<BoxPrint> boxes = ReadBoxes();
      ASSERT_EQ(boxes.size(), 5u);
      std::set<double> sizes;
      for (const BoxPrint& b : boxes) {
        EXPECT_LE(b.rightmost, b.room);
        sizes.insert(b.sizes.begin(), b.sizes.end());
      }
      ASSERT_EQ(sizes.size(), 1u);
      ++problemsBySize[*sizes.begin()];
    });
    EXPECT_EQ(problems, count);
    EXPECT_GT(problemsBySize[18], count * 9 / 10);
    EXPECT_GE(problemsBySize.begin()->first, 14);
    EXPECT_GE(problemsBySize.size(), 2u) << "no list needed a narrower font";
  }
}
// The question ends above the boxes: no text drawn on the panel reaches down to the top of a box
// (the boxes lie over the panel and would hide it). The story of type 27 runs to twelve or
// thirteen lines when its numbers and items are long (one problem in fifteen); the runs hold a
// hundred of those, two of them of thirteen lines.
TEST(Modzel22Problems, TheQuestionEndsAboveTheBoxes) {
  for (const auto& [type, count] : {std::pair{24, 300}, std::pair{27, 1200}}) {
    SCOPED_TRACE("type " + std::to_string(type));
    int problems = 0, endingInTheLastFreeRow = 0;
    CycleObserver observer;
    DriveProblemsOnly(type, count, 5, observer, nullptr, [&] {
      const ProblemScreenControls& z = Zel();
      const double panelTop = z.pnlLesson->geometry().y() + z.pnlLesson->BorderPixels();
      double boxTop = z.pnlLesson->ImageHeight();
      for (int i = 1; i <= gChoiceCount; ++i) boxTop = std::min(boxTop, z.picAnswer[i]->geometry().y() - panelTop);
      double textBottom = 0;
      std::string lowest;
      for (const vb::DrawOp& op : z.pnlLesson->DrawLog()) {
        if (op.kind != vb::DrawOp::Kind::Text || op.px.bottom() <= textBottom) continue;
        textBottom = op.px.bottom();
        lowest = op.text;
      }
      EXPECT_LE(textBottom, boxTop) << "problem " << problems << ": \"" << lowest << "\"";
      endingInTheLastFreeRow += textBottom > boxTop - gLineHeight;
      ++problems;
    });
    EXPECT_EQ(problems, count);
    if (type == 27) {
      EXPECT_GT(endingInTheLastFreeRow, 100);
    }
  }
}

TEST(Modzel22Problems, NumericalSeriesHaveExactlyTheMarkedAnswer) {
  ExpectMix(CheckProblems(24, 2424));
}

TEST(Modzel22Problems, SeriesStoriesHaveExactlyTheMarkedAnswer) {
  ExpectMix(CheckProblems(27, 2727));
}

// The rarer repairs (a true answer of 0 with "None of the above" right, a second list of geometric
// means in a wrong box) show up a few times in 40,000 problems; too slow for every run:
//   test_topics --gtest_also_run_disabled_tests --gtest_filter='*Modzel22Problems.DISABLED*'
TEST(Modzel22Problems, DISABLED_FortyThousandOfEachType) {
  CheckProblems(24, 4024, 40000);
  CheckProblems(27, 4027, 40000);
}

// The reader itself, on problems whose answers are known: an ill-posed question is seen as one.
TEST(Modzel22Reader, FindsEveryAnswerTheFactsAllow) {
  SeriesQuestion middle;  // the middle term of a run and its sum leave d open
  middle.facts = {{Fact::Kind::Term, {"5", "20", ""}},
                  {Fact::Kind::Sum, {"3", "7", "100"}},
                  {Fact::Kind::Step, {"X", "", ""}}};
  EXPECT_TRUE(FactsHoldWith(middle, 4));
  EXPECT_TRUE(FactsHoldWith(middle, -7));

  SeriesQuestion evenApart;  // 2, ., 18: r = 3 or -3
  evenApart.series = Series::Geometric;
  evenApart.facts = {{Fact::Kind::Term, {"1", "2", ""}},
                     {Fact::Kind::Term, {"3", "18", ""}},
                     {Fact::Kind::Step, {"X", "", ""}}};
  EXPECT_TRUE(FactsHoldWith(evenApart, 3));
  EXPECT_TRUE(FactsHoldWith(evenApart, -3));
  EXPECT_FALSE(FactsHoldWith(evenApart, 9));

  SeriesQuestion run;  // 5, 3, 1, -1, -3, ...: terms 3 through 5 and term 5 alone sum to -3
  run.facts = {{Fact::Kind::Term, {"2", "3", ""}},
               {Fact::Kind::Step, {"-2", "", ""}},
               {Fact::Kind::Sum, {"X", "5", "-3"}}};
  EXPECT_TRUE(FactsHoldWith(run, 3));
  EXPECT_TRUE(FactsHoldWith(run, 5));
  EXPECT_FALSE(FactsHoldWith(run, 4));
  EXPECT_FALSE(FactsHoldWith(run, 11));

  SeriesQuestion means;
  means.means = true;
  means.series = Series::Geometric;
  means.first = 2;
  means.last = 18;
  means.meanCount = 1;
  EXPECT_TRUE(ListFits(means, " 6"));
  EXPECT_TRUE(ListFits(means, " -6"));
  EXPECT_FALSE(ListFits(means, " 6, 9"));
  EXPECT_FALSE(ListFits(means, " 10"));
}
