/*
 * Checks how text is printed inside the answer boxes: every character, letter or symbol code,
 * takes one 16-pixel cell, so n characters move the box's cursor n × 16 pixels to the right. Plain
 * runs between symbol codes go out as text draws, symbol codes as lines or small text inside their
 * own cell, and carets mark superscripts. SetUp empties all five draw logs and puts box 1's cursor
 * at x 55, y 12, the point most checks measure from.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/symbol_codes.h"
#include "display/text_tap.h"
#include "support/answer_box_fixture.h"

namespace {

using testing_support::AnswerBoxTest;
using Kind = vb::DrawOp::Kind;

class AnswerTextTest : public AnswerBoxTest {
 protected:
  void SetUp() override {
    AnswerBoxTest::SetUp();
    for (int i = 1; i <= 5; ++i) Box(i).ClearDrawLog();
    AnswerLocate(1, 12, 55);
  }
  // Pairs each text draw of the box with the point where it starts, so checks see both the runs
  // and their places.
  static std::vector<std::pair<std::string, QPointF>> Texts(int index) {
    std::vector<std::pair<std::string, QPointF>> out;
    for (const vb::DrawOp& op : TextOps(index)) out.emplace_back(op.text, QPointF(op.x1, op.y1));
    return out;
  }
  static std::vector<QLineF> Lines(int index) {
    std::vector<QLineF> out;
    for (const vb::DrawOp& op : Box(index).DrawLog())
      if (op.kind == Kind::Line) out.emplace_back(op.x1, op.y1, op.x2, op.y2);
    return out;
  }
};

using TextList = std::vector<std::pair<std::string, QPointF>>;

TEST_F(AnswerTextTest, SymbolsCutTheTextIntoSegmentsOneCellEach) {
  PrintInAnswerBox(1, "2x\xF9 r");  // 2, x, pi, blank, r
  // The second run starts at 55 + 3 × 16 = 103: the first run fills two cells, the symbol fills
  // the third, and the blank opens the next run.
  EXPECT_EQ(Texts(1), (TextList{{"2x", {55, 12}}, {" r", {103, 12}}}));
  const std::vector<QLineF> lines = Lines(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), QLineF(88, 20, 102, 20));  // pi's top bar, in the third cell
  for (const vb::DrawOp& op : Box(1).DrawLog()) EXPECT_EQ(op.color, 0);
  EXPECT_EQ(gAnswerX[1], 55 + 5 * 16);
  EXPECT_EQ(gAnswerY[1], 12);
}

TEST_F(AnswerTextTest, SymbolsAtTheStartOrSideBySideGiveNoEmptyRuns) {
  PrintInAnswerBox(1, "\x85\x85" "9\xF9\xF9");
  // The two leading codes put 9 in the third cell, at 55 + 2 × 16 = 87, and the trailing codes add
  // no run.
  EXPECT_EQ(Texts(1), (TextList{{"9", {87, 12}}}));
  EXPECT_EQ(gAnswerX[1], 55 + 5 * 16);
}

TEST_F(AnswerTextTest, EveryCharacterAdvancesOneCellWhateverTheFont) {
  const std::tuple<const char*, bool, int> fonts[] = {
      {"Courier New", true, 20}, {"TNR", true, 16}, {"Arial", false, 12}, {"Verdana", true, 24}};
  for (const auto& [name, bold, size] : fonts) {
    SCOPED_TRACE(name);
    Box(2).ClearDrawLog();
    SetAnswerBoxFont(2, name, bold, size);
    AnswerLocate(2, 12, 55);
    PrintInAnswerBox(2, "ab\x85" "cd");
    EXPECT_EQ(Texts(2), (TextList{{"ab", {55, 12}}, {"cd", {103, 12}}}));
    EXPECT_EQ(gAnswerX[2], 135);
  }
  // Box E's text as every problem prints it: 17 cells, though the font is a proportional one.
  AnswerLocate(5, 12, 55);
  SetAnswerBoxFont(5, "Times New Roman", true, 16);
  PrintInAnswerBox(5, "None of the above");
  // Seventeen characters at 16 pixels each put the cursor at 55 + 272 = 327, whatever the
  // proportional font's own widths.
  EXPECT_EQ(gAnswerX[5], 55 + 17 * 16);
  SetAnswerFont(5);
}

TEST_F(AnswerTextTest, EachAnswerBoxCodeIsDrawnInOneCell) {
  int drawn = 0;
  for (const SymbolCode& s : SymbolCodeSet()) {
    // Only codes marked as drawn by kAnswerBoxes are tried. Each must advance exactly one cell,
    // from 55 to 71, keep the pen width and font size it found, and draw only inside that cell.
    if (!DrawnBy(static_cast<unsigned char>(s.code), kAnswerBoxes)) continue;
    ++drawn;
    SCOPED_TRACE(s.meaning);
    Box(1).ClearDrawLog();
    Box(1).DrawWidth = 1;
    AnswerLocate(1, 12, 55);
    PrintInAnswerBox(1, std::string(1, static_cast<char>(s.code)));
    EXPECT_EQ(gAnswerX[1], 71);
    EXPECT_EQ(Box(1).DrawWidth, 1);
    EXPECT_EQ(Box(1).FontSize(), 20);
    ASSERT_FALSE(Box(1).DrawLog().empty());
    for (const vb::DrawOp& op : Box(1).DrawLog()) {
      EXPECT_TRUE(op.text.empty() || op.text == "O" || op.text == " ") << op.text;
      EXPECT_GE(op.px.left(), 55);
      EXPECT_LE(op.px.right(), 71);
    }
  }
  EXPECT_EQ(drawn, 20);
}

TEST_F(AnswerTextTest, RootSignIsOneConnectedLine) {
  PrintInAnswerBox(1, "\x85" "2");
  // The three segments join end to end, and the last ends at x 70, the cell's right edge, near the
  // top, so the digit that follows starts at 71.
  EXPECT_EQ(Lines(1), (std::vector<QLineF>{{56, 22, 59, 20}, {59, 20, 64, 34}, {64, 34, 70, 12}}));
  EXPECT_EQ(Texts(1), (TextList{{"2", {71, 12}}}));
}

TEST_F(AnswerTextTest, DegreeSignLeavesTheBoxAtSizeTwenty) {
  SetAnswerFontSize(1, 16);
  PrintInAnswerBox(1, "30\xD8");
  const std::vector<vb::DrawOp> texts = TextOps(1);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "O");
  // The small O sits two pixels past the third cell's start (55 + 32 + 2 = 89) and three pixels
  // up, at point size 12, and afterwards the box is at 20 rather than the 16 set before.
  EXPECT_EQ(QPointF(texts[1].x1, texts[1].y1), QPointF(55 + 32 + 2, 12 - 3));
  EXPECT_EQ(texts[1].fontSize, 12);
  EXPECT_EQ(Box(1).FontSize(), 20);
}

TEST_F(AnswerTextTest, ThetaBarStaysPutWhateverTheSize) {
  for (const int size : {20, 12}) {
    Box(1).ClearDrawLog();
    SetAnswerFontSize(1, size);
    AnswerLocate(1, 12, 55);
    PrintInAnswerBox(1, "\x81");
    EXPECT_EQ(Lines(1), (std::vector<QLineF>{{59, 27, 67, 27}})) << size;
  }
  Box(1).ClearDrawLog();
  AnswerLocate(1, 12, 55);
  // Inside carets the same code draws the same bar, and its one text draw uses the superscript
  // size 14.
  isPrintExponentExpression(1, "^\x81^", 14);
  EXPECT_EQ(Lines(1), (std::vector<QLineF>{{59, 27, 67, 27}}));
  ASSERT_EQ(TextOps(1).size(), 1u);
  EXPECT_EQ(TextOps(1)[0].fontSize, 14);
}

TEST_F(AnswerTextTest, SuperscriptsTakeACellEachAndStayOnTheLine) {
  isPrintExponentExpression(1, "x^2^", 14);
  const std::vector<vb::DrawOp> texts = TextOps(1);
  ASSERT_EQ(texts.size(), 2u);
  // The base character keeps size 20, the superscript 2 takes the next cell at 71 in size 14, and
  // the cursor ends at 87 on the same line with the box back at 20.
  EXPECT_EQ(QPointF(texts[0].x1, texts[0].y1), QPointF(55, 12));
  EXPECT_EQ(texts[0].fontSize, 20);
  EXPECT_EQ(texts[1].text, "2");
  EXPECT_EQ(QPointF(texts[1].x1, texts[1].y1), QPointF(71, 12));
  EXPECT_EQ(texts[1].fontSize, 14);
  EXPECT_EQ(gAnswerX[1], 87);
  EXPECT_EQ(gAnswerY[1], 12);
  EXPECT_EQ(Box(1).FontSize(), 20);
}

TEST_F(AnswerTextTest, SuperscriptSizesMoveTheCharacter) {
  struct Case {
    int size;
    double dx, dy, points;
  };
  // Sizes 11 and 13 are drawn at 20 with no shift; 10 moves the characters one pixel right and
  // down; 12 and 15 raise them 7 and 3 pixels. In every case the cursor ends at (87, 12), as if
  // nothing were shifted.
  const Case cases[] = {{10, 1, 1, 10}, {11, 0, 0, 20}, {12, 0, -7, 12},
                        {13, 0, 0, 20}, {14, 0, 0, 14}, {15, 0, -3, 15}};
  for (const Case& c : cases) {
    Box(1).ClearDrawLog();
    AnswerLocate(1, 12, 55);
    PrintAnswerSuperscript(1, "23", c.size);
    const std::vector<vb::DrawOp> texts = TextOps(1);
    ASSERT_EQ(texts.size(), 2u) << c.size;
    EXPECT_EQ(QPointF(texts[0].x1, texts[0].y1), QPointF(55 + c.dx, 12 + c.dy)) << c.size;
    EXPECT_EQ(QPointF(texts[1].x1, texts[1].y1), QPointF(71 + c.dx, 12 + c.dy)) << c.size;
    EXPECT_EQ(texts[1].fontSize, c.points) << c.size;
    EXPECT_EQ(QPoint(gAnswerX[1], gAnswerY[1]), QPoint(87, 12)) << c.size;
    EXPECT_EQ(QPointF(Box(1).CurrentX, Box(1).CurrentY), QPointF(87, 12)) << c.size;
  }
}

TEST_F(AnswerTextTest, AnEmptyCaretPairPrintsNothing) {
  isPrintExponentExpression(1, "^^", 14);
  EXPECT_TRUE(Box(1).DrawLog().empty());
  // An empty caret pair or an empty superscript leaves the log empty and the cursor at 55.
  EXPECT_EQ(gAnswerX[1], 55);
  PrintAnswerSuperscript(1, "", 14);
  EXPECT_EQ(gAnswerX[1], 55);
}

TEST_F(AnswerTextTest, AnOddNumberOfCaretsEndsTheProgram) {
  // The regex escapes the caret, and the message has a CR LF between its two parts.
  EXPECT_EXIT(isPrintExponentExpression(1, "x^2^+y^3", 14), testing::ExitedWithCode(3),
              "STOP: An incorrect number of \\^ characters appears in the string \r\n"
              "supplied to SUB isPrintExponentExpression");
}

TEST_F(AnswerTextTest, ASuperscriptSizeOutsideTenToFifteenEndsTheProgram) {
  EXPECT_EXIT(PrintAnswerSuperscript(1, "2", 16), testing::ExitedWithCode(3),
              "STOP: PrintAnswerSuperscript: size 16");
}

TEST_F(AnswerTextTest, SameLineFormRestoresTheStayOnLineFlag) {
  gStayOnLine = 0;
  // The same-line form prints as PrintInAnswerBox does and gives gStayOnLine back the value it had
  // before the call.
  PrintInAnswerBoxSameLine(1, "ab");
  EXPECT_EQ(gStayOnLine, 0);
  EXPECT_EQ(Texts(1), (TextList{{"ab", {55, 12}}}));
  EXPECT_EQ(gAnswerX[1], 87);
}

TEST_F(AnswerTextTest, TheTapHearsOnlyTheWholeAnswerText) {
  std::vector<std::tuple<TextSurface, int, std::string, SymbolSurface>> heard;
  gTextTap = [&](TextSurface s, int i, const std::string& t, SymbolSurface drawnWith) {
    heard.emplace_back(s, i, t, drawnWith);
  };
  AnswerLocate(3, 12, 55);
  isPrintExponentExpression(3, "x^2^+1", 14);
  PrintInAnswerBox(5, "None of the above");
  PrintInAnswerBoxSameLine(4, "7");
  const std::vector<std::tuple<TextSurface, int, std::string, SymbolSurface>> expected = {
      {TextSurface::AnswerBox, 3, "x^2^+1", kAnswerBoxes},
      {TextSurface::AnswerBox, 5, "None of the above", kAnswerBoxes},
      {TextSurface::AnswerBox, 4, "7", kAnswerBoxes}};
  // The tap hears each call once, with the box index and the string as given, carets included,
  // rather than each run or superscript drawn.
  EXPECT_EQ(heard, expected);
}

}  // namespace
