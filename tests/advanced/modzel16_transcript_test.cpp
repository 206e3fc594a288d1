// Type 15 checked by its own arithmetic: on 2,000 seeded problems the shown expression, every
// answer box and every expression of the explanation are evaluated at several angles from the
// text that the screen shows.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/identity_text_eval.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

constexpr int kTranscriptType = 15;
const std::string kQuestion = "Which answer choice is equivalent to the following expression:";
// A coefficient in front of an angle letter: 2A, .25A, ½B.
const std::regex kScaledLetter("(\\.25|[0-9]|\xC2\xBD)[AB]");
const std::string kIntro =
    "To solve this problem you must be familiar with standard trigonometric identities.";

// Screen cells of a transcript text: one per character, the carets take none.
int Cells(const std::string& utf8) {
  // Counts every byte that is not a UTF-8 continuation byte and not a caret. "sin^2^A" is 5 cells
  // and "½B" is 2.
  int n = 0;
  for (const unsigned char c : utf8)
    if ((c & 0xC0) != 0x80 && c != '^') ++n;
  return n;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// "head" + x + "." gives x.
std::string Between(const std::string& line, const std::string& head) {
  // For "Thus, the answer is X." and that head, this gives "X". A line lacking the head or the
  // final period fails the test, and empty is returned when the head is missing or nothing follows
  // it.
  EXPECT_TRUE(StartsWith(line, head) && line.back() == '.') << line;
  if (!StartsWith(line, head) || line.size() <= head.size()) return "";
  return line.substr(head.size(), line.size() - head.size() - 1);
}

bool Agree(const std::string& a, const std::string& b) {
  std::string error;
  const bool same = IdentityTextsAgree(a, b, &error);
  // Any evaluator error fails the test as well, so an unreadable text cannot pass as merely
  // unequal.
  EXPECT_EQ(error, "") << "unreadable: " << a << " / " << b;
  return same;
}

struct TranscriptTally {
  // The counts feed the share checks at the end of the test.
  int problems = 0, none = 0, twoSteps = 0, compound = 0, scaled = 0, rootSign = 0;
};

// The explanation's lines without the empty line after each.
std::vector<std::string> ExplanationLines(const ProblemTranscript& t) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < t.explanation.size(); ++i) {
    // Each text line is followed by an empty entry. Odd positions must be empty and only even
    // positions are kept.
    if (i % 2 == 1)
      EXPECT_EQ(t.explanation[i], "") << "line " << i;
    else
      lines.push_back(t.explanation[i]);
  }
  return lines;
}

// Every expression the explanation names equals the shown one, every substitution is an
// identity, and it ends with the right answer.
void CheckExplanation16(const ProblemTranscript& t, const std::string& shown,
                      const std::string& answer, TranscriptTally& tally) {
  const std::vector<std::string> lines = ExplanationLines(t);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], kIntro);
  // The one-step form has exactly four lines. The equality's left side must be the shown text
  // verbatim, its right side must agree numerically, and the answer line must repeat that right
  // side.
  if (lines[1] == "One identity is the following equality:") {
    ASSERT_EQ(lines.size(), 4u);
    const std::string equality = Between(lines[2], "");
    const size_t eq = equality.find(" = ");
    ASSERT_NE(eq, std::string::npos) << equality;
    EXPECT_EQ(equality.substr(0, eq), shown);
    EXPECT_TRUE(Agree(equality.substr(eq + 3), shown)) << equality;
    EXPECT_EQ(Between(lines[3], "Thus, the answer is "), equality.substr(eq + 3));
  } else {
    // The two-step form has three header lines, then pairs of a Substitute line and a result line,
    // so the count is odd. With seven lines there are steps at 3 and 5, with "Now X becomes" at 4
    // and "Thus" at 6.
    ++tally.twoSteps;
    EXPECT_EQ(lines[1], "You were given the following expression (which we will call X):");
    EXPECT_EQ(lines[2], shown);
    ASSERT_EQ(lines.size() % 2, 1u);
    for (size_t i = 3; i + 1 < lines.size(); i += 2) {
      const std::string step = Between(lines[i], "Substitute ");
      const size_t f = step.find(" for ");
      ASSERT_NE(f, std::string::npos) << step;
      // Both sides of every substitution must agree, so each step is itself an identity.
      EXPECT_TRUE(Agree(step.substr(0, f), step.substr(f + 5))) << step;
      const bool last = i + 2 == lines.size();
      const std::string x = Between(lines[i + 1], last ? "Thus, the answer is " : "Now X becomes ");
      EXPECT_TRUE(Agree(x, shown)) << x << " vs " << shown;
    }
  }
  EXPECT_EQ(Between(lines.back(), "Thus, the answer is "), answer);
}

}  // namespace

TEST(Modzel16Transcript, ExactlyTheMarkedBoxEqualsTheExpressionAndTheExplanationUndoesIt) {
  TranscriptTally tally;
  std::vector<ProblemTranscript> all;
  // The callback sees each problem as it is produced. Copies are also kept for the box check after
  // the run.
  RunTranscript(kTranscriptType, 2000, 151515, [&](const ProblemTranscript& t) {
    all.push_back(t);
    SCOPED_TRACE("problem " + std::to_string(t.index));
    ++tally.problems;
    ASSERT_EQ(t.panel.size(), 4u);
    EXPECT_EQ(t.panel[0], "PROBLEM TYPE 15");
    EXPECT_EQ(t.panel[1], kQuestion);
    EXPECT_EQ(t.panel[2], "");
    const std::string& shown = t.panel[3];
    // The shown expression must fit in 37 cells and each box in 17.
    EXPECT_LE(Cells(shown), 37) << shown;
    if (shown.find("(A") != std::string::npos) ++tally.compound;
    if (shown.find("(\u00B1)") != std::string::npos) ++tally.rootSign;

    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4], "None of the above");
    std::string equal;
    for (int i = 0; i < 4; ++i) {
      EXPECT_LE(Cells(t.boxes[i]), 17) << t.boxes[i];
      // Collects the letter of every box that agrees. Equality with the marked letter means
      // exactly one box agrees and it is the marked one, for example "B".
      if (Agree(shown, t.boxes[i])) equal += static_cast<char>('A' + i);
    }
    if (t.correct == "E") {
      ++tally.none;
      EXPECT_EQ(equal, "") << shown << " equals box " << equal << " but E is marked";
    } else {
      EXPECT_EQ(equal, t.correct) << shown;
    }

    // Because every line is followed by an empty entry, the last text line sits second to last.
    const std::string& last = t.explanation.size() >= 2 ? t.explanation[t.explanation.size() - 2]
                                                        : std::string();
    const std::string answer = Between(last, "Thus, the answer is ");
    EXPECT_TRUE(Agree(answer, shown)) << answer << " vs " << shown;
    if (t.correct != "E") {
      // The answer must be the marked box's text verbatim, not only numerically equal.
      EXPECT_EQ(answer, t.boxes[t.correct[0] - 'A']);
    }
    if (std::regex_search(answer, kScaledLetter)) ++tally.scaled;
    CheckExplanation16(t, shown, answer, tally);
  });
  ASSERT_EQ(tally.problems, 2000);
  ExpectSoundBoxes(all);
  // Every kind of problem turns up in its share.
  EXPECT_GT(tally.none, 300);
  EXPECT_LT(tally.none, 500);
  EXPECT_GT(tally.twoSteps, 500);
  EXPECT_GT(tally.compound, 100);
  EXPECT_GT(tally.scaled, 500);
  EXPECT_GT(tally.rootSign, 20);
  // Delivers the pending deferred deletions so objects deleted during the run are destroyed before
  // the test ends.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
