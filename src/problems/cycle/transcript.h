#pragma once

// The problem transcript: runs problems of one type headlessly, each answered "A" and followed by
// its explanation, and reports what the module handed to the screen's printers. Text is UTF-8 and
// reads as the screen shows it: each code as the surface that printed it draws it (the character
// it stands for, or the font's own), superscripts as ^...^, colour mark-up dropped, carriage
// returns as "\n".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/symbol_codes.h"

struct ProblemTranscript {
  int type = 0;
  uint32_t seed = 0;
  int index = 0;                         // 0 for the first problem of the run
  std::vector<std::string> panel;        // lesson panel and the figure boxes on it, in order
  std::vector<std::string> boxes;        // one per box shown, A first: all that was printed in it
  std::string correct;                   // the letter the cycle marks as right
  std::vector<std::string> explanation;  // explanation window and its figure box, in order
};

// True when this build has a module for the problem type (1..27).
bool TranscriptTypeBuilt(int problemType);

// Runs `count` problems of `problemType` in practice mode on the problem screen, the random
// generator started from `seed` (its low 24 bits), and hands each transcript to `each` as soon as
// its explanation is done. Needs a QApplication; a type without a module runs nothing. Leaves the
// problem screen unloaded and the shared variables as a practice session leaves them.
void RunTranscript(int problemType, int count, uint32_t seed,
                   const std::function<void(const ProblemTranscript&)>& each);
std::vector<ProblemTranscript> RunTranscript(int problemType, int count, uint32_t seed);

// A display string as the transcript writes it, its codes read as `drawnWith` draws them.
std::string TranscriptText(const std::string& display, SymbolSurface drawnWith);
// One line of JSON: {"type": N, "seed": S, "index": i, "panel": [...], "boxes": [...],
// "correct": "C", "explanation": [...]}.
std::string TranscriptJson(const ProblemTranscript& t);
