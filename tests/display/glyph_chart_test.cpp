#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "assets/picture_holders.h"
#include "assets/stored_pictures.h"

namespace {

struct Extent {
  int top = 99, bottom = -1, white = 0;
};

// Where the white strokes of a 16 x 25 cell lie (rows counted from the cell's top).
Extent WhiteIn(const QImage& img, int x0, int y0) {
  Extent e;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 16; ++x)
      if (img.pixelColor(x0 + x, y0 + y).lightness() > 200 && img.pixelColor(x0 + x, y0 + y).blue() > 200 &&
          img.pixelColor(x0 + x, y0 + y).red() > 200) {
        ++e.white;
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
  return e;
}

TEST(GlyphChart, SevenBoldWhiteSymbolsOnTheTextLineOfBandOne)
{
    const QImage chart = frmHoldPictures::Get().picGallery[19]->Image();
    ASSERT_EQ(chart.size(), QSize(921, 455));
    struct Cell {
        int code, x, y;
        bool descends;
    } cells[] = {
        {135, 148, 200, false}, {136, 164, 200, false}, {218, 100, 250, false}, {226, 228, 250, false},
        {230, 292, 250, false}, {231, 308, 250, true},  {249, 596, 251, false},
    };
    // Copied to 4 below the text top, the lesson font's baseline is 18 rows into the cell.
    for (const Cell& c : cells) {
        const Extent e = WhiteIn(chart, c.x, c.y);
        EXPECT_GT(e.white, 15) << c.code;
        EXPECT_GE(e.bottom - e.top, 6) << c.code;  // about the size of a small letter
        if (c.descends)
            EXPECT_GT(e.bottom, 19) << c.code;
        else
            EXPECT_LE(e.bottom, 18) << c.code;
        EXPECT_EQ(chart.pixelColor(c.x, c.y + 24), QColor(0, 0, 255)) << c.code;  // blue cell
    }
    // A cell the lesson panel does not copy stays plain blue.
    EXPECT_EQ(WhiteIn(chart, 20, 200).white, 0);
}

TEST(GlyphChart, ThreeBandsOfColourSchemes)
{
    const QImage chart = assets::GlyphChart();
    EXPECT_EQ(chart.pixelColor(20, 200), QColor(0, 0, 255));
    EXPECT_EQ(chart.pixelColor(20, 285), QColor(255, 255, 255));
    EXPECT_EQ(chart.pixelColor(20, 370), QColor(224, 255, 255));
    EXPECT_EQ(chart.pixelColor(707, 444), QColor(224, 255, 255));  // the last cell of band 3
}

}  // namespace
