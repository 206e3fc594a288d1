/*
 * Paints the pictures of the screen-setting warning: a 60 x 63 warning icon drawn straight with
 * QPainter, and three 616-pixel-wide instruction pictures built from the mock dialog helpers,
 * copying the display dialogs of three Windows versions. The first two show two windows joined by
 * an arrow, the third one window; in each, the controls to use are outlined by Highlight and
 * numbered by StepBadge. All positions are fixed pixels, except the bottom buttons, which sit 30
 * pixels above the bottom of the rectangle that Window returns.
 */
#include "assets/dpi_pictures.h"

#include <QPainterPath>

#include "assets/mock_dialog.h"

namespace assets {

using namespace mock;

namespace {

// The light-blue fill of the task pane down the left of the Vista and 7 windows.
const QColor kPane(226, 234, 244);

// A small monitor: the display settings' own picture of the screen.
void Monitor(QPainter& p, const QRect& r) {
  // The screen leaves a 5-pixel bezel on three sides and 12 at the bottom; the neck and foot hang
  // 8 pixels below r, which callers must leave free.
  p.fillRect(r, QColor(70, 70, 74));
  p.fillRect(r.adjusted(5, 5, -5, -12), QColor(60, 120, 180));
  p.fillRect(QRect(r.center().x() - 8, r.bottom() + 1, 16, 5), QColor(90, 90, 94));
  p.fillRect(QRect(r.center().x() - 18, r.bottom() + 6, 36, 3), QColor(90, 90, 94));
}

}  // namespace

QImage DpiWarningPicture() {
  // A transparent premultiplied image, so the corners around the screen and the sign show whatever
  // lies behind the icon.
  QImage img(60, 63, QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  // A screen whose letters run into each other.
  p.setPen(Qt::NoPen);
  // Bezel from x 2 to 52 with a 4-pixel border round the pale screen; the stand and its foot
  // overlap at y 48.
  p.setBrush(QColor(60, 60, 66));
  p.drawRoundedRect(QRectF(2, 4, 50, 38), 4, 4);
  p.setBrush(QColor(235, 242, 250));
  p.drawRect(QRectF(6, 8, 42, 28));
  p.setBrush(QColor(80, 80, 86));
  p.drawRect(QRectF(22, 42, 10, 7));
  p.drawRoundedRect(QRectF(13, 48, 28, 4), 2, 2);
  p.setFont(UiFont(16, true));
  p.setPen(QColor(20, 20, 120));
  // Two letters in 16-point bold only 10 pixels apart overlap, in two colours.
  p.drawText(QPointF(9, 31), QStringLiteral("A"));
  p.setPen(QColor(160, 20, 20));
  p.drawText(QPointF(19, 31), QStringLiteral("b"));

  // The warning sign in front of it.
  QPainterPath sign;
  // The triangle's apex stands on the screen's lower right and its base lies on y 61; with the 1.5
  // pen's round joins it stays inside the 60 x 63 image.
  sign.moveTo(46, 32);
  sign.lineTo(59, 61);
  sign.lineTo(33, 61);
  sign.closeSubpath();
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 210, 40));
  p.drawPath(sign);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // The bar and the dot are both centred on x 46, under the apex.
  p.drawRoundedRect(QRectF(44.5, 40, 3, 12), 1.2, 1.2);
  p.drawEllipse(QRectF(44.4, 54, 3.2, 3.2));
  return img;
}

QImage DpiInstructionsXP() {
  QImage img = Canvas(616, 250);
  QPainter p(&img);

  const QRect left = Window(p, QRect(10, 8, 292, 232), QStringLiteral("Display Properties"));
  Tab(p, QRect(18, 38, 52, 16), QStringLiteral("Desktop"), false);
  Tab(p, QRect(72, 38, 70, 16), QStringLiteral("Appearance"), false);
  Page(p, QRect(14, 54, 284, 146));
  // The one rectangle serves the tab and its outline, widened by 2 pixels except 1 at the bottom,
  // so badge 2 lands just right of it.
  const QRect settings(146, 38, 58, 16);
  Tab(p, settings, QStringLiteral("Settings"), true);
  Highlight(p, settings.adjusted(-2, -2, 2, 1));
  StepBadge(p, 222, 40, 2);
  Monitor(p, QRect(110, 66, 92, 62));
  Text(p, 24, 146, QStringLiteral("Display:"), UiFont(8), Qt::black);
  Text(p, 24, 160, QStringLiteral("Default Monitor"), UiFont(8), Qt::black);
  Button(p, QRect(112, 172, 86, 22), QStringLiteral("Troubleshoot..."));
  const QRect advanced(206, 172, 80, 22);
  Button(p, advanced, QStringLiteral("Advanced"));
  Highlight(p, advanced);
  Button(p, QRect(114, left.bottom() - 30, 56, 22), QStringLiteral("OK"));
  Button(p, QRect(176, left.bottom() - 30, 56, 22), QStringLiteral("Cancel"));
  Button(p, QRect(238, left.bottom() - 30, 56, 22), QStringLiteral("Apply"));
  // From the middle of the Advanced button's right edge (y 183 of 172..193) up to the left edge of
  // the second window at x 332.
  Arrow(p, QPointF(292, 183), QPointF(334, 140));

  const QRect right = Window(p, QRect(332, 20, 274, 210), QStringLiteral("Advanced"));
  Page(p, QRect(336, 66, 266, 120));
  Tab(p, QRect(342, 50, 56, 16), QStringLiteral("General"), true);
  GroupBox(p, QRect(346, 84, 246, 62), QStringLiteral("Display"));
  Text(p, 356, 94, QStringLiteral("DPI setting:"), UiFont(8), Qt::black);
  // Kept in one rectangle so the outline matches the drop-down exactly.
  const QRect dpi(356, 112, 176, 20);
  DropDown(p, dpi, QStringLiteral("Normal size (96 DPI)"));
  Highlight(p, dpi);
  StepBadge(p, 556, 122, 3);
  Text(p, 346, 156, QStringLiteral("Restart the computer after the change."), UiFont(8), Qt::black);
  // Badge 4 goes 20 pixels left of OK at its vertical centre.
  const QRect ok(468, right.bottom() - 30, 60, 22);
  Button(p, ok, QStringLiteral("OK"));
  Highlight(p, ok);
  StepBadge(p, 448, ok.center().y(), 4);
  Button(p, QRect(536, right.bottom() - 30, 60, 22), QStringLiteral("Cancel"));
  return img;
}

QImage DpiInstructionsVista() {
  QImage img = Canvas(616, 249);
  QPainter p(&img);

  const QRect left = Window(p, QRect(10, 8, 304, 232), QStringLiteral("Personalization"));
  p.fillRect(QRect(left.left(), left.top(), 128, left.height()), kPane);
  Text(p, 18, 38, QStringLiteral("Tasks"), UiFont(9, true), Qt::black);
  Link(p, 18, 62, QStringLiteral("Change desktop icons"));
  // Link takes only the top-left corner; the rectangle gives the outline a box round the link's
  // text.
  const QRect fontSize(18, 86, 112, 14);
  Link(p, fontSize.left(), fontSize.top(), QStringLiteral("Adjust font size (DPI)"));
  Highlight(p, fontSize);
  StepBadge(p, 74, 122, 2);
  Text(p, 148, 38, QStringLiteral("Personalize appearance"), UiFont(9, true), QColor(30, 60, 110));
  const QString items[] = {QStringLiteral("Window Color and Appearance"),
                           QStringLiteral("Desktop Background"), QStringLiteral("Screen Saver"),
                           QStringLiteral("Sounds"), QStringLiteral("Display Settings")};
  // Five items 32 pixels apart, from y 66 to 194, each with a square icon and its link 24 pixels
  // to the right.
  int y = 66;
  for (const QString& item : items) {
    p.fillRect(QRect(148, y, 16, 16), QColor(120, 150, 190));
    Link(p, 172, y + 1, item);
    y += 32;
  }
  // From just right of the font-size link, at the middle of its 86..100 box, to the DPI window.
  Arrow(p, QPointF(136, 93), QPointF(338, 120));

  const QRect right = Window(p, QRect(336, 24, 270, 200), QStringLiteral("DPI Scaling"));
  GroupBox(p, QRect(346, 66, 250, 92), QStringLiteral("Choose a DPI setting"));
  Option(p, 358, 82, QStringLiteral("Default size (96 DPI)"), true);
  // Outlines the first, chosen option with a little room round it.
  Highlight(p, QRect(356, 80, 132, 16));
  StepBadge(p, 512, 88, 3);
  Option(p, 358, 106, QStringLiteral("Larger scale (120 DPI)"), false);
  Button(p, QRect(358, 128, 84, 22), QStringLiteral("Custom DPI..."));
  const QRect ok(464, right.bottom() - 30, 60, 22);
  Button(p, ok, QStringLiteral("OK"));
  Highlight(p, ok);
  StepBadge(p, 444, ok.center().y(), 4);
  Button(p, QRect(532, right.bottom() - 30, 60, 22), QStringLiteral("Cancel"));
  return img;
}

QImage DpiInstructions7() {
  QImage img = Canvas(616, 250);
  QPainter p(&img);

  const QRect win = Window(p, QRect(10, 8, 596, 234), QStringLiteral("Display"));
  p.fillRect(QRect(win.left(), win.top(), 156, win.height()), kPane);
  Text(p, 20, 40, QStringLiteral("Control Panel Home"), UiFont(8, true), QColor(30, 60, 110));
  Link(p, 20, 66, QStringLiteral("Adjust resolution"));
  Link(p, 20, 88, QStringLiteral("Adjust brightness"));
  Link(p, 20, 110, QStringLiteral("Change display settings"));

  const QRect heading(182, 38, 330, 20);
  Text(p, heading.left(), heading.top(), QStringLiteral("Make text and other items larger or smaller"),
       UiFont(11), QColor(30, 60, 130));
  Highlight(p, heading);
  StepBadge(p, 536, 48, 2);
  Text(p, 182, 66, QStringLiteral("You can change the size of text and other items on your screen."),
       UiFont(8), Qt::black);

  // Each choice pairs its label with the point size of its sample; the 8-point one is drawn as
  // chosen, matching the 100% default.
  struct Choice {
    const char* text;
    double sample;
  };
  const Choice choices[] = {{"Smaller - 100% (default)", 8}, {"Medium - 125%", 10}, {"Larger - 150%", 12}};
  int y = 96;
  for (const Choice& c : choices) {
    Option(p, 190, y, QString::fromLatin1(c.text), c.sample == 8);
    // The sample box starts 6 pixels above its option's row and is 150 x 26, with a grey border
    // drawn over the white.
    p.fillRect(QRect(420, y - 6, 150, 26), Qt::white);
    p.setPen(QColor(170, 170, 170));
    p.drawRect(QRect(420, y - 6, 150, 26));
    Text(p, 428, y - 3, QStringLiteral("Sample text"), UiFont(c.sample), Qt::black);
    y += 36;
  }
  // Outlines the first option, at y 96.
  Highlight(p, QRect(188, 94, 150, 16));
  const QRect apply(520, win.bottom() - 30, 70, 22);
  Button(p, apply, QStringLiteral("Apply"));
  Highlight(p, apply);
  return img;
}

}  // namespace assets
