#pragma once

// How often each variant of a problem type comes: the variants that matter to a type's mix (the
// law a triangle is solved by, the asked quantity, "None of the above" ...) told from a problem's
// transcript, and their shares among many seeded problems. lumareth-transcript --shares prints
// them; tests/problems/variant_shares_test.cpp holds what each share should be.

#include <functional>
#include <string>
#include <vector>

#include "problems/cycle/transcript.h"

struct ProblemVariant {
  std::string name;                      // "law of sines, an angle asked"
  std::function<bool(const ProblemTranscript&)> holds;
};

// The variants measured for a problem type, in the order they are printed; empty for a type
// whose mix nobody measures yet.
std::vector<ProblemVariant> MeasuredVariants(int problemType);

// The share (0 to 1) of `problems` in which the variant holds; 0 for no problems.
double VariantShare(const ProblemVariant& variant, const std::vector<ProblemTranscript>& problems);

// One line: "type 19, 3000 problems: direction asked 50.1 %, None of the above 15.0 %".
std::string VariantSharesLine(int problemType, const std::vector<ProblemTranscript>& problems);
