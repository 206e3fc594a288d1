#pragma once

// Printers for any picture box, in the box's own scale and outside the lesson panel's grid: a
// word-wrapping paragraph printer in an ordinary font, and a label printer that draws a few symbol
// codes with lines scaled to the box's font. Both advance by the printed width.

#include <optional>
#include <string>

namespace vb {
class PictureBox;
}

// Prints text word by word in the given font and colour, wrapping before a word that would end
// beyond ScaleWidth - rightMargin; continuation lines start at wrapX, lineSpacing further down.
// Every carriage return is a line break. x = y = -1 starts at the lesson-panel cursor.
// centreMode -1 centres the block vertically in the area from topY down to ScaleHeight (the
// lesson-panel cursor stays); any other value prints from the start point and moves the lesson-panel
// cursor after the last word. The box's colour and font are restored afterwards.
// A string variable passed as text is rewritten: carriage returns get a blank on both sides and
// runs of blanks become one.
void NonXavorWordWrap(vb::PictureBox* pic, std::string& text, double x, double y, double rightMargin,
                      double wrapX, double lineSpacing, int centreMode, double topY, long colour,
                      const std::string& fontName, bool bold, int size);
void NonXavorWordWrap(vb::PictureBox* pic, const std::string& text, double x, double y,
                      double rightMargin, double wrapX, double lineSpacing, int centreMode, double topY,
                      long colour, const std::string& fontName, bool bold, int size);

// Prints a label character by character from (x, y), drawing the codes 127, 129, 133, 136, 216, 217,
// 249 and the superscript digits 143..152 itself; the drawings assume a scale whose y axis points
// up. A double variable passed as x ends at the end of the label. The colour and font size apply
// to this call only.
void PrintSymbolsAt(vb::PictureBox* pic, const std::string& text, double& x, double y,
                    const std::optional<long>& colour = std::nullopt,
                    const std::optional<double>& fontSize = std::nullopt);
void PrintSymbolsAt(vb::PictureBox* pic, const std::string& text, const double& x, double y,
                    const std::optional<long>& colour = std::nullopt,
                    const std::optional<double>& fontSize = std::nullopt);

// s without any blank.
std::string RemoveSpaces(const std::string& s);
