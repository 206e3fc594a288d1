#include "problems/vectors/modzel18_layout.h"

#include <algorithm>
#include <array>

#include "platform/vb.h"

namespace {

constexpr int kRowWidth = 80;
constexpr int kBaseLevel = 4;
constexpr int kFourLevelsApart = 3;  // bottom - top once a fourth level is reached

void PadTo(std::string& row, size_t length) {
  if (row.size() < length) row.append(length - row.size(), ' ');
}

}  // namespace

ExpressionLayout LayOutExpression(const std::string& markup) {
  // Levels 1..7: three steps either way of the base level before the fourth level stops it.
  std::array<std::string, 8> rows{};
  int level = kBaseLevel, top = kBaseLevel, bottom = kBaseLevel;
  for (const char c : markup) {
    if (c == 'd') {
      ++level;
      if (level > bottom) {
        bottom = level;
        if (bottom - top == kFourLevelsApart) return {markup, true};
      }
      PadTo(rows[level], rows[level - 1].size());
    } else if (c == 'u') {
      --level;
      if (level < top) {
        top = level;
        if (bottom - top == kFourLevelsApart) return {markup, true};
      }
      PadTo(rows[level], rows[level + 1].size());
    } else {
      rows[level] += c;
    }
  }
  std::string text;
  for (int r = top; r < bottom; ++r) {
    PadTo(rows[r], kRowWidth);
    text += rows[r];
  }
  text += rows[bottom];
  return {ReplaceAll(text, "O", " "), false};
}

// Each search goes on after the replacement just made, so a replacement that holds the text looked
// for cannot make it loop (the program's own replacements are one character long, where this is
// the same as going on one character after the occurrence).
std::string ReplaceAll(std::string text, const std::string& find, const std::string& replacement) {
  int start = 1;
  int p = 0;
  while ((p = vb::InStr(start, text, find)) > 0) {
    text = vb::Left(text, p - 1) + replacement + vb::Mid(text, p + vb::Len(find));
    start = p + std::max(1, vb::Len(replacement));
  }
  return text;
}

namespace {

std::string VariableSet(const std::string& s) {
  const bool x = s.find('X') != std::string::npos;
  const bool y = s.find('Y') != std::string::npos;
  return std::string(x ? "X" : "") + (y ? "Y" : "");
}

}  // namespace

bool isSameVariableSet(const std::string& question, const std::string& answer, int slot) {
  if (slot == 5) return true;
  return VariableSet(question) == VariableSet(answer);
}

bool isLayoutRowsClean(const std::string& laidOut) {
  for (int j = 1; j <= 3; ++j) {
    const std::string row = vb::Trim(LayoutRow(laidOut, j));
    if (row.empty()) continue;
    if (row.back() == '-' || row.back() == '.') return false;
  }
  return true;
}

bool isLogBaseSimple(const std::string& markup) {
  const std::string kLetters = "PQXY";
  for (size_t p = markup.find("logd"); p != std::string::npos; p = markup.find("logd", p + 1)) {
    size_t q = p + 4;
    if (q < markup.size() && markup[q] == 'O') ++q;
    if (q + 1 >= markup.size() || kLetters.find(markup[q]) == std::string::npos ||
        markup[q + 1] != 'u')
      return false;
  }
  return true;
}

std::string LayoutRow(const std::string& laidOut, int j) {
  return vb::Mid(laidOut, kRowWidth * (j - 1) + 1, kRowWidth);
}

int LayoutRowCount(const std::string& laidOut) {
  const int n = vb::Len(laidOut);
  if (n < kRowWidth + 1) return 1;
  if (n < 2 * kRowWidth + 1) return 2;
  if (n < 3 * kRowWidth + 1) return 3;
  return 0;
}
