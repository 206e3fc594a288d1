#pragma once

// What a PDF the program wrote draws, read back for tests: its streams, and the lines of text on
// each page with their place and size. Only as much of PDF as Qt's writer puts out.

#include <QByteArray>
#include <QRectF>

#include <string>
#include <vector>

namespace testing_support {

// The PDF's streams (pages, fonts, maps), unpacked, in the order they appear in the file.
std::vector<QByteArray> PdfStreams(const QByteArray& pdf);

// One drawn line of text: where its base line lies, in inches from the paper's top and left edges,
// its font size in points and its characters (blanks included).
struct PdfTextLine {
  double baseline = 0;
  double left = 0;
  double points = 0;
  std::string text;
};
// The lines of text of every page, page after page, each page's in the order they were drawn.
std::vector<std::vector<PdfTextLine>> PdfPageLines(const QByteArray& pdf);

// Whether a line of a fixed-pitch font lies inside `area` (inches from the paper's top-left
// corner): its advance, ascent and descent taken as 0.6, 0.83 and 0.3 of its size, give or take a
// hundredth of an inch that hinting rounds.
bool PdfLineInside(const PdfTextLine& line, const QRectF& area);

}  // namespace testing_support
