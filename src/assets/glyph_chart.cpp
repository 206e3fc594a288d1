#include "assets/stored_pictures.h"

#include <QPainter>

#include "platform/fonts.h"

namespace assets {

namespace {

constexpr int kWidth = 921, kHeight = 455;
constexpr int kCellW = 16, kCellH = 25;
constexpr int kCellsPerRow = 43;
constexpr int kFirstCellX = 20;
// The lesson panel copies a cell to 4 pixels below the text top, so the lesson font's baseline
// (22 below the text top) lies 18 pixels into the cell.
constexpr int kBaselineInCell = 18;

struct Band {
  int top;
  QColor back, fore;
  const char* caption;
};
const Band kBands[] = {
    {200, QColor(0, 0, 255), QColor(255, 255, 255), "white on blue"},
    {285, QColor(255, 255, 255), QColor(0, 0, 0), "black on white"},
    {370, QColor(224, 255, 255), QColor(0, 0, 0), "black on light cyan"},
};

struct ChartGlyph {
  int code;
  char16_t symbol;
};
// The symbols the lesson panel copies from the chart rather than draws; the arrows are drawn
// by hand, since the font's are hairlines.
constexpr ChartGlyph kChartGlyphs[] = {
    {218, u'\u221E'}, {226, u'\u2248'}, {230, u'\u03B1'}, {231, u'\u03B2'}, {249, u'\u03C0'},
};
constexpr int kLeftArrow = 135, kRightArrow = 136;

QRect CellOf(int code, int bandTop) {
  const int rowFirst = code <= 169 ? 127 : code <= 212 ? 170 : 213;
  const int row = (rowFirst - 127) / kCellsPerRow;
  return QRect(kFirstCellX + kCellW * (code - rowFirst), bandTop + kCellH * row, kCellW, kCellH);
}

// A bold arrow across the cell at the middle of the lesson font's small letters.
void DrawArrow(QPainter& p, const QRect& cell, bool pointsLeft, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  const int mid = cell.top() + 13;
  const int tail = pointsLeft ? cell.left() + 15 : cell.left() + 1;
  const int tip = pointsLeft ? cell.left() + 1 : cell.left() + 15;
  const int barb = pointsLeft ? tip + 5 : tip - 5;
  p.drawLine(tail, mid, tip, mid);
  p.drawLine(tip, mid, barb, mid - 5);
  p.drawLine(tip, mid, barb, mid + 5);
  p.restore();
}

void DrawBand(QPainter& p, const Band& band) {
  // One spare pixel row below: pi is copied from one pixel lower than its cell.
  p.fillRect(QRect(kFirstCellX, band.top, kCellW * kCellsPerRow, 3 * kCellH + 1), band.back);
  p.setPen(band.fore);
  p.setFont(vb::MakeFont(QStringLiteral("Courier New"), 20, true));
  for (const ChartGlyph& g : kChartGlyphs) {
    const QRect cell = CellOf(g.code, band.top);
    const int baseline = cell.top() + kBaselineInCell + (g.code == 249 ? 1 : 0);
    const QString s(QChar(g.symbol));
    const int w = p.fontMetrics().horizontalAdvance(s);
    p.drawText(QPoint(cell.left() + (kCellW - w) / 2, baseline), s);
  }
  DrawArrow(p, CellOf(kLeftArrow, band.top), true, band.fore);
  DrawArrow(p, CellOf(kRightArrow, band.top), false, band.fore);
  p.setPen(QColor(0, 0, 0));
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 8));
  const int captionX = kFirstCellX + kCellW * kCellsPerRow + 12;
  for (int row = 0; row < 3; ++row) {
    const int first = 127 + row * kCellsPerRow;
    p.drawText(QPoint(captionX, band.top + row * kCellH + 17),
               QStringLiteral("%1-%2").arg(first).arg(first + kCellsPerRow - 1));
  }
  p.drawText(QPoint(captionX + 60, band.top + kCellH + 17), QString::fromLatin1(band.caption));
}

void DrawColumnLabels(QPainter& p) {
  p.setPen(QColor(0, 0, 0));
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 6));
  for (int i = 0; i < kCellsPerRow; ++i)
    p.drawText(QRect(kFirstCellX + kCellW * i, 180, kCellW, 16), Qt::AlignCenter, QString::number(i));
}

}  // namespace

QImage GlyphChart() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QColor(0, 0, 0));
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 16, true));
  p.drawText(QPoint(kFirstCellX, 40), QStringLiteral("Symbol glyph chart"));
  p.setFont(vb::MakeFont(QStringLiteral("Arial"), 9));
  p.drawText(QPoint(kFirstCellX, 70),
             QStringLiteral("Cells of 16 x 25 pixels; the cell of code n in a row that starts with "
                            "code f lies at x = 20 + 16 (n - f)."));
  DrawColumnLabels(p);
  for (const Band& band : kBands) DrawBand(p, band);
  return img;
}

}  // namespace assets
