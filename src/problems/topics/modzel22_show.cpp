// The question on the lesson panel, from the stored lines (a retry prints the same).
#include <array>
#include <string>
#include <vector>

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "platform/vb.h"
#include "problems/topics/modzel22.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

namespace {

constexpr int kQuestionRow = 4;

bool StartsWithCR(const std::string& line) { return vb::Left(line, 1) == kCR; }

}  // namespace

void MODZEL22::ShowProblem() {
  if (WordProblem == 1)
    PrintStoryQuestion();
  else
    PrintNumericalQuestion();
}

// The facts stand on consecutive lines; a means question breaks after "between".
void MODZEL22::PrintNumericalQuestion() {
  Locate(kQuestionRow, 1);
  MeansAsked = vb::InStr(QuestionLines[1], "mean") > 0;
  if (MeansAsked) {
    PrintMarkupNarrow(vb::Replace(QuestionLines[1], "between ", "between" + kCR));
  } else {
    PrintMarkupNarrow(QuestionLines[1]);
    PrintPlain("");
  }
  for (int j = 2; j <= QuestionLineCount; ++j) {
    const std::string& line = QuestionLines[j];
    if (StartsWithCR(line)) {
      PrintPlain("");
      PrintMarkupNarrow(vb::Mid(line, 2));
    } else {
      PrintMarkupNarrow(line);
    }
  }
}

// Every sentence of the story after the first follows an empty line. A story too long for that to
// end above the boxes (long numbers and items make twelve or thirteen lines of it) goes without
// as few of those empty lines as it must: first those between its middle sentences, then the one
// after the first sentence, the one before the question last.
void MODZEL22::PrintStoryQuestion() {
  const int n = QuestionLineCount;
  std::array<std::string, 11> sentences{};
  std::array<bool, 11> emptyBefore{};
  int rows = 0;
  for (int j = 1; j <= n; ++j) {
    const std::string& line = QuestionLines[j];
    sentences[j] = StartsWithCR(line) ? vb::Mid(line, 2) : line;
    emptyBefore[j] = j > 1;
    rows += MarkupRowCount(sentences[j], kNarrowWidth) + (emptyBefore[j] ? 1 : 0);
  }
  // A line of text reaches into the row below it, so the row right above the boxes stays empty.
  const int lastRow = static_cast<int>(mBoxes.layout.row) - 2;
  std::vector<int> leaveOutOrder;
  for (int j = 3; j < n; ++j) leaveOutOrder.push_back(j);
  leaveOutOrder.push_back(2);
  leaveOutOrder.push_back(n);
  for (const int j : leaveOutOrder) {
    if (kQuestionRow + rows - 1 <= lastRow) break;
    if (!emptyBefore[j]) continue;
    emptyBefore[j] = false;
    --rows;
  }

  Locate(kQuestionRow, 1);
  for (int j = 1; j <= n; ++j) {
    if (emptyBefore[j]) PrintPlain("");
    PrintMarkupNarrow(sentences[j]);
  }
}
