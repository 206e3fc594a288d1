#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/topics/modzel05.h"

namespace {

const std::string kProductDot = "\xF8";
const std::string kHardBlank = "\xFF";

}  // namespace

// The binomial formula with its bar in row 16 (the three paragraphs above it take the same rows
// for every problem), then the problem's n, r and p and the true probability, which a box-E
// problem shows moved.
void MODZEL05::WriteExplanation() {
  PrintExpFormatted("Since past events do not influence later events, we need only concern "
                    "ourselves with the last " +
                    vb::CStr(mT) + " tosses.");
  PrintExpLine("");
  PrintExpFormatted("When an event has two mutually exclusive possible outcomes, the binomial " +
                    std::string("theorem can be used to find the probability of obtaining a "
                                "certain number of each outcome."));
  PrintExpLine("");
  PrintExpFormatted("The general form for the binomial theorem is:");
  PrintExpLine("");
  PrintExpLine("         n!          r        (n-r)");
  PrintExpLine("Pr = " + vb::StringOf(10, kHardBlank) + " " + kProductDot + " (p)  " +
               kProductDot + " (1-p)");
  DrawExpBar(16, 6, 15, 0, 3);
  PrintExpLine("      r!(n-r)!");
  PrintExpLine("");
  PrintExpFormatted("where 'n' is the total number of events, 'r' is the number of " +
                    std::string("events resulting in the first outcome, 'p' is the probability ") +
                    "of the first outcome occuring, 'Pr' is the probabilty " +
                    "to be solved for, and '!' stands for the factorial function.");
  PrintExpLine("");
  PrintExpFormatted("In this problem n =" + vb::Str(mT) + ", r =" + vb::Str(FaceCounts[1]) + ",");
  PrintExpLine("and p = .5.");
  PrintExpLine("");
  PrintExpLine("Solving for 'P,' we determine that the desired probability is " +
               ProbabilityAsExplained(mTrueValue) + ".");
}
