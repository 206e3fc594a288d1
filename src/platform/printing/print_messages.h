#pragma once

// The words a printout's failure is told in. Printer messages name files and give the system's
// reasons, which come as UTF-8; message boxes take the program's code page.

#include <optional>
#include <string>

namespace vb {

// A printer's or the system's UTF-8 text in the program's code page.
std::string PrintedInCodePage(const std::string& utf8);

// After a printout that was to go into a PDF did not: "<what> not saved. <why>" (`what` as "The
// report was"), after `notice` (why the printout went into a file, where it says why), in the
// program's code page.
std::string NotSavedMessage(const std::string& what, const std::string& why,
                            const std::string& notice = "");

// After a printout went into a PDF: "<what> saved in the file <file>.", after `notice`, in the
// program's code page; "<what> also saved ..." where the printer may print it as well.
std::string SavedMessage(const std::string& what, const std::string& file,
                         const std::string& notice = "", bool also = false);

// After the printer or its server refused a printout: a beep, then what it said (`why`, UTF-8; left
// out when empty) and on a line of its own `prompt`, with OK and Cancel. True on OK.
bool AskToMendPrinter(const std::string& why, const std::string& prompt,
                      const std::optional<std::string>& title = std::nullopt);

}  // namespace vb
