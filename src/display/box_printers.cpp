/*
 * Prints word-wrapped text and strings of symbol codes into any picture box. Each public entry
 * first opens a text-tap scope through Tap, then hands the box to WordWrap or SymbolsAt. These
 * note the box's colour and font (and pen, for symbols), change them for the call and set them
 * back at the end. WordWrap cuts the text into blank-separated words and lays them out through
 * LayOutWords. SymbolsAt prints or draws each character through PrintSymbol, scaled to an "A" in
 * the box's font, and moves x on by each character's advance.
 */
#include "display/box_printers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "display/text_tap.h"
#include "platform/cp1252.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace {

// Which of the problem screen's surfaces a box is, for the text tap; asked only while someone
// listens, so printing into a box of no problem screen never loads one.
void Tap(std::optional<TextTapScope>& scope, const vb::PictureBox* pic, const std::string& text,
         SymbolSurface drawnWith) {
  // A box that is not a problem-screen control, or any box while no tap listens, is reported as a
  // figure box with index 0. A picGraph2D box keeps the figure-box surface but gets its own index.
  TextSurface surface = TextSurface::FigureBox;
  int index = 0;
  if (gTextTap) {
    const ProblemScreenControls& z = Zel();
    if (pic == z.pnlLesson) surface = TextSurface::LessonPanel;
    for (int i = 1; i <= 5; ++i) {
      if (pic == z.picAnswer[i]) surface = TextSurface::AnswerBox, index = i;
      if (pic == z.picGraph2D[i]) index = i;
    }
  }
  scope.emplace(surface, index, text, drawnWith);
}

// ---- word wrap ------------------------------------------------------------------------------

constexpr char kCarriageReturn = '\r';

// Example: "ab c" gives "ab" and "c". A trailing blank leaves a last empty word, and an empty text
// gives one empty word.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t from = 0;
  for (size_t blank; (blank = text.find(' ', from)) != std::string::npos; from = blank + 1)
    words.push_back(text.substr(from, blank - from));
  words.push_back(text.substr(from));
  return words;
}

struct WrapGeometry {
  double limit;  // a word may not end beyond this x
  double wrapX;
  double lineSpacing;
};

// Lays the words out from the box's current position, printing them only when draw is set, and
// leaves the current position after the last word. A carriage-return word is a line break; a word
// wider than the line goes on a line of its own and runs past the limit.
void LayOutWords(vb::PictureBox& pic, const std::vector<std::string>& words, const WrapGeometry& g,
                 bool draw) {
  const auto newLine = [&] {
    pic.CurrentX = g.wrapX;
    pic.CurrentY += g.lineSpacing;
  };
  for (const std::string& word : words) {
    if (word.size() == 1 && word[0] == kCarriageReturn) {
      newLine();
      continue;
    }
    // Only the word is measured, not its trailing blank, so a word may end exactly at the limit.
    // The test runs once, so a word too wide for any line still prints after a single break.
    if (pic.CurrentX + pic.TextWidth(word) > g.limit) newLine();
    // The measuring pass advances by the same text the drawing pass prints, so both passes break
    // at the same words.
    if (draw)
      pic.PrintSameLine(word + " ");
    else
      pic.CurrentX += pic.TextWidth(word + " ");
  }
}

void WordWrap(vb::PictureBox& pic, std::string& text, double x, double y, double rightMargin,
              double wrapX, double lineSpacing, int centreMode, double topY, long colour,
              const std::string& fontName, bool bold, int size) {
  // The box's colour and font are noted here and set back at the end, so the call leaves the box
  // as it found it.
  const long notedColour = pic.ForeColor;
  const QString notedName = pic.FontName();
  const int notedSize = vb::CInt(pic.FontSize());
  const bool notedBold = pic.FontBold();

  pic.ForeColor = colour;
  pic.SetFontName(Cp1252ToQString(fontName));
  pic.SetFontSize(size);
  pic.SetFontBold(bold);

  // Padding each carriage return with blanks makes it a word of its own, which LayOutWords turns
  // into a line break. The text argument receives this normalised form.
  text = CollapseSpaces(vb::Replace(text, std::string(1, kCarriageReturn), " \r "));
  const std::vector<std::string> words = SplitAtBlanks(text);
  const WrapGeometry g{pic.ScaleWidth() - rightMargin, wrapX, lineSpacing};

  if (centreMode != -1) {
    // When x and y are both -1, layout continues from the shared cursor gCursorX and gCursorY,
    // which is updated afterwards for the next call.
    if (x == -1 && y == -1) x = gCursorX, y = gCursorY;
    pic.CurrentX = x;
    pic.CurrentY = y;
    LayOutWords(pic, words, g, true);
    gCursorX = vb::CInt(pic.CurrentX);
    gCursorY = vb::CInt(pic.CurrentY);
  } else {
    // Measured by the font, without drawing: the box keeps what it shows around the block.
    pic.CurrentX = x;
    pic.CurrentY = y;
    LayOutWords(pic, words, g, false);
    // Example: a two-line block with lineSpacing 20 moves CurrentY by 20, so blockHeight is 40. In
    // a box 100 high with topY 0, the drawing pass then starts at y 30.
    const double blockHeight = (pic.CurrentY - y) + lineSpacing;
    pic.CurrentX = x;
    pic.CurrentY = topY + (pic.ScaleHeight() - blockHeight) / 2;
    LayOutWords(pic, words, g, true);
  }

  pic.ForeColor = notedColour;
  pic.SetFontName(notedName);
  pic.SetFontSize(notedSize);
  pic.SetFontBold(notedBold);
}

// ---- symbols --------------------------------------------------------------------------------

// Draws in units of the width W and height H of "A" from (x, y): point (a, b) is (x + aW, y - bH).
class SymbolPen {
 public:
  SymbolPen(vb::PictureBox& pic, double x, double y, double w, double h)
      : p_(pic), x_(x), y_(y), w_(w), h_(h) {}
  void Polyline(std::initializer_list<std::pair<double, double>> points) {
    const std::pair<double, double>* prev = nullptr;
    for (const auto& pt : points) {
      if (prev) p_.Line(X(prev->first), Y(prev->second), X(pt.first), Y(pt.second));
      prev = &pt;
    }
  }
  double X(double a) const { return x_ + a * w_; }
  // With h taken as a positive height, a larger b moves the point away from y in the direction
  // opposite to the scale's growth.
  double Y(double b) const { return y_ - b * h_; }

 private:
  vb::PictureBox& p_;
  const double x_, y_, w_, h_;
};

void PrintCharAt(vb::PictureBox& pic, const std::string& ch, double x, double y) {
  pic.CurrentX = x;
  pic.CurrentY = y;
  pic.PrintSameLine(ch);
}

// Prints or draws one character at (x, y) and returns how far x moves on.
double PrintSymbol(vb::PictureBox& pic, unsigned char code, double x, double y, double w, double h) {
  SymbolPen s(pic, x, y, w, h);
  double advance = w;
  switch (code) {
    case 127:
      pic.DrawWidth = 2;
      s.Polyline({{0.55, 0.2}, {0.05, 0.75}, {0.95, 0.75}, {0.55, 0.2}});
      advance = 1.1 * w;
      break;
    case 129:
      PrintCharAt(pic, "O", x, y);
      pic.DrawWidth = 2;
      s.Polyline({{0.15, 0.5}, {0.8, 0.5}});
      break;
    case 133:
      pic.DrawWidth = 2;
      s.Polyline({{0.1, 0.4}, {0.3, 0.3}, {0.5, 0.8}, {0.95, 0.1}});
      break;
    case 136:
      pic.DrawWidth = 2;
      s.Polyline({{0.05, 0.53}, {0.9, 0.53}});
      s.Polyline({{0.6, 0.3}, {0.95, 0.5}});
      s.Polyline({{0.6, 0.7}, {0.95, 0.5}});
      break;
    case 216: {
      pic.DrawWidth = 1;
      const int notedFill = pic.FillStyle;
      pic.FillStyle = 1;
      // The fill style is changed only for the circle and is restored right after.
      pic.Circle(s.X(0.4), s.Y(0.3), 0.2 * w);
      pic.FillStyle = notedFill;
      break;
    }
    case 217:
      pic.DrawWidth = 2;
      s.Polyline({{0.75, 0.2}, {0, 0.75}, {0.75, 0.75}});
      break;
    case 249:
      pic.DrawWidth = 2;
      s.Polyline({{0.35, 0.3}, {0.35, 0.75}});
      s.Polyline({{0.7, 0.3}, {0.7, 0.75}});
      s.Polyline({{0.1, 0.3}, {0.95, 0.3}});
      advance = 1.1 * w;
      break;
    default:
      // Codes 143..152 print the digits '0' + code - 143, three points smaller; for example, 145
      // prints "2" and advances 0.9 W.
      if (code >= 143 && code <= 152) {  // superscript digits
        const double size = pic.FontSize();
        pic.SetFontSize(size - 3);
        PrintCharAt(pic, std::string(1, static_cast<char>('0' + code - 143)), x + 0.05 * w, y);
        pic.SetFontSize(size);
        return 0.9 * w;
      }
      PrintCharAt(pic, std::string(1, static_cast<char>(code)), x, y);
      return pic.CurrentX - x;
  }
  pic.DrawWidth = 1;
  return advance;
}

void SymbolsAt(vb::PictureBox& pic, const std::string& text, double& x, double y,
               const std::optional<long>& colour, const std::optional<double>& fontSize) {
  const long notedColour = pic.ForeColor;
  const int notedSize = vb::CInt(pic.FontSize());
  if (colour) pic.ForeColor = *colour;
  if (fontSize) pic.SetFontSize(*fontSize);
  const int notedWidth = pic.DrawWidth;
  // W and H are measured after the requested size is set, so the drawn symbols scale with it.
  const double w = pic.TextWidth("A");
  const double h = std::fabs(pic.TextHeight("A"));

  // x is a reference, so the caller continues after the last symbol.
  for (const char ch : text) x += PrintSymbol(pic, static_cast<unsigned char>(ch), x, y, w, h);

  pic.DrawWidth = notedWidth;
  if (colour) pic.ForeColor = notedColour;
  if (fontSize) pic.SetFontSize(notedSize);
}

}  // namespace

void NonXavorWordWrap(vb::PictureBox* pic, std::string& text, double x, double y, double rightMargin,
                      double wrapX, double lineSpacing, int centreMode, double topY, long colour,
                      const std::string& fontName, bool bold, int size) {
  std::optional<TextTapScope> tap;
  Tap(tap, pic, text, kOrdinaryFont);
  WordWrap(*pic, text, x, y, rightMargin, wrapX, lineSpacing, centreMode, topY, colour, fontName,
           bold, size);
}

void NonXavorWordWrap(vb::PictureBox* pic, const std::string& text, double x, double y,
                      double rightMargin, double wrapX, double lineSpacing, int centreMode, double topY,
                      long colour, const std::string& fontName, bool bold, int size) {
  // Working on a copy leaves the caller's text without the carriage-return padding and space
  // collapsing.
  std::string copy = text;
  NonXavorWordWrap(pic, copy, x, y, rightMargin, wrapX, lineSpacing, centreMode, topY, colour,
                   fontName, bold, size);
}

void PrintSymbolsAt(vb::PictureBox* pic, const std::string& text, double& x, double y,
                    const std::optional<long>& colour, const std::optional<double>& fontSize) {
  std::optional<TextTapScope> tap;
  Tap(tap, pic, text, kSymbolPrinter);
  SymbolsAt(*pic, text, x, y, colour, fontSize);
}

void PrintSymbolsAt(vb::PictureBox* pic, const std::string& text, const double& x, double y,
                    const std::optional<long>& colour, const std::optional<double>& fontSize) {
  // The same holds for x: the caller's position stays as given, which lets literal coordinates be
  // passed.
  double copy = x;
  PrintSymbolsAt(pic, text, copy, y, colour, fontSize);
}

std::string RemoveSpaces(const std::string& s) {
  std::string out = s;
  // Only blanks are removed; other whitespace stays.
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}
