#include "platform/msgbox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace

int MsgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) {
  QMessageBox box;
  box.setWindowTitle(TitleText(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(PromptText(prompt));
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
