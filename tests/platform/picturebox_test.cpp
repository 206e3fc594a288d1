/*
 * Checks the PictureBox drawing surface and how its pieces fit together. Scale modes and user
 * scales convert between units and pixels, and Print and TextOut move CurrentX. Every drawing call
 * is recorded in DrawLog until Cls, which also restores the stored picture and back colour.
 * Pixel-level calls ignore the current scale, and child control geometry follows the container's
 * scale. PixelBox builds each box so its image has exactly the requested size.
 */
#include "platform/picturebox.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/fonts.h"

using vb::DrawOp;
using vb::PictureBox;
using vb::ScaleMode;

namespace {

std::unique_ptr<PictureBox> PixelBox(int w, int h, int border = 0) {
  auto box = std::make_unique<PictureBox>();
  box->SetBorderStyle(border);
  // The widget grows by the border on each side so the image stays w by h. With border style 1 the
  // border is 2 pixels, as the nested-geometry test shows, so a 200 by 100 box is resized to 204
  // by 104.
  box->resize(w + 2 * box->BorderPixels(), h + 2 * box->BorderPixels());
  box->SetScaleMode(ScaleMode::Pixels);
  return box;
}

}  // namespace

TEST(PictureBox, LessonFontAdvancesSixteenPixels) {
  auto box = PixelBox(200, 50);
  box->SetFont("Courier New", 20, true);
  // The bold font advances 16 pixels per character, so ten letters are exactly 160.
  EXPECT_DOUBLE_EQ(box->TextWidth("A"), 16.0);
  EXPECT_DOUBLE_EQ(box->TextWidth("ABCDEFGHIJ"), 160.0);
}

TEST(PictureBox, ScalesConvertBothWays) {
  auto box = PixelBox(200, 100, 1);
  EXPECT_EQ(box->ImageWidth(), 200);
  box->SetScaleMode(ScaleMode::Twips);
  // Twips run 15 to a pixel here, so 200 pixels read as 3000 and 150 twips land on pixel 10.
  EXPECT_DOUBLE_EQ(box->ScaleWidth(), 3000);
  EXPECT_DOUBLE_EQ(box->ToPixelX(150), 10);
  // A user scale with y pointing up: (-10, 5) top-left, (10, -5) bottom-right.
  box->Scale(-10, 5, 10, -5);
  // Height is bottom minus top, -5 - 5 = -10. x 0 is halfway across 200 pixels, at pixel 100; y 5
  // is the top row, and pixel row 100 is y -5.
  EXPECT_DOUBLE_EQ(box->ScaleHeight(), -10);
  EXPECT_DOUBLE_EQ(box->ToPixelX(0), 100);
  EXPECT_DOUBLE_EQ(box->ToPixelY(0), 50);
  EXPECT_DOUBLE_EQ(box->ToPixelY(5), 0);
  EXPECT_DOUBLE_EQ(box->FromPixelY(100), -5);
  // Setting one property turns the current scale into a user scale that keeps the others.
  box->SetScaleMode(ScaleMode::Pixels);
  // The width keeps its 200 from the pixel scale and only the left edge moves, so -100 maps to
  // pixel 0.
  box->SetScaleLeft(-100);
  EXPECT_EQ(box->GetScaleMode(), ScaleMode::User);
  EXPECT_DOUBLE_EQ(box->ScaleWidth(), 200);
  EXPECT_DOUBLE_EQ(box->ToPixelX(-100), 0);
}

TEST(PictureBox, DrawLogRecordsTextAndGraphicsUntilCls) {
  auto box = PixelBox(300, 200);
  box->SetFont("Courier New", 20, true);
  box->ForeColor = 0x00FFFF;
  box->CurrentX = 16;
  box->CurrentY = 30;
  box->PrintSameLine("AB");
  // Two 16-pixel letters from 16 leave CurrentX at 48; Print then ends the line and resets it to
  // 0.
  EXPECT_DOUBLE_EQ(box->CurrentX, 48);
  box->Print("C");
  EXPECT_DOUBLE_EQ(box->CurrentX, 0);
  // The explicit length of 1 keeps the single byte as given, and the log stores it unchanged.
  box->TextOut(5, 6, std::string("\x81", 1));
  box->Line(0, 0, 10, 10, 0xFF);
  box->Box(1, 1, 20, 20);
  box->Circle(50, 50, 10);

  const auto& log = box->DrawLog();
  // Six entries: PrintSameLine and Print each log one text, then TextOut, Line, Box and Circle.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].kind, DrawOp::Kind::Text);
  EXPECT_EQ(log[0].text, "AB");
  EXPECT_DOUBLE_EQ(log[0].x1, 16);
  EXPECT_DOUBLE_EQ(log[0].y1, 30);
  EXPECT_EQ(log[0].color, 0x00FFFF);
  EXPECT_TRUE(log[0].bold);
  EXPECT_DOUBLE_EQ(log[1].x1, 48);
  EXPECT_EQ(log[2].text, "\x81");
  EXPECT_EQ(log[3].kind, DrawOp::Kind::Line);
  EXPECT_EQ(log[3].color, 0xFF);
  EXPECT_EQ(log[4].kind, DrawOp::Kind::Box);
  EXPECT_EQ(log[5].kind, DrawOp::Kind::Circle);
  // The text is really in the image: some pixel of the first letters took the text colour.
  bool found = false;
  // Scans the area of the first two letters, 32 pixels from x 16 and 27 rows from y 30, for any
  // pixel in the text colour.
  for (int x = 16; x < 48 && !found; ++x)
    for (int y = 30; y < 57 && !found; ++y) found = box->Point(x, y) == 0x00FFFF;
  EXPECT_TRUE(found);

  box->Cls();
  EXPECT_TRUE(box->DrawLog().empty());
  EXPECT_EQ(box->Point(20, 40), box->BackColor());
}

TEST(PictureBox, ClsRestoresTheStoredPictureAndDrawingWorksHidden) {
  auto box = PixelBox(40, 40);
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(QColor(0, 255, 0));
  box->SetBackColor(0xFF0000);
  box->SetPicture(pic);
  // The box was never shown, yet FilledBox and Point still write and read its image.
  EXPECT_FALSE(box->isVisible());
  box->FilledBox(0, 0, 39, 39, 0xFF);
  EXPECT_EQ(box->Point(5, 5), 0xFF);
  box->Cls();
  // Cls puts back the 10 by 10 picture at the top left and fills the rest with the back colour.
  EXPECT_EQ(box->Point(5, 5), 0x00FF00);   // the picture
  EXPECT_EQ(box->Point(20, 20), 0xFF0000); // the back colour
}

TEST(PictureBox, GdiCallsWorkInPixelsWhateverTheScale) {
  auto box = PixelBox(50, 50);
  // The y axis now runs upward, yet FillRect and BitBlt below take plain pixels.
  box->Scale(0, 1, 1, 0);
  box->FillRect(10, 10, 20, 20, 0x123456);
  const QImage& img = box->Image();
  EXPECT_EQ(vb::FromQColor(img.pixelColor(10, 10)), 0x123456);
  EXPECT_EQ(vb::FromQColor(img.pixelColor(19, 19)), 0x123456);
  EXPECT_NE(vb::FromQColor(img.pixelColor(20, 20)), 0x123456);  // right and bottom excluded

  auto dest = PixelBox(50, 50);
  // Copies the 10 by 10 block at (10, 10) to the origin, which logs one entry whose right edge is
  // x 10.
  PictureBox::BitBlt(dest.get(), 0, 0, 10, 10, box.get(), 10, 10);
  EXPECT_EQ(vb::FromQColor(dest->Image().pixelColor(9, 9)), 0x123456);
  ASSERT_EQ(dest->DrawLog().size(), 1u);
  EXPECT_DOUBLE_EQ(dest->DrawLog()[0].x2, 10);
}

TEST(Controls, NestedGeometryFollowsTheContainerScale) {
  vb::PictureBox outer;
  outer.SetBorderStyle(1);
  outer.resize(204, 104);
  outer.SetScaleMode(ScaleMode::Pixels);
  QWidget child(&outer);
  vb::Move(&child, 10, 20, 30, 40);
  // The 2-pixel border shifts the child, while LeftOf reports the position back in the container's
  // own scale.
  EXPECT_EQ(child.geometry(), QRect(12, 22, 30, 40));  // inside the 2-pixel border
  EXPECT_DOUBLE_EQ(vb::LeftOf(&child), 10);

  QWidget plain;
  QWidget onForm(&plain);
  vb::Move(&onForm, 1500, 60, 10080, 8835);  // twips
  // A plain parent works in twips at 15 per pixel: 1500 becomes 100, 60 becomes 4, 10080 becomes
  // 672 and 8835 becomes 589.
  EXPECT_EQ(onForm.geometry(), QRect(100, 4, 672, 589));
  EXPECT_DOUBLE_EQ(vb::WidthOf(&onForm), 10080);
}

TEST(Controls, ColoursAreBlueGreenRed) {
  // Colour numbers keep red in the low byte and blue in the high byte.
  EXPECT_EQ(vb::ToQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(vb::ToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(vb::FromQColor(QColor(1, 2, 3)), 0x030201);
}
