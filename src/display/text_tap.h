#pragma once

// Every string that a routine hands to one of the problem screen's printers can be observed: the
// problem transcript tool and the tests read the problems this way. Only the outermost printer call
// is reported (printers call one another), and nothing happens unless someone listens.
// With the text comes the surface whose glyphs drew its codes (kOrdinaryFont for a printer that
// prints every byte in its font), since that decides what the student sees for a code: 176 is a
// barred p on the lesson panel's grid and the font's degree sign in a paragraph printed in Arial.

#include <functional>
#include <string>

#include "display/symbol_codes.h"

enum class TextSurface { LessonPanel, AnswerBox, Explanation, FigureBox };

using TextTap = std::function<void(TextSurface surface, int index, const std::string& text,
                                   SymbolSurface drawnWith)>;
inline TextTap gTextTap;

class TextTapScope {
 public:
  TextTapScope(TextSurface surface, int index, const std::string& text, SymbolSurface drawnWith) {
    if (depth_++ == 0 && gTextTap) gTextTap(surface, index, text, drawnWith);
  }
  ~TextTapScope() { --depth_; }
  TextTapScope(const TextTapScope&) = delete;
  TextTapScope& operator=(const TextTapScope&) = delete;

 private:
  static inline int depth_ = 0;
};
