#pragma once

// A picture box: a widget that owns a persistent image at 96 dpi. Everything is drawn into the
// image (so drawing works while the box is hidden) and paintEvent only copies it to the screen.
// Coordinates are in the box's scale: pixels, twips (15 per pixel) or a user scale whose y axis
// may point up. Every drawing call is recorded in a draw log since the last Cls, which is how the
// tests read the screen.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vb {

enum class ScaleMode { User = 0, Twips = 1, Pixels = 3 };

struct DrawOp {
  enum class Kind { Text, Line, Box, FilledBox, Circle, Point, FillRect, Blit, Picture };
  Kind kind = Kind::Text;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // as the caller gave them (scale units; pixels for GDI calls)
  QRectF px;                              // the affected area in pixels of the image
  std::string text;                       // text calls: the bytes as given
  long color = 0;                         // ForeColor for text, the line colour, the fill of FillRect
  QString fontName;
  double fontSize = 0;
  bool bold = false;
  bool italic = false;
};

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Appearance. BorderStyle 1 is the sunken 2-pixel frame; 0 none.
  void SetBorderStyle(int style);
  int BorderStyle() const { return borderStyle_; }
  int BorderPixels() const { return borderStyle_ ? 2 : 0; }
  void SetBackColor(long c);  // clears the box, as setting the back colour does
  long BackColor() const { return backColor_; }

  // Drawing state.
  double CurrentX = 0;
  double CurrentY = 0;
  long ForeColor = 0;
  long FillColor = 0;
  int FillStyle = 1;  // 0 solid, 1 transparent
  int DrawWidth = 1;
  bool FontTransparent = true;

  void SetFont(const QFont& f) { font_ = f; }
  void SetFont(const QString& family, double size, bool bold, bool italic = false,
               bool underline = false, bool strikeOut = false);
  const QFont& Font() const { return font_; }
  void SetFontName(const QString& family);
  void SetFontSize(double size);
  void SetFontBold(bool b);
  void SetFontItalic(bool b);
  void SetFontUnderline(bool b);
  void SetFontStrikethru(bool b);
  QString FontName() const { return font_.family(); }
  double FontSize() const { return font_.pointSizeF(); }
  bool FontBold() const { return font_.bold(); }

  // Scale.
  void SetScaleMode(ScaleMode m);
  ScaleMode GetScaleMode() const { return scaleMode_; }
  void Scale(double x1, double y1, double x2, double y2);  // user scale: (x1, y1) top-left, (x2, y2) bottom-right
  void SetScaleLeft(double v);
  void SetScaleTop(double v);
  void SetScaleWidth(double v);
  void SetScaleHeight(double v);
  double ScaleLeft() const;
  double ScaleTop() const;
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Scale <-> pixel conversions (pixels inside the border, relative to the image).
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;
  double ToPixelW(double w) const;
  double ToPixelH(double h) const;
  double FromPixelX(double px) const;
  double FromPixelY(double py) const;
  double FromPixelW(double pw) const;
  double FromPixelH(double ph) const;
  // The drawing area inside the border, in pixels.
  int ImageWidth() const { return std::max(1, width() - 2 * BorderPixels()); }
  int ImageHeight() const { return std::max(1, height() - 2 * BorderPixels()); }

  // Verbs.
  void Cls();
  void Refresh();
  void Print(const std::string& text);         // prints, then moves to the next line
  void PrintSameLine(const std::string& text);  // prints, the position stays after the text
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text = "X") const;
  void Line(double x1, double y1, double x2, double y2, long color = -1);
  void Box(double x1, double y1, double x2, double y2, long color = -1);
  void FilledBox(double x1, double y1, double x2, double y2, long color = -1);
  void LineTo(double x2, double y2, long color = -1);  // from (CurrentX, CurrentY)
  // Circle, ellipse (aspect = height / width) or arc (angles in radians, counter-clockwise from
  // east; a negative angle also draws the radius to that end).
  void Circle(double x, double y, double radius, long color = -1, double start = 0,
              double end = 0, double aspect = 1.0);
  void PSet(double x, double y, long color = -1);
  long Point(double x, double y) const;
  void PaintPicture(const QImage& picture, double x, double y);
  void PaintPicture(const QImage& picture, double x, double y, double width, double height);

  // GDI-style calls in pixels.
  void TextOut(int x, int y, const std::string& bytes);
  // GDI rectangle: right and bottom edges excluded.
  void FillRect(int left, int top, int right, int bottom, long color);
  static void BitBlt(PictureBox* dest, int x, int y, int width, int height, const QImage& source,
                     int sx, int sy);
  static void BitBlt(PictureBox* dest, int x, int y, int width, int height, const PictureBox* source,
                     int sx, int sy);

  // The stored picture: shown now and put back by every Cls.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  bool HasPicture() const { return !picture_.isNull(); }
  // What the box shows (the persistent image).
  const QImage& Image() const { return image_; }

  const std::vector<DrawOp>& DrawLog() const { return log_; }
  void ClearDrawLog() { log_.clear(); }

  std::function<void()> Click;  // set by the owning form

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void EnsureImage();
  void Record(DrawOp op);
  DrawOp TextOp(double x, double y, const std::string& text, const QRectF& px) const;
  void DrawTextAt(double pxX, double pxY, const std::string& text, long color);
  QPen MakePen(long color) const;
  long PenColor(long color) const { return color < 0 ? ForeColor : color; }

  QImage image_;
  QImage picture_;
  QFont font_;
  long backColor_ = 0xFFFFFF;
  int borderStyle_ = 1;
  ScaleMode scaleMode_ = ScaleMode::Twips;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;  // user scale
  std::vector<DrawOp> log_;
  bool pressed_ = false;
};

}  // namespace vb
