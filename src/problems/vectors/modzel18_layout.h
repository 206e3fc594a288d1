#pragma once

// The level mark-up of the exponent and logarithm problems (type 21) and its layout into text
// rows. In an expression "u" moves the writing one row up (exponents), "d" one row down (bases of
// logarithms), "O" is an empty cell and everything else is printed where the writing stands.
// A laid-out expression is its rows from the top, each but the last padded to 80 characters, so
// that row j starts at character 80 (j - 1) + 1 and the characters of one column line up.

#include <string>

// The layout of a level mark-up text. fourthLevel is set, and text left as given, when the
// expression would need four rows.
struct ExpressionLayout {
  std::string text;
  bool fourthLevel = false;
};
ExpressionLayout LayOutExpression(const std::string& markup);

// Every occurrence of find replaced, from the left.
std::string ReplaceAll(std::string text, const std::string& find, const std::string& replacement);

// Whether the question and the answer in `slot` use the same letters of X and Y (slot 5, "None of
// the above", always does).
bool isSameVariableSet(const std::string& question, const std::string& answer, int slot);

// False when a row of a laid-out expression ends in "-" or "." (blanks at the ends ignored).
bool isLayoutRowsClean(const std::string& laidOut);

// Whether the base of every logarithm in a level mark-up text is one letter (after an empty cell
// at most) on the row right below "log". A letter replaced by a longer form inside a base puts
// part of that form back on the row of "log" itself, where nobody can read it as part of the base.
bool isLogBaseSimple(const std::string& markup);

// Row j (1-based) of a laid-out expression: its 80 characters from 80 (j - 1) + 1, fewer at the
// end, "" beyond it; and how many rows it has (1 below 81 characters, 2 below 161, 3 below 241;
// 0 for anything longer).
std::string LayoutRow(const std::string& laidOut, int j);
int LayoutRowCount(const std::string& laidOut);
