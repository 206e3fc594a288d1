// The number-base lesson: place value in the decimal system, the binary, octal and hexadecimal
// systems, and below a rule an octal addition worked column by column.
#include <string>

#include "assets/card_writer.h"
#include "assets/explanation_cards.h"
#include "platform/picturebox.h"

namespace assets {

namespace {

constexpr long kLightCyan = 0xFFFFC0;
constexpr long kBlack = 0;
constexpr double kLeft = 13;
constexpr double kFormulaIndent = 40;  // formula lines stand in from the text
const std::string kDot = " \xB7 ";       // the centred product dot between a digit and its value

// "(d · b^p^)" for each digit of number, the powers of base counting down to 0.
std::string PowerSum(const std::string& number, const std::string& base) {
  std::string sum;
  // The exponent is number.size() - 1 - i. For "11101" and "2" this counts 4, 3, 2, 1, 0, and the
  // terms are joined by " + ".
  for (size_t i = 0; i < number.size(); ++i) {
    if (i) sum += " + ";
    sum += "(" + number.substr(i, 1) + kDot + base + "^" + std::to_string(number.size() - 1 - i) + "^)";
  }
  return sum;
}

// An addition set in columns, right-aligned at right: the addends, a short rule under them and,
// when given, the sum under the rule and small carries over the columns (carries[0] over the
// rightmost column, a blank for none). Returns the top of the line after it.
double ColumnSum(vb::PictureBox& card, double right, double y, double pitch, const std::string& top,
                 const std::string& bottom, const std::string& carries, const std::string& sum) {
  // A column is one digit wide plus 5 pixels, measured in the card's current font. The font must
  // therefore be set before this is called.
  const double column = card.TextWidth("0") + 5;
  auto digits = [&](const std::string& number, double lineY) {
    for (size_t i = 0; i < number.size(); ++i) {
      // Digit i of an n-digit number goes n - i columns left of right, so numbers of different
      // lengths line up on their last digit. The 7 of 2527 and the 2 of 402 both start one column
      // left of right.
      card.CurrentX = right - (number.size() - i) * column;
      card.CurrentY = lineY;
      card.PrintSameLine(number.substr(i, 1));
    }
  };
  const double size = card.FontSize();
  // Carries print at 70 % of the font size and 0.3 of a line below y. The size is then restored,
  // and the addends move down a full line.
  if (!carries.empty()) {
    card.SetFontSize(size * 0.7);
    for (size_t i = 0; i < carries.size(); ++i) {
      if (carries[i] == ' ') continue;
      // carries[i] sits over column i + 1 counted from the right, one pixel in. So " 1" leaves the
      // rightmost column blank and puts 1 over the second column.
      card.CurrentX = right - (i + 1) * column + 1;
      card.CurrentY = y + 0.3 * pitch;
      card.PrintSameLine(carries.substr(i, 1));
    }
    card.SetFontSize(size);
    y += pitch;
  }
  digits(top, y);
  y += pitch;
  // The plus sign takes the column left of the top addend, and the rule spans that column and all
  // of top's. The width follows top's length only, so the longer addend goes in top.
  const double width = (top.size() + 1) * column;
  card.CurrentX = right - width;
  card.CurrentY = y;
  card.PrintSameLine("+");
  digits(bottom, y);
  y += pitch;
  // The rule lies 1 pixel below the top of the line after the lower addend, and the sum is drawn 4
  // pixels lower to clear it.
  card.Line(right - width, y + 1, right, y + 1, kBlack);
  if (!sum.empty()) {
    digits(sum, y + 4);
    y += pitch;
  }
  // The extra pitch leaves a blank line before the text that follows.
  return y + pitch;
}

// Text from y 20 down to the rule.
double DrawPlaceValue(CardWriter& w, double y) {
  // A paragraph is followed by one blank pitch. Line's result is not used, so after each formula y
  // is advanced by hand: two pitches, or three after the decimal power sum.
  const double p = w.Pitch();
  const double formulaX = kLeft + kFormulaIndent;
  y = w.Paragraph(y, "The number system we are most familiar with is the \"decimal\" system.") + p;
  y = w.Paragraph(y, "It is based on the number 10 and uses the digits 0, 1, 2, 3, 4, 5, 6, 7, 8 "
                     "and 9.") + p;
  y = w.Paragraph(y, "The number 2,437 refers to 2000 + 400 + 30 + 7.") + p;
  y = w.Paragraph(y, "This can also be written as:") + p;
  w.Line(formulaX, y, "(2" + kDot + "1000) + (4" + kDot + "100) + (3" + kDot + "10) + (7" + kDot + "1)");
  y += 2 * p;
  y = w.Paragraph(y, "or as:") + p;
  w.Line(formulaX, y, PowerSum("2437", "10"));
  y += 3 * p;
  y = w.Paragraph(y, "The rightmost position represents 10 to the power 0.") + p;
  y = w.Paragraph(y, "Any number to the zero power is 1, so the rightmost digit in our example "
                     "stands for 7" + kDot + "1, or 7.") + p;
  y = w.Paragraph(y, "Each of the 4 digits multiplies a different power of 10, and the 4 values "
                     "are added together to produce the number.") + p;
  y = w.Paragraph(y, "There are other number systems.") + p;
  y = w.Paragraph(y, "The binary system is based on the number 2 and uses only the digits 0 "
                     "and 1.") + p;
  y = w.Paragraph(y, "The octal system is based on the number 8 and uses the digits 0 to 7.") + p;
  y = w.Paragraph(y, "The hexadecimal system is based on the number 16 and uses the digits 0 to 9 "
                     "and the letters A to F, which stand for 10, 11, 12, 13, 14 and 15.") + p;
  y = w.Paragraph(y, "In the binary system, each position represents a power of 2.") + p;
  y = w.Paragraph(y, "For example, the binary number 11101 represents:") + p;
  w.Line(formulaX, y, PowerSum("11101", "2"));
  y += 2 * p;
  y = w.Paragraph(y, "which is the same as:") + p;
  w.Line(formulaX, y, "(1" + kDot + "16) + (1" + kDot + "8) + (1" + kDot + "4) + (0" + kDot +
                          "2) + (1" + kDot + "1)");
  y += 2 * p;
  y = w.Paragraph(y, "which evaluates to 29.") + p;
  y = w.Paragraph(y, "So 11101 in binary equals 29 in decimal.") + p;
  return w.Paragraph(y, "In the same way, each position of an octal number stands for a power of 8, "
                        "and each position of a hexadecimal number stands for a power of 16.");
}

// The worked octal addition below the rule.
double DrawOctalExample(vb::PictureBox& card, CardWriter& w, double y) {
  const double p = w.Pitch();
  // Every stage of the addition uses this one right edge, 150 pixels from the margin, so the three
  // stages line up above one another.
  const double sumRight = kLeft + 150;
  y = w.Paragraph(y, "Here is an example:") + p;
  y = w.Paragraph(y, "In octal, what is:");
  w.Line(kLeft + kFormulaIndent, y, "2527 + 402 ?");
  y += 2 * p;
  y = w.Paragraph(y, "First, rewrite the problem with the numbers lined up in columns:");
  // The first stage has no carries and no sum; half a pitch separates it from the sentence above.
  y = ColumnSum(card, sumRight, y + p / 2, p, "2527", "402", "", "");
  y = w.Paragraph(y, "Since the base is octal, only the numbers 0 to 7 are used.") + p;
  y = w.Paragraph(y, "When the sum of a column is greater than seven, a 1 is carried to the next "
                     "column, and the digits 0 to 7 start over in the current column.") + p;
  y = w.Paragraph(y, "In the rightmost column, 7 added to 2 gives a carry of 1 for the second "
                     "column and 1 in the first column:");
  // The second stage shows the carry over the second column and the sum's rightmost digit.
  y = ColumnSum(card, sumRight, y, p, "2527", "402", " 1", "1");
  y = w.Paragraph(y, "Next, 2 and 1 give 3 in the second column. Then 5 and 4 give a carry of 1 "
                     "into the last column and 1 in the third column. Finally, 2 and 1 give 3 in the "
                     "last column:");
  // The third stage shows carries over the second and fourth columns and the full sum 3131.
  y = ColumnSum(card, sumRight, y, p, "2527", "402", " 1 1", "3131");
  return w.Paragraph(y, "The final sum of the two numbers is 3131.");
}

}  // namespace

void DrawNumberBaseLesson(vb::PictureBox& card) {
  // Pixel scale makes every coordinate below count in pixels of the 580 x 1793 card, including the
  // rule at y 1053..1055 and the lower text's start at 1079.
  card.SetScaleMode(vb::ScaleMode::Pixels);
  card.SetBackColor(kLightCyan);
  card.SetFont("Arial", 12, true);
  card.ForeColor = kBlack;

  // Both writers share the left margin. The upper one gets 545 where the lower gets 460, so the
  // octal text is set with a different second number from the text above the rule.
  CardWriter upper(card, kLeft, 545, 20);
  DrawPlaceValue(upper, 20);

  // The 2-pixel rule ends at 557 and separates the place-value text from the octal example, which
  // starts 24 pixels below it.
  card.FilledBox(kLeft, 1053, 557, 1055, kBlack);

  CardWriter lower(card, kLeft, 460, 20);
  DrawOctalExample(card, lower, 1079);
}

QImage NumberBaseLesson() {
  // A borderless box of exactly the lesson's size is drawn on, and its image is returned. The box
  // itself lasts only for this call.
  vb::PictureBox card;
  card.SetBorderStyle(0);
  card.resize(kNumberBaseLessonWidth, kNumberBaseLessonHeight);
  DrawNumberBaseLesson(card);
  return card.Image();
}

}  // namespace assets
