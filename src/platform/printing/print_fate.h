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
    // The server has not answered yet for the whole document (`why`), and may still be reading
    // it: whether it prints is not known, and the program waits for its answer while it runs.
    // Saved as a PDF as well.
    NotKnown,
    // The job waits for the document (or the server said nothing true of it: `unsaid`) and is
    // being cancelled, but the server has not confirmed it (`why`): the program cancels it again
    // while it runs. Saved as a PDF as well.
    CancelUnconfirmed,
    // The job was to be cancelled, and the server took no cancellation of it (`why` names the
    // printer and the job left in its queue): whether it prints is not known. Saved as a PDF.
    LeftInQueue,
    // Learnt after the user was told: the job was cancelled (or ended) without printing, because
    // it did not get all of the document, the server said nothing true of it (`unsaid`), or said
    // no (`why`). It may be sent again (`sendAgain`); the PDF stays where it was.
    Cancelled,
    // Learnt after the user was told: the server has all of the document after all, and may still
    // print it, or has printed it (`printed`).
    TakenLater,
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
  // CancelUnconfirmed, LeftInQueue, Cancelled: the job was to be cancelled because its server
  // said nothing true of it, rather than that it waits for the document.
  bool unsaid = false;
  // TakenLater: the printer has printed it.
  bool printed = false;
  // LeftInQueue: the job may have all of the document; otherwise it can print none of it.
  bool mayPrint = false;
  // Refused, Cancelled: sends the same document to the printer again, and what became of it.
  std::function<PrintFate()> sendAgain;
  // Where the program may learn more of the job after this fate is told (NotKnown,
  // CancelUnconfirmed; also a job cancelled in the background that the server keeps): `tell` runs
  // on the main thread with the fate it learns (Cancelled, TakenLater, LeftInQueue), should it
  // learn one. Set once, by whoever tells this fate.
  std::function<void(std::function<void(const PrintFate&)> tell)> whenLearnt;

  bool Saved() const { return !file.empty(); }
};

}  // namespace vb
