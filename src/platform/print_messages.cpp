#include "platform/print_messages.h"

#include "platform/cp1252.h"

namespace vb {

std::string PrintedInCodePage(const std::string& utf8) {
  return QStringToCp1252(QString::fromStdString(utf8));
}

std::string NotSavedMessage(const std::string& what, const std::string& why) {
  return PrintedInCodePage(what + " not saved. " + why);
}

}  // namespace vb
