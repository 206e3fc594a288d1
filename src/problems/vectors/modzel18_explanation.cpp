// The explanation of problem type 21: the same for every problem, a heading picture and a card of
// the identities of exponents and logarithms, exponents on the line above and the bases of
// logarithms on the line below.
#include <array>
#include <string>

#include "assets/picture_holders.h"
#include "display/problem_screen.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "problems/vectors/modzel18.h"

namespace {

const std::string kDot = "\xF8";

const std::array<std::string, 34> kExpLogReferenceCard = {
    "Here are some useful identities",
    "involving exponents:",
    "",
    "   Y  Z    (Y+Z)     Y  Z    (Y-Z)",
    "  X " + kDot + "X  = X         X /X  = X",
    "",
    "   Z  Z        Z     Z  Z        Z",
    "  X " + kDot + "Y  = (X" + kDot + "Y)     X /Y  = (X/Y)",
    "",
    "    Y Z    (Y" + kDot + "Z)        0",
    "  (X )  = X            X  = 1",
    "",
    "Here are some useful identities",
    "involving logs:",
    "",
    "  log X" + kDot + "Y = log X + log Y",
    "     A         A       A",
    "",
    "  log (X/Y) = log X - log Y",
    "     A           A       A",
    "",
    "       Y",
    "  log X = Y" + kDot + "log X",
    "     A         A",
    "",
    "   (log X)",
    "  A    A   = X",
    "",
    "  log X/log Y = log X",
    "     A     A       Y",
    "",
    "  log X  = 1/log Y",
    "     Y          X",
    "",
};

}  // namespace

void MODZEL18::WriteExplanation() {
  ProblemScreenControls& z = Zel();
  z.picExpWindowHeading->SetPicture(frmExpImages::Get().picHdg[4]->Picture());
  z.picExpWindowHeading->Refresh();
  SetExpCursor(2, 1);
  for (const std::string& line : kExpLogReferenceCard) PrintExpLine(line);
  PrintExpFormatted("To solve the previous problem, use the "
                    "form above that matches the one given in the problem.");
}
