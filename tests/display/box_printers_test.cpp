/*
 * Checks the two box printers and RemoveSpaces against the draw log of a recorded picture box.
 * NonXavorWordWrap prints word by word in a given font and colour. It measures each word in
 * pixels, wraps before a word that would pass the right margin, turns carriage returns into line
 * breaks and, in centred mode, centres the block vertically. PrintSymbolsAt draws letters and
 * special codes as text, lines and circles sized in units of the letter "A", and advances the
 * caller's x. BoxPrinterTest filters the log into text positions; SymbolPrinterTest filters it
 * into lines. Expected x positions come from W, so they follow the font metrics rather than fixed
 * numbers.
 */
#include "display/box_printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "display/lesson_panel.h"
#include "display/text_tap.h"
#include "engine/frmZel.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"

namespace {

using Kind = vb::DrawOp::Kind;
using TextList = std::vector<std::pair<std::string, QPointF>>;

// A plain 400 x 300 pixel box of no screen, in Arial bold 18 for measuring.
class BoxPrinterTest : public ::testing::Test {
 protected:
  // The box's own font (Courier New 20 bold) and fore colour differ from what Wrap asks for, so a
  // test can tell whether a printer put them back. The lesson-panel cursor globals start at (16,
  // 30) so a test can see whether a printer moved them.
  void SetUp() override {
    box_ = std::make_unique<vb::PictureBox>();
    box_->SetBorderStyle(0);
    box_->resize(400, 300);
    box_->SetBackColor(0xFF0000);
    box_->SetScaleMode(vb::ScaleMode::Pixels);
    box_->SetFont(vb::MakeFont("Courier New", 20, true));
    box_->ForeColor = 0x00FF00;
    gCursorX = 16;
    gCursorY = 30;
  }
  // Width of a text in the printers' font.
  double W(const std::string& s) const {
    // A separate box does the measuring, so box_'s font and draw log are never touched. Its font
    // must match what Wrap passes, or every expected x drifts.
    vb::PictureBox probe;
    probe.SetScaleMode(vb::ScaleMode::Pixels);
    probe.SetFont(vb::MakeFont("Arial", 18, true));
    return probe.TextWidth(s);
  }
  // Prints in white Arial bold 18, wrapping at x 16 with lines 28 apart.
  void Wrap(std::string& text, double x, double y, double rightMargin, int centreMode = 0,
            double topY = 0) {
    // The wrap column is fixed at 16 and the line height at 28. The tests give rightMargin as 400
    // minus the wanted limit, so the limit is measured from the box's 400-pixel right edge.
    NonXavorWordWrap(box_.get(), text, x, y, rightMargin, 16, 28, centreMode, topY, 0xFFFFFF,
                     "Arial", true, 18);
  }
  // Keeps only text ops, in draw order, so lines, erases and colours play no part in these
  // comparisons.
  TextList Texts() const {
    TextList out;
    for (const vb::DrawOp& op : box_->DrawLog())
      if (op.kind == Kind::Text) out.emplace_back(op.text, QPointF(op.x1, op.y1));
    return out;
  }
  std::unique_ptr<vb::PictureBox> box_;
};

TEST_F(BoxPrinterTest, WrapsBeforeAWordThatWouldPassTheLimit) {
  std::string text = "one two three";
  const double x0 = 40;
  // "three" ends one pixel beyond the limit after "one two ".
  const double limit = x0 + W("one ") + W("two ") + W("three") - 1;
  // Every word is drawn with a trailing blank. "three" would end at limit + 1, so it goes to x 16
  // and y 30 + 28 = 58.
  Wrap(text, x0, 30, 400 - limit);
  EXPECT_EQ(Texts(), (TextList{{"one ", {x0, 30}}, {"two ", {x0 + W("one "), 30}}, {"three ", {16, 58}}}));
  // Each op carries the requested Arial bold 18 in white, not the box's own Courier New 20 or its
  // fore colour.
  for (const vb::DrawOp& op : box_->DrawLog()) {
    EXPECT_EQ(op.color, 0xFFFFFF);
    EXPECT_EQ(op.fontName, "Arial");
    EXPECT_EQ(op.fontSize, 18);
    EXPECT_TRUE(op.bold);
  }
  // The lesson-panel cursor stands one blank after the last word, although this is another box.
  EXPECT_EQ(gCursorX, static_cast<int>(std::lround(16 + W("three "))));
  EXPECT_EQ(gCursorY, 58);
}

TEST_F(BoxPrinterTest, AFirstWordThatDoesNotFitIsWrappedAtOnce) {
  std::string text = "alpha beta";
  // Starting at x 380 with no margin, "alpha" cannot fit before 400. It moves down before anything
  // is drawn, so no empty line is left at y 30.
  Wrap(text, 380, 30, 0);
  EXPECT_EQ(Texts(), (TextList{{"alpha ", {16, 58}}, {"beta ", {16 + W("alpha "), 58}}}));
}

TEST_F(BoxPrinterTest, AWordWiderThanTheLineRunsPastTheLimit) {
  std::string text = "a Pneumonoultramicroscopicsilicovolcanoconiosis b";
  // The limit is 400 - 300 = 100. The long word gets a line of its own and is drawn whole past the
  // limit, and the next word then starts another line at 30 + 2 * 28 = 86.
  Wrap(text, 16, 30, 300);
  EXPECT_EQ(Texts(), (TextList{{"a ", {16, 30}},
                               {"Pneumonoultramicroscopicsilicovolcanoconiosis ", {16, 58}},
                               {"b ", {16, 86}}}));
}

TEST_F(BoxPrinterTest, CarriageReturnsBreakLinesAndTheTextIsRewritten) {
  std::string text = "Given:\rside  a\r\rend";
  // The string is rewritten in place: each return gets blanks on both sides and the double blank
  // collapses to one. The two returns in a row advance two lines, so "end" lands at 30 + 3 * 28 =
  // 114.
  Wrap(text, 40, 30, 16);
  EXPECT_EQ(text, "Given: \r side a \r \r end");
  EXPECT_EQ(Texts(), (TextList{{"Given: ", {40, 30}},
                               {"side ", {16, 58}},
                               {"a ", {16 + W("side "), 58}},
                               {"end ", {16, 114}}}));  // two returns leave one empty line
}

TEST_F(BoxPrinterTest, AnExpressionIsPrintedButNotRewritten) {
  const std::string text = "a  b";
  // A const string is printed as given, so the test can check it is left unchanged. Only the words
  // "a " and "b " are drawn, because the double blank yields no empty word.
  NonXavorWordWrap(box_.get(), text, 16, 30, 16, 16, 28, 0, 0, 0xFFFFFF, "Arial", true, 18);
  EXPECT_EQ(text, "a  b");
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(BoxPrinterTest, LeadingAndTrailingBlanksPrintABlankEach) {
  std::string text = " a ";
  Wrap(text, 16, 30, 16);
  // A blank at the very start or end becomes a word of its own, drawn as a lone " ".
  EXPECT_EQ(Texts(), (TextList{{" ", {16, 30}}, {"a ", {16 + W(" "), 30}}, {" ", {16 + W(" a "), 30}}}));
}

TEST_F(BoxPrinterTest, StartsAtTheLessonCursorOnlyWhenBothAreMinusOne) {
  std::string text = "go";
  // Only the pair (-1, -1) selects the cursor position (16, 30). With only x at -1, that -1 is
  // used literally as the x position.
  Wrap(text, -1, -1, 16);
  EXPECT_EQ(Texts(), (TextList{{"go ", {16, 30}}}));
  box_->ClearDrawLog();
  text = "go";
  Wrap(text, -1, 100, 16);
  EXPECT_EQ(Texts(), (TextList{{"go ", {-1, 100}}}));
}

TEST_F(BoxPrinterTest, RestoresTheBoxsColourAndFont) {
  // Bold is switched off first so the check on bold tests the restore itself and not the fixture's
  // bold font. The second call repeats the checks in centred mode (-1).
  box_->SetFontBold(false);
  std::string text = "x";
  Wrap(text, 16, 30, 16);
  EXPECT_EQ(box_->ForeColor, 0x00FF00);
  EXPECT_EQ(box_->FontName(), "Courier New");
  EXPECT_EQ(box_->FontSize(), 20);
  EXPECT_FALSE(box_->FontBold());
  text = "x";
  Wrap(text, 16, 30, 16, -1);
  EXPECT_EQ(box_->ForeColor, 0x00FF00);
  EXPECT_EQ(box_->FontName(), "Courier New");
  EXPECT_FALSE(box_->FontBold());
}

// The block is measured by the font: nothing is drawn but the text itself, and the lesson-panel
// cursor stays where it was.
TEST_F(BoxPrinterTest, CentredModeCentresTheBlockWithoutPaintingOverTheBox) {
  std::string text = "one two three";
  const double limit = 40 + W("one ") + W("two ") + W("three") - 1;
  Wrap(text, 40, 0, 400 - limit, -1, 20);
  // Two lines: block height 28 + 28; it starts at 20 + (300 - 56) / 2.
  EXPECT_EQ(Texts(), (TextList{{"one ", {40, 142}}, {"two ", {40 + W("one "), 142}}, {"three ", {16, 170}}}));
  // Exactly three ops means centred mode draws no erase rectangle before the words.
  EXPECT_EQ(box_->DrawLog().size(), 3u);
  for (const vb::DrawOp& op : box_->DrawLog()) EXPECT_EQ(op.color, 0xFFFFFF);
  EXPECT_EQ(gCursorX, 16);
  EXPECT_EQ(gCursorY, 30);
}

TEST_F(BoxPrinterTest, CentredModeBreaksLinesAtCarriageReturnsToo) {
  std::string text = "up\rdown";
  // topY is 0 here. Two lines of 28 centre at (300 - 56) / 2 = 122, and the return puts "down" at
  // 122 + 28 = 150 back at column 16.
  Wrap(text, 40, 0, 16, -1, 0);
  EXPECT_EQ(Texts(), (TextList{{"up ", {40, 122}}, {"down ", {16, 150}}}));
}

// ---- PrintSymbolsAt --------------------------------------------------------------------------

// A graph scale whose y axis points up: x 0..20, y 10 at the top, 0 at the bottom (20 pixels a unit
// across, 30 down).
class SymbolPrinterTest : public BoxPrinterTest {
 protected:
  // Scale(0, 10, 20, 0) makes y fall going down the box, so a symbol stroke that rises is
  // subtracted from y. w_ and h_ are the letter "A" in scale units, the unit every symbol offset
  // is given in. fabs keeps h_ positive whichever sign TextHeight takes.
  void SetUp() override {
    BoxPrinterTest::SetUp();
    box_->Scale(0, 10, 20, 0);
    box_->SetFont(vb::MakeFont("Arial", 10, false));
    box_->ForeColor = 0x123456;
    w_ = box_->TextWidth("A");
    h_ = std::fabs(box_->TextHeight("A"));
  }
  std::vector<QLineF> Lines() const {
    std::vector<QLineF> out;
    for (const vb::DrawOp& op : box_->DrawLog())
      if (op.kind == Kind::Line) out.emplace_back(op.x1, op.y1, op.x2, op.y2);
    return out;
  }
  double w_ = 0, h_ = 0;
};

// The endpoints are fractions of w_ and h_ added to scale coordinates, so they are compared with a
// 1e-9 tolerance. The streamed index names the failing line.
void ExpectLinesNear(const std::vector<QLineF>& got, const std::vector<QLineF>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x1(), want[i].x1(), 1e-9) << i;
    EXPECT_NEAR(got[i].y1(), want[i].y1(), 1e-9) << i;
    EXPECT_NEAR(got[i].x2(), want[i].x2(), 1e-9) << i;
    EXPECT_NEAR(got[i].y2(), want[i].y2(), 1e-9) << i;
  }
}

TEST_F(SymbolPrinterTest, ALetterWithSuperscriptTwo) {
  double x = 2;
  const double letter = box_->TextWidth("x");
  // x is passed by reference. The letter is drawn at the box's size 10 and the "2" at size 7, 0.05
  // w_ right of the letter on the same y. x then advances by the letter width plus 0.9 w_, and the
  // box's font size is back at 10.
  PrintSymbolsAt(box_.get(), "x\x91", x, 5);
  const std::vector<vb::DrawOp>& log = box_->DrawLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "x");
  EXPECT_EQ(log[0].fontSize, 10);
  EXPECT_EQ(log[1].text, "2");
  EXPECT_NEAR(log[1].x1, 2 + letter + 0.05 * w_, 1e-9);
  EXPECT_EQ(log[1].y1, 5);
  EXPECT_EQ(log[1].fontSize, 7);
  EXPECT_NEAR(x, 2 + letter + 0.9 * w_, 1e-9);
  EXPECT_EQ(box_->FontSize(), 10);
}

TEST_F(SymbolPrinterTest, SymbolsAreDrawnInUnitsOfTheLetterA) {
  double x = 1;
  PrintSymbolsAt(box_.get(), "\x81\x85\xF9", x, 8);  // theta, root, pi
  // P turns cell-local offsets (a, b), in letter units, into scale coordinates from the point (x0,
  // 8): a * w_ to the right and b * h_ up, which is subtracted because the axis points up.
  const auto P = [&](double x0, double a, double b) { return QPointF(x0 + a * w_, 8 - b * h_); };
  // Each symbol begins w_ after the previous one. The total advance of 3.1 w_ shows that the third
  // symbol takes 1.1 w_.
  const double root = 1 + w_, pi = 1 + 2 * w_;
  ExpectLinesNear(Lines(), {{P(1, 0.15, 0.5), P(1, 0.8, 0.5)},
                            {P(root, 0.1, 0.4), P(root, 0.3, 0.3)},
                            {P(root, 0.3, 0.3), P(root, 0.5, 0.8)},
                            {P(root, 0.5, 0.8), P(root, 0.95, 0.1)},
                            {P(pi, 0.35, 0.3), P(pi, 0.35, 0.75)},
                            {P(pi, 0.7, 0.3), P(pi, 0.7, 0.75)},
                            {P(pi, 0.1, 0.3), P(pi, 0.95, 0.3)}});
  // The first symbol is the text "O" with a bar drawn through it as the first line.
  EXPECT_EQ(box_->DrawLog().front().text, "O");
  EXPECT_NEAR(x, 1 + 3.1 * w_, 1e-9);
  for (const vb::DrawOp& op : box_->DrawLog()) EXPECT_EQ(op.color, 0x123456);
}

TEST_F(SymbolPrinterTest, DegreeIsAnUnfilledCircle) {
  // The circle sits 0.4 w_ right of and 0.3 h_ above the start point, with its radius 0.2 w_ kept
  // in x2. The check that FillStyle is still 0 shows the printer leaves the box's fill setting as
  // it was.
  box_->FillStyle = 0;
  double x = 1;
  PrintSymbolsAt(box_.get(), "\xD8", x, 8);
  ASSERT_EQ(box_->DrawLog().size(), 1u);
  const vb::DrawOp& op = box_->DrawLog()[0];
  EXPECT_EQ(op.kind, Kind::Circle);
  EXPECT_NEAR(op.x1, 1 + 0.4 * w_, 1e-9);
  EXPECT_NEAR(op.y1, 8 - 0.3 * h_, 1e-9);
  EXPECT_NEAR(op.x2, 0.2 * w_, 1e-9);
  EXPECT_EQ(box_->FillStyle, 0);
  EXPECT_NEAR(x, 1 + w_, 1e-9);
}

TEST_F(SymbolPrinterTest, ColourAndSizeApplyToTheCallOnly) {
  box_->DrawWidth = 3;
  // The fifth and sixth arguments give the colour (0) and font size (14) for this call only.
  // Afterwards the box's fore colour, font size and DrawWidth are unchanged.
  PrintSymbolsAt(box_.get(), "a\x7f", 1.0, 8, 0, 14);  // a literal start point is fine
  for (const vb::DrawOp& op : box_->DrawLog()) EXPECT_EQ(op.color, 0);
  EXPECT_EQ(box_->DrawLog().front().fontSize, 14);
  EXPECT_EQ(box_->ForeColor, 0x123456);
  EXPECT_EQ(box_->FontSize(), 10);
  EXPECT_EQ(box_->DrawWidth, 3);

  box_->ClearDrawLog();
  double x = 1;
  PrintSymbolsAt(box_.get(), "\x88", x, 8);  // the arrow, without colour or size
  // Without those arguments the three strokes take the box's fore colour 0x123456.
  EXPECT_EQ(Lines().size(), 3u);
  for (const vb::DrawOp& op : box_->DrawLog()) EXPECT_EQ(op.color, 0x123456);
  EXPECT_EQ(box_->ForeColor, 0x123456);
  EXPECT_EQ(box_->FontSize(), 10);
}

TEST(RemoveSpaces, RemovesEveryBlankAndNothingElse) {
  // Only the space character is removed. The code byte, the tab and the carriage return are kept,
  // and an empty input stays empty.
  EXPECT_EQ(RemoveSpaces("  a b  "), "ab");
  EXPECT_EQ(RemoveSpaces("(b/c) \xB2 + (a/c)"), "(b/c)\xB2+(a/c)");
  EXPECT_EQ(RemoveSpaces("a\tb\r"), "a\tb\r");
  EXPECT_EQ(RemoveSpaces(""), "");
}

// ---- the text tap --------------------------------------------------------------------------

TEST(BoxPrinterTap, ReportsTheSurfaceTheBoxBelongsToAndWhoDrewTheCodes) {
  // Registers the problem screen, gets the frmZel singleton and installs gTextTap, which records
  // each report: the surface, the control's index, the text and who drew it.
  RegisterProblemScreen();
  frmZel& z = frmZel::Get();
  std::vector<std::tuple<TextSurface, int, std::string, SymbolSurface>> heard;
  gTextTap = [&](TextSurface s, int i, const std::string& t, SymbolSurface drawnWith) {
    heard.emplace_back(s, i, t, drawnWith);
  };
  NonXavorWordWrap(z.pnlLesson, "On the panel", -1, -1, 16, 16, 25, 0, 0, 0xFFFFFF, "Arial", true, 18);
  // The colour and size arguments do not appear in what the tap reports.
  PrintSymbolsAt(z.picGraph, "\x81", 1.0, 1.0, 0, 12);
  PrintSymbolsAt(z.picGraph2D[2], "x", 1.0, 1.0);
  PrintSymbolsAt(z.picAnswer[4], "\x85" "2", 0.8, -2, 0);
  // The tap is cleared before the form is unloaded. Posted deferred deletes are then flushed, so
  // the form's widgets are destroyed inside this test.
  gTextTap = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The paragraph printer prints every byte in its font; the label printer draws its own codes.
  const std::vector<std::tuple<TextSurface, int, std::string, SymbolSurface>> expected = {
      {TextSurface::LessonPanel, 0, "On the panel", kOrdinaryFont},
      {TextSurface::FigureBox, 0, "\x81", kSymbolPrinter},
      {TextSurface::FigureBox, 2, "x", kSymbolPrinter},
      {TextSurface::AnswerBox, 4, "\x85" "2", kSymbolPrinter}};
  EXPECT_EQ(heard, expected);
}

}  // namespace
