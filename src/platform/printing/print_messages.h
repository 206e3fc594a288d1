#pragma once

// The words a printout's fate is told in. Printer messages name files and give the system's
// reasons, which come as UTF-8; message boxes take the program's code page.

#include <optional>
#include <string>

#include "platform/printing/print_fate.h"

namespace vb {

// A printer's or the system's UTF-8 text in the program's code page.
std::string PrintedInCodePage(const std::string& utf8);

// After the printer or its server refused a printout: a beep, then what it said (`why`, UTF-8; left
// out when empty) and on a line of its own `prompt`, with OK and Cancel. A file's path named in
// `why` (`file`, UTF-8) stands whole on a line of its own. True on OK.
bool AskToMendPrinter(const std::string& why, const std::string& prompt,
                      const std::optional<std::string>& title = std::nullopt,
                      const std::string& file = {});

// How a printout is spoken of.
struct PrintWords {
  std::string document = "the report";  // as a sentence goes on: "the report", "the instructions"
  std::string was = "The report was";   // as a sentence begins: "The instructions were"
  std::string it = "it";                // the document again: "it", "them"
  std::string prompt;                   // asks to mend the printer; OK sends the document again
  std::string title;                    // of the messages that say where the document went
  std::optional<std::string> promptTitle;  // of the prompt and of a failure; the default without
};

// Tells the user what became of a printout. Where the printer holds nothing of it, the prompt
// offers to send it again (OK), as long as the user likes and it is not printed. What the program
// learns later of a job (that it cancelled it, with the prompt; that the printer has it after all;
// that the printer keeps it against the program's cancel) is told as well: in place of a message
// that said whether it prints is not known while that is still up, otherwise the next time a
// window of the program is in front and the program is not busy.
void TellPrintFate(PrintFate fate, const PrintWords& words);

// Forgets what earlier tests' printouts still had to tell.
void DropLateNoticesForTesting();

}  // namespace vb
