// Problem type 1 through the problem cycle, headless: the paged explanation, retries, leaving
// from the page waits, and a test problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/lesson_markup.h"
#include "engine/contract.h"
#include "engine/dispatch.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"
#include "problems/elementary/definitions_table.h"
#include "support/headless_cycle.h"

using namespace testing_support;

namespace {

using W = StudentWait;

// Sorts each tapped text by the surface it was drawn on. The pieces of one answer box's text are
// appended under that box's index.
class Modzel25Cycle : public HeadlessCycleTest {
 protected:
  void SetUp() override {
    HeadlessCycleTest::SetUp();
    // Type 1 is wired to DoDefinitionProblems for RunModule and unwired again in TearDown.
    SetEntryOfTypeForTesting(1, &DoDefinitionProblems);
    gTextTap = [this](TextSurface surface, int index, const std::string& text,
                      SymbolSurface drawnWith) {
      switch (surface) {
        case TextSurface::LessonPanel: panelTexts.push_back(text); break;
        case TextSurface::Explanation: explanation.push_back(text); break;
        case TextSurface::AnswerBox: boxes[index] += text; break;
        default: break;
      }
    };
  }
  void TearDown() override {
    SetEntryOfTypeForTesting(1, nullptr);
    HeadlessCycleTest::TearDown();
  }

  // The default "E1" is the See More choice at a page wait; "E2" is Stop, as the first test's wait
  // sequence shows.
  static std::vector<std::string> PageChoices(int n, const std::string& choice = "E1") {
    return std::vector<std::string>(n, choice);
  }
  void Reply(std::initializer_list<std::vector<std::string>> groups) {
    for (const auto& g : groups) replies.insert(replies.end(), g.begin(), g.end());
  }
  int Count(const std::vector<std::string>& texts, const std::string& s) const {
    return static_cast<int>(std::count(texts.begin(), texts.end(), s));
  }
  // Keeps the texts that start with "TERM: " and strips that six-character prefix.
  std::vector<std::string> Terms(const std::vector<std::string>& texts) const {
    std::vector<std::string> terms;
    for (const std::string& t : texts)
      if (t.rfind("TERM: ", 0) == 0) terms.push_back(t.substr(6));
    return terms;
  }
  // The table holds three strings per entry, and the TERM comes first at 3e-2: entry 1 is at 1 and
  // entry 2 at 4. Superscripts are expanded as the explanation prints them.
  static std::string Term(int entry) {
    DefinitionStrings table;
    FillDefinitionsTable(table);
    return ExpandSuperscriptChars(table[3 * entry - 2]);
  }

  std::vector<std::string> explanation;
  std::map<int, std::string> boxes;
};

const std::string kHeader = "The following definitions are contained in this problem area:";

}  // namespace

TEST_F(Modzel25Cycle, SeeMoreThenStopEndsTheExplanationWithoutProceed) {
  // The right answer is followed by reply 3 at the feedback wait, which opens the explanation. E1
  // turns to page 2, E2 stops there, and 4 answers the wait that comes after the explanation.
  Reply({{"right", "3"}, {"E1", "E2"}, {"4"}});
  RunModule(1);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer, W::Feedback, W::PageChoice, W::PageChoice,
                                   W::FeedbackAfterExplanation}));
  EXPECT_EQ(Count(panelTexts, "EXPLANATION: PROBLEM TYPE 1"), 2);
  EXPECT_EQ(Count(explanation, kHeader), 2);
  const std::vector<std::string> terms = Terms(explanation);
  // Two pages at four TERMs each give 8 TERMs, entries 1 to 8 in table order.
  ASSERT_EQ(terms.size(), 8u);
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(terms[e - 1], Term(e)) << e;
  EXPECT_EQ(panelTexts.back(), "PROBLEM TYPE 1");
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], gTestCorrectAnswers[1]);
}

TEST_F(Modzel25Cycle, TheWholeTableInTwentyFivePagesThenProceedAndFromPageOneAgain) {
  // The 100 entries fill 25 pages of four, so 24 See More choices reach the last page, where 1
  // answers Proceed. Reply 3 then starts the explanation again, E2 stops it on page 1, and 5
  // leaves for the main menu.
  Reply({{"wrong", "3"}, PageChoices(24), {"1", "3", "E2", "5"}});
  RunModule(1);
  std::vector<W> expected = {W::Answer, W::Feedback};
  expected.insert(expected.end(), 24, W::PageChoice);
  expected.insert(expected.end(), {W::Proceed, W::FeedbackAfterExplanation, W::PageChoice,
                                   W::FeedbackAfterExplanation});
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(Count(panelTexts, "EXPLANATION: PROBLEM TYPE 1"), 26);
  const std::vector<std::string> terms = Terms(explanation);
  // The 104 TERMs are the full 100 plus the 4 of page 1 shown again.
  ASSERT_EQ(terms.size(), 104u);
  for (int e = 1; e <= 100; ++e) EXPECT_EQ(terms[e - 1], Term(e)) << e;
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(terms[99 + e], Term(e)) << "again " << e;
  EXPECT_EQ(gReturnToMainMenu, 1);
  EXPECT_EQ(gTestAnswerCount, 1);
}

TEST_F(Modzel25Cycle, TryAgainShowsTheSameTermsInTheSameBoxesAndTheSameList) {
  // The replies are wrong then 1, right then 2, and right then 4. The first two fills share a
  // correct letter, so reply 1 retried the same problem.
  Reply({{"wrong", "1", "right", "2", "right", "4"}});
  RunModule(1);
  ASSERT_EQ(correctLetters.size(), 3u);
  EXPECT_EQ(correctLetters[0], correctLetters[1]);
  const auto heading = std::find(panelTexts.begin(), panelTexts.end(), "PROBLEM TYPE 1");
  const auto second = std::find(heading + 1, panelTexts.end(), "PROBLEM TYPE 1");
  const auto third = std::find(second + 1, panelTexts.end(), "PROBLEM TYPE 1");
  ASSERT_NE(third, panelTexts.end());
  // Each span runs from one "PROBLEM TYPE 1" heading to the next, so equal spans mean the same
  // question and list were drawn both times.
  EXPECT_EQ(std::vector<std::string>(heading, second), std::vector<std::string>(second, third));
  EXPECT_EQ(gProblemsAttempted, 2);
  EXPECT_EQ(gProblemsCorrect, 1);
}

TEST_F(Modzel25Cycle, ReturnToMainMenuAtAPageWaitOrTheLastPageRecordsNothing) {
  const struct {
    const char* what;
    std::vector<std::string> pages;
  } rows[] = {{"the first page wait", {}}, {"a later page wait", PageChoices(7)},
              {"Click to Proceed after the last page", PageChoices(24)}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The fixture persists across rows, so the answer log, the leave flag and the wait log are
    // cleared for each row.
    ClearTestAnswerLog();
    gReturnToMainMenu = 0;
    asked.clear();
    Reply({{"right", "3"}, r.pages, {"leave"}});
    RunModule(1);
    EXPECT_EQ(gReturnToMainMenu, 1);
    EXPECT_EQ(gTestAnswerCount, 0);
    // With 24 See More choices the leave reply lands on the Proceed wait of page 25; otherwise it
    // lands on a page wait.
    EXPECT_EQ(asked.back(), r.pages.size() == 24 ? W::Proceed : W::PageChoice);
  }
}

TEST_F(Modzel25Cycle, ATestProblemIsAskedOnceAndRecorded) {
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  Reply({{"C"}});
  RunModule(1);
  EXPECT_EQ(asked, (std::vector<W>{W::Answer}));
  ASSERT_EQ(gTestAnswerCount, 1);
  EXPECT_EQ(gTestStudentAnswers[1], "C");
  EXPECT_EQ(gTestCorrectAnswers[1], correctLetters.at(0));
  EXPECT_EQ(gTestProblemTypes[1], "1");
  EXPECT_EQ(Count(panelTexts, "TEST PROBLEM NUMBER 1"), 1);
  // Only the four boxes A to D receive text in a test problem.
  EXPECT_EQ(boxes.size(), 4u);  // no box E
}

// The first problem after the problem screen is loaded finds its boxes in whatever font they
// had at load time; a TERM's width is taken in the font the box prints it in all the same. In a
// wide font long TERMs still reach the boxes; in a narrow one the two TERMs too wide for the
// boxes' own font still never do.
TEST_F(Modzel25Cycle, TheFitCheckOfTheFirstProblemIgnoresTheBoxesLoadTimeFont) {
  const struct {
    const char* family;
    double size;
  } fonts[] = {{"Courier New", 20.25}, {"MS Sans Serif", 8.25}};
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.family);
    size_t longest = 0;
    // The problem screen is reloaded before each of the 40 problems, so every one is the first
    // problem after a load with the boxes in the chosen font.
    for (int problem = 0; problem < 40; ++problem) {
      frmZel::UnloadIfLoaded();
      frmZel& zel = frmZel::Get();
      for (int i = 1; i <= 5; ++i) zel.picAnswer[i]->SetFont(vb::MakeFont(f.family, f.size, true));
      boxes.clear();
      // Assigning the replies replaces whatever the previous problem left unused.
      replies = {"A"};
      RunModule(1);
      for (const auto& [box, text] : boxes) {
        longest = std::max(longest, text.size());
        EXPECT_NE(text, Term(39));
        EXPECT_NE(text, Term(40));
      }
    }
    EXPECT_GT(longest, 50u);  // a Courier New 20.25 measure would refuse anything over 35
  }
}

// The explanation window of this type has no scroll bar: every page must end inside it.
TEST_F(Modzel25Cycle, EveryExplanationPageFitsTheWindow) {
  // The wrapper keeps the original responder and hands every wait on to it after measuring. At a
  // page wait or the Proceed wait, the page has been drawn, and the lowest text bottom is compared
  // with the window's image height.
  const AutoResponder student = gAutoResponder;
  std::vector<int> overflowing;
  int page = 0;
  gAutoResponder = [&](StudentWait wait) {
    if (wait == W::PageChoice || wait == W::Proceed) {
      ++page;
      const vb::PictureBox& content = *frmZel::Get().picExpWindowScrolling;
      double bottom = 0;
      for (const vb::DrawOp& op : content.DrawLog())
        if (op.kind == vb::DrawOp::Kind::Text) bottom = std::max(bottom, op.px.bottom());
      if (bottom > content.ImageHeight()) overflowing.push_back(page);
    }
    return student(wait);
  };
  Reply({{"right", "3"}, PageChoices(24), {"1", "4"}});
  RunModule(1);
  // 24 page waits plus the Proceed wait on the last page make 25 measured pages.
  EXPECT_EQ(page, 25);
  EXPECT_EQ(overflowing, std::vector<int>{}) << "pages that run out of the window";
}
