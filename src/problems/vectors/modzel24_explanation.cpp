// The worked explanation of a complex number problem, beside a copy of the problem's figure.

#include "display/routines.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "platform/vb.h"
#include "problems/vectors/modzel24.h"

// Writes the formulas beside the copied figure, then gives either the rounded asked value (variant
// 1) or the correct trigonometric form (variant 2).
void MODZEL24::WriteExplanation() {
  const std::string theta = "\x81";
  CopyPictureToExplanation(1, 2, 29, 1);
  SetExpCursor(2, 1);
  gExpWrapWidth = 25;  // the first paragraph stays left of the picture
  PrintExpFormatted("When plotting a complex number on a graph, you plot the A point along the x "
                    "axis and the B point along the imaginary axis.");
  PrintExpLine("");
  // Below the picture the text goes back to the full width of 37.
  gExpWrapWidth = 37;
  PrintExpLine("The following formulas apply:");
  PrintExpLine("");
  PrintExpFormatted("  \xDB" "a + bi\xDB = radius = r = \x85(a^2^+b^2^)");
  PrintExpFormatted("  cos " + theta + " = a/r");
  PrintExpFormatted("  sin " + theta + " = b/r");
  PrintExpLine("");

  // Variant 1 names the asked quantity and its value rounded to hundredths, then stops.
  if (Variant == 1) {
    PrintExpFormatted("Using these formulas and the information given we can solve for " +
                      QuantityLabels[AskedQuantity] + ", which equals " +
                      PlainNumberText(RoundTo2(CorrectValue)) + ".");
    return;
  }
  PrintExpFormatted("The trigonometric form of a complex number a + bi is " + std::string("r(cos") +
                    theta + " + i sin" + theta + ").  " +
                    "Use the above formulas to solve for the various parts.");
  PrintExpLine("");
  PrintExpFormatted("To find " + theta + " take the arcsin of the sin or the arccos of the cos.  " +
                    "Putting these numbers into the form above results in the answer:");
  // FormTexts[6] holds the correct form even when the candidates exchanged it into slot 5.
  PrintExpLine("");
  // The explanation window's degree sign after the angles.
  PrintExpLine(vb::Replace(FormTexts[6], "\x8F", "\xD8") + ".");
}
