#pragma once

// Every string that a routine hands to one of the problem screen's printers can be observed: the
// problem transcript tool and the tests read the problems this way. Only the outermost printer call
// is reported (printers call one another), and nothing happens unless someone listens.

#include <functional>
#include <string>

enum class TextSurface { LessonPanel, AnswerBox, Explanation, FigureBox };

using TextTap = std::function<void(TextSurface surface, int index, const std::string& text)>;
inline TextTap gTextTap;

class TextTapScope {
 public:
  TextTapScope(TextSurface surface, int index, const std::string& text) {
    if (depth_++ == 0 && gTextTap) gTextTap(surface, index, text);
  }
  ~TextTapScope() { --depth_; }
  TextTapScope(const TextTapScope&) = delete;
  TextTapScope& operator=(const TextTapScope&) = delete;

 private:
  static inline int depth_ = 0;
};
