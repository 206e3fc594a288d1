#pragma once

// Helpers that give every Qt widget the few properties the program's forms use: colours as
// &HBBGGRR longs, fonts by name and size, captions in the program's 8-bit code set, and
// geometry in the container's scale (twips on forms and frames, the box's scale inside a
// picture box).

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vb {

constexpr int kTwipsPerPixel = 15;

// Colours are &HBBGGRR; system colours (&H800000xx) map to the palette's nearest role.
QColor ToQColor(long vbColor);
long FromQColor(const QColor& c);

void SetBackColor(QWidget* w, long vbColor);
void SetForeColor(QWidget* w, long vbColor);
long BackColorOf(const QWidget* w);
long ForeColorOf(const QWidget* w);

void SetControlFont(QWidget* w, const QString& family, double pointSize, bool bold = false,
                    bool italic = false, bool underline = false, bool strikeOut = false);

// Captions are program bytes (Windows-1252 outside the symbol codes).
void SetCaption(QWidget* w, const std::string& bytes);
std::string CaptionOf(const QWidget* w);

// Geometry in the scale of the widget's container.
void Move(QWidget* w, double left, double top);
void Move(QWidget* w, double left, double top, double width, double height);
void SetLeft(QWidget* w, double v);
void SetTop(QWidget* w, double v);
void SetWidth(QWidget* w, double v);
void SetHeight(QWidget* w, double v);
double LeftOf(const QWidget* w);
double TopOf(const QWidget* w);
double WidthOf(const QWidget* w);
double HeightOf(const QWidget* w);

// A label: plain text always (names read from shared files must never be taken for rich text).
QLabel* MakeLabel(QWidget* parent, const std::string& caption, double left, double top, double width,
                  double height);
QPushButton* MakeButton(QWidget* parent, const std::string& caption, double left, double top,
                        double width, double height);

// VB alignment of a label: 0 left, 1 right, 2 centre.
void SetAlignment(QLabel* label, int vbAlignment);

// The mouse wheel moves `bar` while the pointer is over the bar or any of `areas` (unless the bar
// is hidden): one notch moves it by the desktop's wheel lines (three unless the user chose
// otherwise) of `pixelsPerLine` each. A bar's own wheel steps never pass its page step. Name
// every widget of an area that the pointer can be over: the wheel is not always passed on from
// a child to its parent.
void ScrollWithWheel(QScrollBar* bar, const std::vector<QWidget*>& areas, int pixelsPerLine);

// A scroll bar that Tab reaches (a click leaves the focus where it is), on which the arrows move
// by its arrow step, Page Up/Down by its page and Home/End to its ends. On a vertical bar Left
// and Right go up and down with the other two arrows.
void ScrollWithKeys(QScrollBar* bar);

// A check box whose Click runs whenever its value changes, by the user or from code.
class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  int Value() const { return isChecked() ? 1 : 0; }
  void SetValue(int v) { setChecked(v != 0); }
  std::function<void()> Click;

 protected:
  // The whole control answers a click, not only its caption and check mark.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// An option button whose Click runs when it becomes selected, by the user or from code.
class OptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent = nullptr);
  bool Value() const { return isChecked(); }
  void SetValue(bool v) { setChecked(v); }
  std::function<void()> Click;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The decorative line control of a form.
class LineControl : public QWidget {
  Q_OBJECT
 public:
  LineControl(QWidget* parent, double x1, double y1, double x2, double y2, long vbColor = 0,
              int width = 1);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPoint p1_, p2_;
  QColor color_;
  int width_;
};

}  // namespace vb
