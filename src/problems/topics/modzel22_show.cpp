// The question on the lesson panel, from the stored lines (a retry prints the same).
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "platform/vb.h"
#include "problems/topics/modzel22.h"
#include "problems/topics/modzel22_forms.h"

using namespace modzel22;

namespace {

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
  Locate(4, 1);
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

// Every sentence of the story after the first follows an empty line.
void MODZEL22::PrintStoryQuestion() {
  Locate(4, 1);
  PrintMarkupNarrow(QuestionLines[1]);
  for (int j = 2; j <= QuestionLineCount; ++j) {
    const std::string& line = QuestionLines[j];
    PrintPlain("");
    PrintMarkupNarrow(StartsWithCR(line) ? vb::Mid(line, 2) : line);
  }
}
