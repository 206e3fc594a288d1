/*
 * Checks where the figure boxes land on the problem and explanation screens, how a finished figure
 * is copied into the explanation's content box, and how text is printed into the figure boxes.
 * FinishedFigure leaves picGraph sized, cleared, in a user scale and filled green, as a module
 * would. That lets the copy test see the switch back to pixels and the picture's exact pixel
 * edges. Results are read back from each PictureBox's draw log and image. The death test runs in a
 * child process and expects exit code 3 with a STOP message.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/explanation_fixture.h"
#include "platform/controls.h"

using namespace explanation_testing;
using Kind = vb::DrawOp::Kind;

namespace {

class ExplanationFigures : public ExplanationTest {
 protected:
  // picGraph with the given inner size, drawn over in a user scale as a module leaves it.
  vb::PictureBox& FinishedFigure(int width, int height) {
    vb::PictureBox& g = *Z().picGraph;
    const int border = g.BorderPixels();
    // The outer size is the wanted inner size plus the border on both sides, multiplied by 15 for
    // Move's units; the copy test relies on the inner area coming out at exactly 200 by 150
    // pixels.
    vb::Move(&g, 300, 300, (width + 2 * border) * 15.0, (height + 2 * border) * 15.0);
    g.Cls();
    // A user scale with y growing upwards, so the copy test can show that CopyPictureToExplanation
    // puts the box back into pixel scale.
    g.Scale(-1, 1, 1, -1);
    g.FillColor = 0x00FF00;
    g.FillStyle = 0;
    // Filling every inner pixel green makes the picture's edges visible in the content image,
    // against the background pixel and the frame around it.
    g.FilledBox(-1, 1, 1, -1, 0x00FF00);
    return g;
  }
};

TEST_F(ExplanationFigures, TheProblemGraphCoversLessonCellsAndIsCleared) {
  vb::PictureBox& g = *Z().picGraph;
  // Drawing something first lets the empty draw log show that placing the box clears it.
  g.Scale(0, 10, 10, 0);
  g.Line(0, 0, 10, 10);
  PlaceProblemGraph(5, 3, 10, 4);
  EXPECT_EQ(vb::LeftOf(&g), vb::LeftOf(Z().pnlLesson) + 960);
  EXPECT_EQ(vb::TopOf(&g), vb::TopOf(Z().pnlLesson) + 1200);
  EXPECT_EQ(vb::WidthOf(&g), 2400);
  EXPECT_EQ(vb::HeightOf(&g), 1500);
  EXPECT_TRUE(g.DrawLog().empty());
  EXPECT_TRUE(g.isHidden());                            // the caller shows it
  EXPECT_EQ(g.GetScaleMode(), vb::ScaleMode::User);     // and sets its scale
}

TEST_F(ExplanationFigures, TheExplanationGraphCoversExplanationCells) {
  SetupExplanationWindow(2, 40, 4);
  // With 16-pixel columns, 25-pixel rows and an 8-pixel left margin, row 3 and column 20 give left
  // 8 + 16 * 19 = 312 and top 4 + 25 * 2 = 54; 10 columns by 4 rows give 160 by 100.
  PlaceExplanationGraph(3, 20, 10, 4);
  vb::PictureBox* g = Z().picGraphExp;
  EXPECT_EQ(g->parentWidget(), &Content());
  EXPECT_EQ(vb::LeftOf(g), 312);
  EXPECT_EQ(vb::TopOf(g), 54);
  EXPECT_EQ(vb::WidthOf(g), 160);
  EXPECT_EQ(vb::HeightOf(g), 100);
  EXPECT_TRUE(g->isHidden());
}

TEST_F(ExplanationFigures, AFinishedFigureIsCopiedWithoutMarginsAndFramed) {
  vb::PictureBox& g = FinishedFigure(200, 150);
  Content().ForeColor = 0xFF;
  // Source 1 is picGraph. Row 2, column 3 puts the picture's corner at (16 * 2, 25 * 1) = (32,
  // 25), with no left margin or top offset, and the last argument 1 asks for the frame.
  CopyPictureToExplanation(1, 2, 3, 1);
  EXPECT_EQ(g.GetScaleMode(), vb::ScaleMode::Pixels);

  const auto& log = Content().DrawLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, Kind::Blit);
  EXPECT_EQ(log[0].px, QRectF(32, 25, 200, 150));
  EXPECT_EQ(log[1].kind, Kind::Box);
  // The frame lies two pixels outside the picture on the left and top and one past its last pixel
  // on the right and bottom: 32 - 2 = 30 and 32 + 200 + 1 = 233, 25 - 2 = 23 and 25 + 150 + 1 =
  // 176.
  EXPECT_EQ(std::tie(log[1].x1, log[1].y1, log[1].x2, log[1].y2), std::make_tuple(30.0, 23.0, 233.0, 176.0));
  EXPECT_EQ(log[1].color, 0xFF);

  // Picture, one pixel of background, then the frame.
  const QImage& img = Content().Image();
  EXPECT_EQ(vb::FromQColor(img.pixelColor(32, 25)), 0x00FF00);
  EXPECT_EQ(vb::FromQColor(img.pixelColor(231, 174)), 0x00FF00);
  EXPECT_EQ(vb::FromQColor(img.pixelColor(31, 24)), 0xFFFFC0);
  EXPECT_EQ(vb::FromQColor(img.pixelColor(30, 23)), 0xFF);
  EXPECT_EQ(vb::FromQColor(img.pixelColor(233, 176)), 0xFF);
}

TEST_F(ExplanationFigures, EachSourceBoxCanBeCopiedWithoutAFrame) {
  Z().picGraph2D[1]->SetBackColor(0x123456);
  Z().picGalleryImage[1]->SetBackColor(0x654321);
  // Source 2 is picGraph2D[1] and source 3 is picGalleryImage[1]; each has its own background
  // colour, so the pixel just inside the copied corner tells which box was copied.
  for (const auto& [source, colour] : {std::pair{2, 0x123456L}, std::pair{3, 0x654321L}}) {
    Content().Cls();
    CopyPictureToExplanation(source, 5, 1, 0);
    ASSERT_EQ(Content().DrawLog().size(), 1u) << source;
    // Row 5, column 1 gives a corner of (0, 25 * 4) = (0, 100); a last argument of 0 leaves only
    // the blit in the log.
    EXPECT_EQ(Content().DrawLog()[0].px.topLeft(), QPointF(0, 100)) << source;
    EXPECT_EQ(vb::FromQColor(Content().Image().pixelColor(1, 101)), colour) << source;
  }
}

// There is no fixture here, so the child process registers the problem screen itself before the
// call that must stop.
TEST(ExplanationFiguresDeathTest, AnUnknownSourceStopsTheProgram) {
  EXPECT_EXIT(
      {
        RegisterProblemScreen();
        CopyPictureToExplanation(4, 2, 3, 1);
      },
      ::testing::ExitedWithCode(3), "STOP: CopyPictureToExplanation: source 4");
}

TEST_F(ExplanationFigures, FigureBoxPrintersWriteInTheBoxScaleAndAreTapped) {
  std::vector<std::tuple<TextSurface, int, std::string>> tapped;
  gTextTap = [&tapped](TextSurface s, int i, const std::string& t, SymbolSurface drawnWith) {
    EXPECT_EQ(drawnWith, kOrdinaryFont) << t;  // the figure boxes print in their font
    tapped.emplace_back(s, i, t);
  };

  vb::PictureBox& g = *Z().picGraph;
  g.Scale(-10, 10, 10, -10);
  g.SetFontSize(10);
  // A size passed with the text applies to that print only: the first print is logged at 14, the
  // second at the box's own 10, and the box keeps 10 afterwards.
  PrintInProblemGraph(2, 3, "A", 14);
  PrintInProblemGraph(-4, 1, "B");
  EXPECT_EQ(g.FontSize(), 10);
  ASSERT_EQ(g.DrawLog().size(), 2u);
  EXPECT_EQ(std::tie(g.DrawLog()[0].x1, g.DrawLog()[0].y1), std::make_tuple(2.0, 3.0));
  EXPECT_EQ(g.DrawLog()[0].fontSize, 14);
  EXPECT_EQ(g.DrawLog()[1].fontSize, 10);

  vb::PictureBox& e = *Z().picGraphExp;
  e.Scale(0, 5, 5, 0);
  PrintInExplanationGraph(1, 4, "y");
  ASSERT_EQ(e.DrawLog().size(), 1u);
  EXPECT_EQ(std::tie(e.DrawLog()[0].x1, e.DrawLog()[0].y1), std::make_tuple(1.0, 4.0));

  using T = std::tuple<TextSurface, int, std::string>;
  EXPECT_EQ(tapped, (std::vector<T>{T{TextSurface::FigureBox, kProblemGraphTapIndex, "A"},
                                    T{TextSurface::FigureBox, kProblemGraphTapIndex, "B"},
                                    T{TextSurface::FigureBox, kExplanationGraphTapIndex, "y"}}));
}

}  // namespace
