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

// Keeps a part of a message box's text (a file's path) whole. The box breaks its lines at every
// place the text allows, among them after each "/" of a path: as the box is shown (before it
// takes its size), the part begins a line of its own, which is not broken, and the box takes the
// width that line needs, as far as the screen lets it grow. Only what is drawn changes: the box's
// text stays as it was given, for the reader and for copying.
class WholePart : public QObject {
 public:
  WholePart(QMessageBox* box, QString part) : box_(box), part_(std::move(part)) {
    box->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::Show) KeepWhole();
    return false;
  }

 private:
  void KeepWhole() {
    auto* label = box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box_->layout()) return;
    label->sizeHint();  // a label whose text can be selected lays it out in a document of its own
    auto* document = label->findChild<QTextDocument*>();
    if (!document) return;
    const QString shown = document->toPlainText();
    const qsizetype at = shown.lastIndexOf(part_);
    if (at < 0) return;
    QTextCursor cursor(document);
    if (at > 0 && shown[at - 1] != u'\n') {
      cursor.setPosition(static_cast<int>(at));
      if (shown[at - 1] == u' ') cursor.deletePreviousChar();
      cursor.insertBlock();
    }
    // The widest the box grows on this screen (the screen less 480, at most 1000; a small screen
    // whole), less what stands beside the text (its icon): a longer line is broken after all.
    label->setWordWrap(false);
    box_->layout()->activate();
    const int beside =
        box_->layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
    const QScreen* screen = box_->screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    constexpr int kSmallScreen = 1024, kBesideTheBox = 480, kWidest = 1000;
    const int widest =
        screenWidth <= kSmallScreen ? screenWidth : std::min(screenWidth - kBesideTheBox, kWidest);
    const QTextBlock line = cursor.block();
    if (QFontMetricsF(label->font()).horizontalAdvance(line.text()) + beside + 1 > widest) return;
    QTextBlockFormat format = line.blockFormat();
    format.setNonBreakableLines(true);
    cursor.setBlockFormat(format);
  }

  QMessageBox* box_;
  QString part_;
};

}  // namespace

int MsgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title,
           const std::string& unbroken,
           const std::function<void(std::function<void()> close)>& shown) {
  QMessageBox box;
  if (shown) {
    shown([box = QPointer<QMessageBox>(&box)] {
      if (box) box->reject();
    });
  }
  box.setWindowTitle(TitleText(title));
  box.setTextFormat(Qt::PlainText);
  const QString text = PromptText(prompt);
  box.setText(text);
  std::optional<WholePart> whole;
  if (const QString part = Cp1252ToQString(unbroken); !part.isEmpty() && text.contains(part))
    whole.emplace(&box, part);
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
