#pragma once

// What became of a printout, as the program knows it: one value, made by the printing layer and
// told to the user by TellPrintFate (print_messages.h). Texts are UTF-8.

#include <functional>
#include <string>

namespace vb {

struct PrintFate {
  enum class Kind {
    // The print server took the document whole (or its job has printed).
    Printed,
    // The document went into a PDF file, not to a printer: there is none, or it cannot be used
    // (`why`, where a printer was set up), or its server did not answer before it could have had
    // the whole document (`why`: nothing of it prints).
    ToFile,
    // The printer did not take the document and holds nothing of it that could print (`why`, in
    // its server's words): it may be sent again (`sendAgain`).
    Refused,
    // The server has the whole document but gave no answer for it (`why`): it may still print it.
    // Never sent again. Saved as a PDF as well.
    MayStillPrint,
    // Whether the printer prints it is not known (`why`): the program asks after the job while it
    // runs and cancels it if it waits for the document. Saved as a PDF as well.
    NotKnown,
    // The job waits for the document and is being cancelled, but the server has not confirmed it
    // (`why`): the program cancels it again while it runs. Saved as a PDF as well.
    CancelUnconfirmed,
    // Learnt after the user was told NotKnown or CancelUnconfirmed: the job was cancelled (or
    // ended) without printing. It may be sent again (`sendAgain`); the PDF stays where it was.
    Cancelled,
    // The document could not be made (`why`): nothing was printed or saved.
    Failed,
  };
  Kind kind = Kind::Printed;
  std::string why;
  // The PDF the document is saved as; empty when none.
  std::string file;
  // Why no PDF was saved where one was to be (a sentence); empty otherwise.
  std::string notSaved;
  // The printer it was for; empty without one.
  std::string printer;
  // Refused, Cancelled: sends the same document to the printer again, and what became of it.
  std::function<PrintFate()> sendAgain;
  // NotKnown, CancelUnconfirmed: `tell` runs on the main thread with the fate the program learns
  // later (Cancelled), should it learn one. Set once, by whoever tells this fate.
  std::function<void(std::function<void(const PrintFate&)> tell)> whenLearnt;

  bool Saved() const { return !file.empty(); }
};

}  // namespace vb
