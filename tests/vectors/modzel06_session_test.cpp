// Problem type 16 end to end with a scripted user on the real screens: one test problem, whose
// figure is read from the figure box's draw log. Its practice session is a row of VectorsPractice.

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/problem_screen.h"
#include "display/text_tap.h"
#include "engine/contract.h"
#include "engine/frmZel.h"
#include "engine/module_entries.h"
#include "platform/vb.h"
#include "problems/cycle/cycle_observer.h"
#include "problems/cycle/transcript.h"
#include "support/recorded_run.h"
#include "support/scripted_user.h"
#include "vectors/modzel06_problem_reader.h"

using namespace testing_support;
using namespace modzel06_test;

namespace {

constexpr int kSessionType06 = 16;
// Colour that HasLine compares by exact equality against each logged line's colour; it is used
// here only for the U and V lines.
constexpr long kRed = 0x0000FF;

// The fixture is also the CycleObserver: the cycle reports each filled set of boxes through
// BoxesFilled, so shown[0] is the correct letter of the one test problem.
class Modzel06TestMode : public ::testing::Test, public CycleObserver {
 protected:
  void SetUp() override { RegisterProblemScreen(); }
  // After the seed search, which runs problems of its own.
  void Listen() {
    // FindSeed has already run problems, so the answer log and the attempt counters are cleared
    // here; otherwise its problems would count toward the totals checked later.
    ClearTestAnswerLog();
    gProblemsAttempted = gProblemsCorrect = 0;
    gCycleObserver = this;
    // Only lesson panel and figure box text is kept, so panel[0] is the heading and
    // ReadType16Question sees the question without the answer boxes' text.
    gTextTap = [this](TextSurface surface, int, const std::string& text, SymbolSurface drawnWith) {
      if (surface == TextSurface::LessonPanel || surface == TextSurface::FigureBox)
        panel.push_back(TranscriptText(text, drawnWith));
    };
  }
  // Every global that Listen and the test set is reset, the form is unloaded and deferred deletes
  // are flushed, so the next test starts with no observer, no test mode and no leftover widgets.
  void TearDown() override {
    gTextTap = nullptr;
    gCycleObserver = nullptr;
    gTestProblemCount = 0;
    gTestProblemNumber = 0;
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void BoxesFilled(const std::string& correctLetter) override { shown.push_back(correctLetter); }

  std::vector<std::string> shown;
  std::vector<std::string> panel;
};

// Exact comparison of endpoints and colour, with the endpoints in the given order: a line logged
// from its end back to its start would not match.
bool HasLine(const std::vector<vb::DrawOp>& log, double x1, double y1, double x2, double y2,
             long colour) {
  for (const vb::DrawOp& op : log)
    if (op.kind == vb::DrawOp::Kind::Line && op.x1 == x1 && op.y1 == y1 && op.x2 == x2 &&
        op.y2 == y2 && op.color == colour)
      return true;
  return false;
}

}  // namespace

TEST_F(Modzel06TestMode, ATestProblemShowsItsFigureAndRecordsOneAnswerWithoutFeedback) {
  // A sum or difference question: it has the figure.
  const uint32_t seed = FindSeed(kSessionType06, [](const ProblemTranscript& t) {
    const auto q = ReadType16Question(t.panel);
    return q && q->asked == Asked::ScaledPair && q->scale > 1;
  });
  ASSERT_NE(seed, 0u);
  Listen();
  frmZel::Get().Show();
  gProblemType = kSessionType06;
  // One test problem, numbered 1; the seed is set last so the problem drawn is the one the search
  // found.
  gTestProblemCount = 1;
  gTestProblemNumber = 1;
  vb::SetRndState(seed);

  bool feedbackSeen = false;
  ScriptedUser user;
  // Returning false makes this step wait until the boxes are filled, no modal dialog is open and
  // gResponse is "0". The click goes to box 2 (B) when A is correct, otherwise to box 1 (A), so it
  // is always wrong.
  user.Then("click a wrong box", [this] {
    if (shown.empty() || QApplication::activeModalWidget() || !(gResponse == "0")) return false;
    PostClick(frmZel::Get().picAnswer[shown[0] == "A" ? 2 : 1]);
    return true;
  });
  user.Then("no feedback dialog", [&feedbackSeen] {
    feedbackSeen = QApplication::activeModalWidget() != nullptr;
    return true;
  });
  user.Start();
  DoVectorDefinitionProblems();
  vb::DoEvents();
  EXPECT_TRUE(user.Finished());

  EXPECT_FALSE(feedbackSeen);
  ASSERT_FALSE(panel.empty());
  EXPECT_EQ(panel[0], "TEST PROBLEM NUMBER 1");
  const std::optional<Type16Question> q = ReadType16Question(panel);
  ASSERT_TRUE(q.has_value());
  ASSERT_EQ(gTestAnswerCount, 1);
  // The recorded answer mirrors the click: B when A was correct, otherwise A.
  EXPECT_EQ(gTestStudentAnswers[1], shown[0] == "A" ? "B" : "A");
  EXPECT_EQ(gTestCorrectAnswers[1], shown[0]);
  EXPECT_EQ(gTestProblemTypes[1], "16");
  EXPECT_EQ(gProblemsAttempted, 0);

  // Axes in black, U and V unscaled in red from the origin.
  const vb::PictureBox& g = *Zel().picGraph;
  EXPECT_TRUE(g.isVisible());
  // Both axes run from -12 to 12; the y axis is drawn from top to bottom, and HasLine needs that
  // order.
  EXPECT_TRUE(HasLine(g.DrawLog(), -12, 0, 12, 0, 0));
  EXPECT_TRUE(HasLine(g.DrawLog(), 0, 12, 0, -12, 0));
  EXPECT_TRUE(HasLine(g.DrawLog(), 0, 0, q->u.x, q->u.y, kRed));
  EXPECT_TRUE(HasLine(g.DrawLog(), 0, 0, q->v.x, q->v.y, kRed));
}
