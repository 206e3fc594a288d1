#include "platform/printing/print_messages.h"

#include "platform/cp1252.h"
#include "platform/msgbox.h"

namespace vb {

std::string PrintedInCodePage(const std::string& utf8) {
  return QStringToCp1252(QString::fromStdString(utf8));
}

namespace {

std::string AfterNotice(const std::string& notice, const std::string& message) {
  return PrintedInCodePage(notice.empty() ? message : notice + " " + message);
}

}  // namespace

std::string NotSavedMessage(const std::string& what, const std::string& why,
                            const std::string& notice) {
  return AfterNotice(notice, what + " not saved. " + why);
}

std::string SavedMessage(const std::string& what, const std::string& file,
                         const std::string& notice, bool also) {
  return AfterNotice(notice, what + (also ? " also" : "") + " saved in the file " + file + ".");
}

bool AskToMendPrinter(const std::string& why, const std::string& prompt,
                      const std::optional<std::string>& title) {
  Beep();
  const std::string text = why.empty() ? prompt : PrintedInCodePage(why) + "\r" + prompt;
  return MsgBox(text, vbOKCancel, title) == vbOK;
}

}  // namespace vb
