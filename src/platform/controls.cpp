/*
 * Maps form properties onto Qt widgets: colours between &HBBGGRR longs and palette roles, captions
 * through the Windows-1252 conversions, fonts through MakeFont, and positions and sizes through a
 * scale chosen by the widget's parent. Picture boxes keep their own colour, font and scale, so
 * each setter and getter checks for one first. Geometry rounds to whole pixels, so a value read
 * back can differ from the one set: 1507 twips on a form becomes 100 px and reads back as 1500.
 * The classes at the end add wheel and arrow-key scrolling to scroll bars, Click callbacks to
 * check and option buttons, and a painted line.
 */
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>

#include <cmath>

#include "platform/cp1252.h"
#include "platform/fonts.h"
#include "platform/picturebox.h"

namespace vb {

QColor ToQColor(long c) {
  // The sign test catches system colours where long is 32 bits, and the bit test catches them
  // where it is wider; either way only the low byte picks the role, so &H8000000F gives the button
  // face.
  if (c < 0 || (c & 0x80000000L)) {
    // System colours: the few the forms use.
    const QPalette pal = QApplication::palette();
    switch (c & 0xFF) {
      case 0x05: return pal.color(QPalette::Base);        // window background
      case 0x08: return pal.color(QPalette::Text);        // window text
      case 0x0F: return pal.color(QPalette::Button);      // button face
      case 0x12: return pal.color(QPalette::ButtonText);  // button text
      default: return pal.color(QPalette::Window);
    }
  }
  // Red sits in the low byte, green in the next and blue in the third: &H00FF00 is pure green, and
  // the top byte is ignored.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Alpha is dropped and no system code is ever produced, so after SetBackColor with &H8000000F,
// BackColorOf returns the palette's RGB value instead.
long FromQColor(const QColor& c) {
  return static_cast<long>(c.red()) | (static_cast<long>(c.green()) << 8) |
         (static_cast<long>(c.blue()) << 16);
}

void SetBackColor(QWidget* w, long vbColor) {
  if (auto* box = qobject_cast<PictureBox*>(w)) {
    box->SetBackColor(vbColor);
    return;
  }
  // Window, Button and Base are all set so plain widgets, buttons and text fields take the colour;
  // autoFillBackground is needed before a plain widget paints its Window role at all.
  QPalette pal = w->palette();
  const QColor c = ToQColor(vbColor);
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Button, c);
  pal.setColor(QPalette::Base, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

void SetForeColor(QWidget* w, long vbColor) {
  if (auto* box = qobject_cast<PictureBox*>(w)) {
    box->ForeColor = vbColor;
    return;
  }
  QPalette pal = w->palette();
  const QColor c = ToQColor(vbColor);
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::ButtonText, c);
  pal.setColor(QPalette::Text, c);
  w->setPalette(pal);
}

long BackColorOf(const QWidget* w) {
  if (auto* box = qobject_cast<const PictureBox*>(w)) return box->BackColor();
  return FromQColor(w->palette().color(QPalette::Window));
}

long ForeColorOf(const QWidget* w) {
  if (auto* box = qobject_cast<const PictureBox*>(w)) return box->ForeColor;
  return FromQColor(w->palette().color(QPalette::WindowText));
}

void SetControlFont(QWidget* w, const QString& family, double pointSize, bool bold, bool italic,
                    bool underline, bool strikeOut) {
  const QFont f = MakeFont(family, pointSize, bold, italic, underline, strikeOut);
  if (auto* box = qobject_cast<PictureBox*>(w))
    box->SetFont(f);
  else
    w->setFont(f);
}

void SetCaption(QWidget* w, const std::string& bytes) {
  const QString text = Cp1252ToQString(bytes);
  if (auto* label = qobject_cast<QLabel*>(w))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    button->setText(text);
  else
    w->setWindowTitle(text);
}

// Labels and buttons are tried first, as in SetCaption; any other widget reads back its window
// title.
std::string CaptionOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return QStringToCp1252(label->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return QStringToCp1252(button->text());
  return QStringToCp1252(w->windowTitle());
}

// ---- geometry -------------------------------------------------------------------------------

namespace {

// Only a picture box that is the direct parent supplies a scale; any other parent uses the fixed
// 15 twips per pixel.
const PictureBox* ScaleContainer(const QWidget* w) {
  return qobject_cast<const PictureBox*>(w->parentWidget());
}

// lround rounds halves away from zero: 7.5 gives 8 and -7.5 gives -8.
int Px(double v) { return static_cast<int>(std::lround(v)); }

double ToPxX(const QWidget* w, double v) {
  // The border offset puts position 0 of the box's scale just inside its border; outside a box,
  // 1500 twips is 100 px.
  if (auto* box = ScaleContainer(w)) return box->ToPixelX(v) + box->BorderPixels();
  return v / kTwipsPerPixel;
}
double ToPxY(const QWidget* w, double v) {
  if (auto* box = ScaleContainer(w)) return box->ToPixelY(v) + box->BorderPixels();
  return v / kTwipsPerPixel;
}
double ToPxW(const QWidget* w, double v) {
  // fabs keeps a size positive whatever sign the box's conversion gives.
  if (auto* box = ScaleContainer(w)) return std::fabs(box->ToPixelW(v));
  return v / kTwipsPerPixel;
}
double ToPxH(const QWidget* w, double v) {
  if (auto* box = ScaleContainer(w)) return std::fabs(box->ToPixelH(v));
  return v / kTwipsPerPixel;
}
double FromPxX(const QWidget* w, double px) {
  // The inverse of ToPxX: the border comes off before the box converts back.
  if (auto* box = ScaleContainer(w)) return box->FromPixelX(px - box->BorderPixels());
  return px * kTwipsPerPixel;
}
double FromPxY(const QWidget* w, double px) {
  if (auto* box = ScaleContainer(w)) return box->FromPixelY(px - box->BorderPixels());
  return px * kTwipsPerPixel;
}
double FromPxW(const QWidget* w, double px) {
  if (auto* box = ScaleContainer(w)) return std::fabs(box->FromPixelW(px));
  return px * kTwipsPerPixel;
}
double FromPxH(const QWidget* w, double px) {
  if (auto* box = ScaleContainer(w)) return std::fabs(box->FromPixelH(px));
  return px * kTwipsPerPixel;
}

}  // namespace

void Move(QWidget* w, double left, double top) {
  w->move(Px(ToPxX(w, left)), Px(ToPxY(w, top)));
}

void Move(QWidget* w, double left, double top, double width, double height) {
  // Negative sizes are clamped to zero, since Qt geometry takes no negative width or height.
  w->setGeometry(Px(ToPxX(w, left)), Px(ToPxY(w, top)), std::max(0, Px(ToPxW(w, width))),
                 std::max(0, Px(ToPxH(w, height))));
}

// Each setter converts only its own coordinate and keeps the other pixel value as it is, so no
// rounding creeps into the untouched one.
void SetLeft(QWidget* w, double v) { w->move(Px(ToPxX(w, v)), w->y()); }
void SetTop(QWidget* w, double v) { w->move(w->x(), Px(ToPxY(w, v))); }
void SetWidth(QWidget* w, double v) { w->resize(std::max(0, Px(ToPxW(w, v))), w->height()); }
void SetHeight(QWidget* w, double v) { w->resize(w->width(), std::max(0, Px(ToPxH(w, v)))); }
double LeftOf(const QWidget* w) { return FromPxX(w, w->x()); }
double TopOf(const QWidget* w) { return FromPxY(w, w->y()); }
double WidthOf(const QWidget* w) { return FromPxW(w, w->width()); }
double HeightOf(const QWidget* w) { return FromPxH(w, w->height()); }

QLabel* MakeLabel(QWidget* parent, const std::string& caption, double left, double top, double width,
                  double height) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetCaption(label, caption);
  Move(label, left, top, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const std::string& caption, double left, double top,
                        double width, double height) {
  auto* button = new QPushButton(parent);
  SetCaption(button, caption);
  // Not auto-default: a form names its own default button; Enter on a focused button is the
  // form's to handle (Form::keyPressEvent).
  button->setAutoDefault(false);
  Move(button, left, top, width, height);
  return button;
}

// Any value other than 1 or 2 gives left alignment; text always stays at the top.
void SetAlignment(QLabel* label, int vbAlignment) {
  Qt::Alignment h = Qt::AlignLeft;
  if (vbAlignment == 1) h = Qt::AlignRight;
  if (vbAlignment == 2) h = Qt::AlignHCenter;
  label->setAlignment(h | Qt::AlignTop);
}

namespace {

class WheelScroller : public QObject {
 public:
  WheelScroller(QScrollBar* bar, int pixelsPerLine)
      : QObject(bar), bar_(bar), pixelsPerLine_(pixelsPerLine) {}

 protected:
  // The filter sits on the bar and on every area, and consumes the wheel event so the areas do not
  // scroll themselves; a hidden bar lets the event pass on.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel || bar_->isHidden()) return false;
    constexpr double kNotch = 120;  // angle delta of one notch, in eighths of a degree
    const double notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / kNotch;
    // Fine-grained wheels send parts of a notch: the remainder waits for the next one.
    pending_ -= notches * QApplication::wheelScrollLines() * pixelsPerLine_;
    // The cast truncates toward zero, so the remainder keeps its sign: with 3 lines of 10 px, a
    // 30-eighths delta adds -7.5, moves -7 and keeps -0.5, and the next one moves -8.
    const int move = static_cast<int>(pending_);
    pending_ -= move;
    bar_->setValue(bar_->value() + move);
    e->accept();
    return true;
  }

 private:
  QScrollBar* bar_;
  int pixelsPerLine_;
  double pending_ = 0;
};

}  // namespace

// One scroller serves the bar and all the areas, so they share a single pending remainder; it is
// parented to the bar and goes when the bar does.
void ScrollWithWheel(QScrollBar* bar, const std::vector<QWidget*>& areas, int pixelsPerLine) {
  auto* scroller = new WheelScroller(bar, pixelsPerLine);
  bar->installEventFilter(scroller);
  for (QWidget* area : areas) area->installEventFilter(scroller);
}

namespace {

// Qt moves a vertical bar up on Right; the arrow keys of a list or a text go the other way.
class SideArrows : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    // The filter is installed only on scroll bars, by ScrollWithKeys, which the cast relies on.
    auto* bar = static_cast<QScrollBar*>(watched);
    const auto* key = static_cast<QKeyEvent*>(e);
    if (bar->orientation() != Qt::Vertical) return false;
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) return false;
    bar->triggerAction(key->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                  : QAbstractSlider::SliderSingleStepAdd);
    e->accept();
    return true;
  }
};

}  // namespace

void ScrollWithKeys(QScrollBar* bar) {
  // TabFocus: Tab reaches the bar but a click does not take the focus.
  bar->setFocusPolicy(Qt::TabFocus);
  bar->installEventFilter(new SideArrows(bar));
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  // toggled fires for the user's clicks and for SetValue alike; an empty Click is skipped.
  connect(this, &QCheckBox::toggled, this, [this](bool) {
    if (Click) Click();
  });
}

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    // A radio group toggles both the newly selected button and the one it replaces; only the one
    // turning on runs Click, so each change of selection runs one Click.
    if (on && Click) Click();
  });
}

LineControl::LineControl(QWidget* parent, double x1, double y1, double x2, double y2, long vbColor,
                         int width)
    : QWidget(parent), color_(ToQColor(vbColor)), width_(width) {
  // Line ends are always twips over 15 and take no picture box scale.
  const int ax = Px(x1 / kTwipsPerPixel), ay = Px(y1 / kTwipsPerPixel);
  const int bx = Px(x2 / kTwipsPerPixel), by = Px(y2 / kTwipsPerPixel);
  // The rect is normalised so either end may come first, then widened by the pen width so a
  // horizontal or vertical line still has room to paint.
  const QRect r = QRect(QPoint(ax, ay), QPoint(bx, by)).normalized().adjusted(0, 0, width, width);
  setGeometry(r);
  // End points are kept relative to the widget: for (1500,300)-(0,0), p1_ is (100,20) and p2_ is
  // (0,0).
  p1_ = QPoint(ax, ay) - r.topLeft();
  p2_ = QPoint(bx, by) - r.topLeft();
  // Clicks pass through the line to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(color_, width_));
  p.drawLine(p1_, p2_);
}

}  // namespace vb
