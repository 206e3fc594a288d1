#include "platform/printing/printout.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

#include "platform/busy_wait.h"
#include "platform/printing/pdf_file.h"

namespace vb {

namespace {

// Runs `work` on the main thread, once it comes back to its event loop; nowhere without one.
void OnTheMainThread(std::function<void()> work) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace

// Lives as long as news of its job may come, on the main thread only.
struct Printout::Sending {
  std::string saved;  // the PDF saved for this send, if any
  bool mayPrint = false;  // the user was told that the job may print, or that this is not known
  std::function<void(const PrintFate&)> tell;
  std::optional<PrintFate> learnt;  // learnt before anyone listened

  void Learnt(PrintFate fate) {
    if (tell)
      tell(fate);
    else
      learnt = std::move(fate);
  }
};

std::shared_ptr<Printout> Printout::Make(Document document) {
  return std::shared_ptr<Printout>(new Printout(std::move(document)));
}

PrintFate Printout::Send() {
  auto sending = std::make_shared<Sending>();
  auto sent = std::make_shared<print_server::Submission>();
  auto handover = std::make_shared<print_server::Handover>(document_.bytes.size());
  // Later news keeps the printout, and with it the document, for as long as it may come.
  std::shared_ptr<Printout> self = shared_from_this();
  print_server::Later later = [self, sending](const print_server::Learnt& learnt) {
    OnTheMainThread([self, sending, learnt] { sending->Learnt(self->LaterFate(sending, learnt)); });
  };
  const bool answered = RunWhileBusy(
      [sent, handover, self, later] {
        *sent = print_server::SubmitPdf(self->document_.printer, self->document_.title,
                                        self->document_.bytes, handover, later);
      },
      [handover] { return handover->WaitUntil(); });
  if (answered) return FateOf(sending, *sent);
  // The call is left to finish on its own: where the document had begun to go out, what becomes
  // of it is told later. A call that finished as the wait ended is taken as it ended.
  std::optional<print_server::Submission> finished;
  print_server::Submission gaveUp;
  gaveUp.outcome = handover->GiveUp(&finished) ? print_server::Outcome::NotKnown
                                               : print_server::Outcome::NoAnswer;
  return FateOf(sending, finished ? *finished : gaveUp);
}

PrintFate Printout::FateOf(const std::shared_ptr<Sending>& sending,
                           const print_server::Submission& sent) {
  using Outcome = print_server::Outcome;
  PrintFate fate;
  fate.printer = document_.printer;
  fate.unsaid = sent.unsaid;
  // Silence, or what came in place of an answer.
  const std::string silence = "The printer " + document_.printer + " did not answer" +
                              (sent.problem.empty() ? std::string() : " (" + sent.problem + ")") +
                              ".";
  std::shared_ptr<Printout> self = shared_from_this();
  // A job the program cancels in the background, or keeps asking after, may be heard of later.
  fate.whenLearnt = [sending](std::function<void(const PrintFate&)> tell) {
    sending->tell = std::move(tell);
    if (sending->learnt) sending->Learnt(*std::exchange(sending->learnt, std::nullopt));
  };
  switch (sent.outcome) {
    case Outcome::Ok:
      fate.whenLearnt = nullptr;
      return fate;
    case Outcome::NoPrinter:
    case Outcome::Unreachable:
    case Outcome::Refused:
      fate.kind = PrintFate::Kind::Refused;
      fate.why = sent.leftInQueue.empty() ? sent.problem : sent.problem + " " + sent.leftInQueue;
      fate.sendAgain = [self] { return self->Send(); };
      return fate;
    case Outcome::NoAnswer:
      fate.kind = PrintFate::Kind::ToFile;
      fate.why = silence;
      break;
    case Outcome::HasDocument:
      fate.kind = PrintFate::Kind::MayStillPrint;
      fate.why = silence;
      break;
    case Outcome::NotKnown:
      // Nothing came for the whole document: the server may still be reading it.
      fate.kind = PrintFate::Kind::NotKnown;
      fate.why = "The printer " + document_.printer + " has not answered yet.";
      break;
    case Outcome::CancelUnconfirmed:
      fate.kind = PrintFate::Kind::CancelUnconfirmed;
      fate.why = silence;
      break;
    case Outcome::LeftInQueue:
      fate.kind = PrintFate::Kind::LeftInQueue;
      fate.why = silence + " " + sent.leftInQueue;
      fate.mayPrint = true;
      break;
  }
  sending->mayPrint = fate.kind != PrintFate::Kind::ToFile;
  SaveIn(*sending, fate);
  return fate;
}

PrintFate Printout::LaterFate(const std::shared_ptr<Sending>& sending,
                              const print_server::Learnt& learnt) {
  using Kind = print_server::Learnt::Kind;
  PrintFate fate;
  fate.printer = document_.printer;
  fate.file = sending->saved;
  fate.unsaid = learnt.unsaid;
  fate.why = learnt.words;
  switch (learnt.kind) {
    case Kind::Cancelled: {
      fate.kind = PrintFate::Kind::Cancelled;
      std::shared_ptr<Printout> self = shared_from_this();
      fate.sendAgain = [self] { return self->Send(); };
      break;
    }
    case Kind::Printed:
    case Kind::HasDocument:
      fate.kind = PrintFate::Kind::TakenLater;
      fate.printed = learnt.kind == Kind::Printed;
      break;
    case Kind::LeftInQueue:
      fate.kind = PrintFate::Kind::LeftInQueue;
      fate.mayPrint = sending->mayPrint;
      break;
  }
  return fate;
}

void Printout::SaveIn(Sending& sending, PrintFate& fate) {
  sending.saved =
      SaveAsPdf(document_.pdfFolder, document_.pdfName, document_.bytes, &fate.notSaved);
  fate.file = sending.saved;
}

}  // namespace vb
