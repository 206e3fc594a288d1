#pragma once

// The program's own math-symbol code set: display strings carry symbols as single 8-bit codes
// 127-255. One table says what each special code means, which surfaces draw it themselves and
// what it stands for in Unicode; every code not in the table is the font's own character.

#include <QString>

#include <span>
#include <string>

// The surfaces that draw a code themselves rather than print the font's character.
enum SymbolSurface : unsigned {
  kOrdinaryFont = 0,     // a printer that draws no code itself: every byte is the font's character
  kLessonPanel = 1,      // pnlLesson (drawn or copied from the glyph chart)
  kAnswerBoxes = 2,      // picAnswer(1..5)
  kExplanation = 4,      // the explanation window
  kSymbolPrinter = 8,    // the symbol printer for other picture boxes
};

struct SymbolCode {
  int code;
  const char* meaning;
  const char* unicode;  // UTF-8, for text leaving the program (transcripts)
  unsigned surfaces;    // SymbolSurface bits
  bool fromChart;       // the lesson panel copies it from the glyph chart
  const char* caretForm;  // what ExpandSuperscriptChars makes of it, or nullptr
};

// SymbolCodeSet, in code order.
std::span<const SymbolCode> SymbolCodeSet();
// The entry of a code, or nullptr for an ordinary character.
const SymbolCode* FindSymbolCode(int code);
bool DrawnBy(unsigned char code, SymbolSurface surface);
inline bool IsLessonPanelCode(unsigned char code) { return DrawnBy(code, kLessonPanel); }

// A display string as Unicode, as `drawnOn` shows it: the codes that surface draws become the
// characters they stand for, every other byte its Windows-1252 character (code 176 is a barred p
// on the lesson panel, the font's degree sign everywhere else). Mark-up ("^", "\", "~") is left
// as it is.
QString SymbolCodesToUnicode(const std::string& display, SymbolSurface drawnOn);
std::string SymbolCodesToUtf8(const std::string& display, SymbolSurface drawnOn);
