#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "platform/cp1252.h"
#include "platform/modal.h"

namespace vb {

namespace {

// Carriage returns (alone or before a line feed) break lines, as in the program's texts.
QString PromptText(const std::string& bytes) {
  QString text = Cp1252ToQString(bytes);
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

QString TitleText(const std::optional<std::string>& title) {
  return title ? Cp1252ToQString(*title) : QApplication::applicationName();
}

class CheckedInputDialog : public QInputDialog {
 public:
  explicit CheckedInputDialog(std::function<QString(const QString&)> refusal)
      : refusal_(std::move(refusal)) {}

  void done(int result) override {
    if (result == QDialog::Accepted && refusal_) {
      if (const QString why = refusal_(textValue()); !why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), why,
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        ModalScope scope(&box);
        box.exec();
        return;
      }
    }
    QInputDialog::done(result);
  }

 private:
  std::function<QString(const QString&)> refusal_;
};

// A message box that keeps a part of its text (a file's path) whole. The box breaks its lines at
// every place the text allows, among them after each "/" of a path, and grows no wider than a limit
// of its own (on a wide screen well short of its width). Here the part begins a line of its own,
// which is not broken while the box can grow to hold it on the screen: the box takes the width
// that line needs, past its own limit. A line wider than the screen is broken where it must be.
// Only what is drawn changes: the box's text stays as it was given, for the reader and for
// copying.
class MessageBox : public QMessageBox {
 public:
  void KeepWhole(QString part) { part_ = std::move(part); }

 protected:
  bool event(QEvent* e) override {
    // The line is made before the box takes its size, and the box widened after it has.
    if (e->type() == QEvent::Show) BeginLine();
    const bool done = QMessageBox::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest) Widen();
    return done;
  }

 private:
  QTextDocument* Document() const {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return nullptr;
    label->sizeHint();  // a label whose text can be selected lays it out in a document of its own
    return label->findChild<QTextDocument*>();
  }
  // The widest the box may be: the screen's, less the window's frame.
  int Widest() const {
    const QScreen* s = screen();
    const int screenWidth = s ? s->availableGeometry().width() : 1024;
    return screenWidth - (frameGeometry().width() - width());
  }
  void BeginLine() {
    QTextDocument* document = part_.isEmpty() ? nullptr : Document();
    if (!document) return;
    const QString shown = document->toPlainText();
    const qsizetype at = shown.lastIndexOf(part_);
    if (at < 0) return;
    QTextCursor cursor(document);
    if (at > 0 && shown[at - 1] != u'\n') {
      cursor.setPosition(static_cast<int>(at));
      if (shown[at - 1] == u' ') cursor.deletePreviousChar();
      cursor.insertBlock();
    } else {
      cursor.setPosition(static_cast<int>(at));
    }
    line_ = cursor.block();
  }
  void Widen() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QTextDocument* document = line_.isValid() ? Document() : nullptr;
    if (!label || !document || !layout()) return;
    const int lineWidth = static_cast<int>(
        std::ceil(QFontMetricsF(label->font()).horizontalAdvance(line_.text()) +
                  2 * document->documentMargin()));
    const int beside = width() - label->contentsRect().width();  // the icon, margins, spacing
    const int wanted = lineWidth + beside + 1;
    if (wanted > Widest()) return;  // broken where it must be
    QTextBlockFormat format = line_.blockFormat();
    if (!format.nonBreakableLines()) {
      format.setNonBreakableLines(true);
      QTextCursor(line_).setBlockFormat(format);
    }
    if (wanted <= width()) return;
    // The box breaks words anywhere once its text outgrows its own limit; at the width the line
    // needs they break between words again.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted)
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(wanted, height);
    // Still wholly on the screen.
    if (const QScreen* s = screen()) {
      const QRect room = s->availableGeometry();
      const int frame = frameGeometry().width() - width();
      move(std::clamp(x(), room.left(), std::max(room.left(), room.right() + 1 - wanted - frame)),
           y());
    }
  }

  QString part_;
  QTextBlock line_;
};

}  // namespace

int MsgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title,
           const std::string& unbroken,
           const std::function<void(std::function<void()> close)>& shown) {
  MessageBox box;
  if (shown) {
    shown([box = QPointer<QMessageBox>(&box)] {
      if (box) box->reject();
    });
  }
  box.setWindowTitle(TitleText(title));
  box.setTextFormat(Qt::PlainText);
  const QString text = PromptText(prompt);
  box.setText(text);
  if (const QString part = Cp1252ToQString(unbroken); !part.isEmpty() && text.contains(part))
    box.KeepWhole(part);
  switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }

  struct Choice {
    QMessageBox::StandardButton button;
    int code;
  };
  std::vector<Choice> choices;
  switch (buttons & 0x0F) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
  }
  for (const Choice& c : choices) box.addButton(c.button);
  const int defaultIndex = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
  if (defaultIndex < static_cast<int>(choices.size()))
    box.setDefaultButton(choices[defaultIndex].button);

  {
    ModalScope scope(&box);
    box.exec();
  }
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& c : choices) {
    if (clicked == box.button(c.button)) return c.code;
  }
  // Closed without a button (Esc or the close box): Cancel where there is one, else the only button.
  for (const Choice& c : choices) {
    if (c.code == vbCancel) return vbCancel;
  }
  return choices.front().code;
}

std::string InputBox(const std::string& prompt, const std::optional<std::string>& title,
                     const std::string& defaultText) {
  return InputBox(prompt, title, defaultText, nullptr);
}

std::string InputBox(const std::string& prompt, const std::optional<std::string>& title,
                     const std::string& defaultText,
                     const std::function<QString(const QString& typed)>& refusal) {
  CheckedInputDialog dlg(refusal);
  dlg.setWindowTitle(TitleText(title));
  dlg.setLabelText(PromptText(prompt));
  dlg.setTextValue(Cp1252ToQString(defaultText));
  int rc;
  {
    ModalScope scope(&dlg);
    rc = dlg.exec();
  }
  if (rc != QDialog::Accepted) return "";
  return QStringToCp1252(dlg.textValue());
}

void Beep() { QApplication::beep(); }

}  // namespace vb
