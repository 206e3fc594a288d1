#include "platform/printing/printout.h"

#include <QCoreApplication>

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

std::shared_ptr<Printout> Printout::Make(Document document) {
  return std::shared_ptr<Printout>(new Printout(std::move(document)));
}

PrintFate Printout::Send() {
  tell_ = nullptr;  // news of an earlier send is no news of this one
  learnt_.reset();
  auto sent = std::make_shared<print_server::Submission>();
  auto handover = std::make_shared<print_server::Handover>(document_.bytes.size());
  // Later news keeps the printout, and with it the document, for as long as it may come.
  std::shared_ptr<Printout> self = shared_from_this();
  std::function<void()> cancelledLater = [self] {
    OnTheMainThread([self] {
      PrintFate cancelled;
      cancelled.kind = PrintFate::Kind::Cancelled;
      cancelled.printer = self->document_.printer;
      cancelled.file = self->saved_;
      cancelled.sendAgain = [self] { return self->Send(); };
      self->Learnt(std::move(cancelled));
    });
  };
  const bool answered = RunWhileBusy(
      [sent, handover, self, cancelledLater] {
        *sent = print_server::SubmitPdf(self->document_.printer, self->document_.title,
                                        self->document_.bytes, handover, cancelledLater);
      },
      [handover] { return handover->WaitUntil(); });
  if (answered) return FateOf(sent->outcome, sent->problem);
  // The call is left to finish on its own: where the document had begun to go out, what becomes
  // of it is told later.
  return FateOf(handover->GiveUp() ? print_server::Outcome::NotKnown
                                   : print_server::Outcome::NoAnswer,
                "");
}

PrintFate Printout::FateOf(print_server::Outcome outcome, const std::string& problem) {
  using Outcome = print_server::Outcome;
  PrintFate fate;
  fate.printer = document_.printer;
  // Silence, or what came in place of an answer.
  const std::string silence = "The printer " + document_.printer + " did not answer" +
                              (problem.empty() ? std::string() : " (" + problem + ")") + ".";
  std::shared_ptr<Printout> self = shared_from_this();
  switch (outcome) {
    case Outcome::Ok:
      return fate;
    case Outcome::NoPrinter:
    case Outcome::Unreachable:
    case Outcome::Refused:
      fate.kind = PrintFate::Kind::Refused;
      fate.why = problem;
      fate.sendAgain = [self] { return self->Send(); };
      return fate;
    case Outcome::NoAnswer:
      fate.kind = PrintFate::Kind::ToFile;
      break;
    case Outcome::HasDocument:
      fate.kind = PrintFate::Kind::MayStillPrint;
      break;
    case Outcome::NotKnown:
      fate.kind = PrintFate::Kind::NotKnown;
      break;
    case Outcome::CancelUnconfirmed:
      fate.kind = PrintFate::Kind::CancelUnconfirmed;
      break;
  }
  fate.why = silence;
  SaveIn(fate);
  if (fate.kind == PrintFate::Kind::NotKnown || fate.kind == PrintFate::Kind::CancelUnconfirmed) {
    fate.whenLearnt = [self](std::function<void(const PrintFate&)> tell) {
      self->tell_ = std::move(tell);
      if (self->learnt_) self->Learnt(*std::exchange(self->learnt_, std::nullopt));
    };
  }
  return fate;
}

void Printout::SaveIn(PrintFate& fate) {
  saved_ = SaveAsPdf(document_.pdfFolder, document_.pdfName, document_.bytes, &fate.notSaved);
  fate.file = saved_;
}

void Printout::Learnt(PrintFate fate) {
  if (tell_)
    std::exchange(tell_, nullptr)(fate);
  else
    learnt_ = std::move(fate);
}

}  // namespace vb
