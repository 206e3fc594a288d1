// MODZEL12 on the problem panel: the question of each variant.

#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "problems/vectors/modzel12.h"

void MODZEL12::ShowProblem() {
  Locate(4, 1);
  PrintMarkupNarrow("Assume that all vectors originate from the origin.");
  PrintPlain("");
  // The parallel and perpendicular questions end after the question sentence, since their vector
  // pairs appear only in the answer boxes; only the order question goes on to list vectors.
  if (mVariant != kOrder) {
    PrintMarkupNarrow(std::string("Which of the following pairs of vectors is ") +
                      (mVariant == kParallel ? "parallel." : "perpendicular."));
    return;
  }
  PrintMarkupNarrow("You are given the following three vectors:");
  PrintPlain("");
  for (int i = 1; i <= 3; ++i)
    PrintPlain(std::string(1, static_cast<char>(64 + i)) + ":  " + mGivenVectors[i]);
  PrintPlain("");
  PrintMarkupNarrow("Arrange the vectors according to magnitude from " + mOrderFrom + " to " +
                    mOrderTo + ".");
}
