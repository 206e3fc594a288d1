/*
 * Builds the sentences that report whether something was saved, with an optional notice in front,
 * and turns each one into Windows-1252 bytes for printing.
 */
#include "platform/print_messages.h"

#include "platform/cp1252.h"

namespace vb {

std::string PrintedInCodePage(const std::string& utf8) {
  return QStringToCp1252(QString::fromStdString(utf8));
}

namespace {

// An empty notice leaves the message as it is; otherwise one space joins them, so "Note:" and "X
// saved." become "Note: X saved.".
std::string AfterNotice(const std::string& notice, const std::string& message) {
  return PrintedInCodePage(notice.empty() ? message : notice + " " + message);
}

}  // namespace

std::string NotSavedMessage(const std::string& what, const std::string& why,
                            const std::string& notice) {
  return AfterNotice(notice, what + " not saved. " + why);
}

std::string SavedMessage(const std::string& what, const std::string& file,
                         const std::string& notice) {
  return AfterNotice(notice, what + " saved in the file " + file + ".");
}

}  // namespace vb
