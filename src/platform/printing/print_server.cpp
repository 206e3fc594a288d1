#include "platform/printing/print_server.h"

#include <cups/cups.h>

#include <algorithm>
#include <utility>

#include "platform/printing/job_cleanup.h"
#include "platform/printing/print_answers.h"
#include "platform/printing/server_conversation.h"

namespace vb::print_server {

namespace {

// A submission's own waits end this long before the window does, so that what it found out
// reaches the one waiting for it while the window lasts, also on a loaded machine.
constexpr std::chrono::milliseconds kWindingUp{2000};
// A document goes to the server at least this fast (bytes a second) on any link the program is
// meant for, and handing one over never takes more than this longer than the window, however
// steadily the server takes it: a report of a million records (54 MB) over a link of 2 MB/s
// takes 27 seconds.
constexpr std::size_t kSlowestLink = 256 * 1024;
constexpr std::chrono::minutes kLongestExtra{5};

}  // namespace

// Each wait on the server ends after the patience (a request waits up to twice: for the go-ahead,
// then for the answer), and handing a document over waits up to six times (connecting, the job's
// go-ahead and answer, the document's go-ahead and answer, a cancellation's connection); this
// bounds what they cannot, such as a server name the network takes long to resolve.
std::chrono::milliseconds WaitWindow() { return 6 * Patience() + std::chrono::seconds(3); }

std::chrono::milliseconds LongestHandover(std::size_t bytes) {
  const std::chrono::milliseconds extra{1000 * static_cast<long long>(bytes / kSlowestLink)};
  return WaitWindow() + std::min<std::chrono::milliseconds>(extra, kLongestExtra);
}

Handover::Handover(std::size_t documentBytes)
    : start_(Clock::now()),
      lastTaken_(start_),
      bound_(start_ + LongestHandover(documentBytes) - kWindingUp) {}

Clock::time_point Handover::EndLocked() const {
  return std::min(lastTaken_ + WaitWindow() - kWindingUp, bound_);
}

bool Handover::GoingLocked() const {
  return !givenUp_ && Clock::now() < EndLocked() && !ProgramEnding();
}

bool Handover::GiveUp() {
  const std::lock_guard<std::mutex> hold(lock_);
  givenUp_ = true;
  return sending_;
}

bool Handover::GaveUpWithDocument() {
  const std::lock_guard<std::mutex> hold(lock_);
  return givenUp_ && sending_;
}

bool Handover::Going() {
  const std::lock_guard<std::mutex> hold(lock_);
  return GoingLocked();
}

bool Handover::BeginSending() {
  const std::lock_guard<std::mutex> hold(lock_);
  sending_ = GoingLocked();
  return sending_;
}

void Handover::Took() {
  const std::lock_guard<std::mutex> hold(lock_);
  lastTaken_ = Clock::now();
}

std::chrono::milliseconds Handover::Left() {
  const std::lock_guard<std::mutex> hold(lock_);
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(EndLocked() - Clock::now()));
}

Clock::time_point Handover::WaitUntil() {
  const std::lock_guard<std::mutex> hold(lock_);
  return EndLocked() + kWindingUp;
}

std::string Handover::Asked() {
  const std::lock_guard<std::mutex> hold(lock_);
  return asked_;
}

void Handover::SetAsked(const std::string& asked) {
  const std::lock_guard<std::mutex> hold(lock_);
  asked_ = asked;
}

namespace {

// The steps of SubmitPdf.
Submission HandOver(const std::string& printer, const std::string& title, const std::string& pdf,
                    const std::shared_ptr<Handover>& handover,
                    const std::function<void()>& cancelledLater) {
  Submission sent;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    sent.outcome = outcome;
    sent.problem = problem;
    return sent;
  };
  const auto noAnswer = [&](Outcome outcome, Ending ending) {
    return fail(outcome, InPlaceOfAnswer(ending));
  };
  const std::string refusal = "The printer " + printer + " did not take the document: ";
  // A refusal in the server's words; where nothing of the job had reached it, also a connection
  // it closed or an answer that could not be read.
  const auto refused = [&](const Answer& answer) {
    if (answer.ending != Ending::Answered)
      return fail(Outcome::Refused, refusal + InPlaceOfAnswer(answer.ending) + ".");
    if (answer.NotFound()) {
      return fail(Outcome::Refused, refusal + "the print server at " + ServerAddress() +
                                        " has no printer of that name.");
    }
    return fail(Outcome::Refused, refusal + Words(answer));
  };
  const Going going = [handover] { return handover->Going(); };
  // A waiter that gave up once the document had begun to go out has told the user that whether it
  // prints is not known: a job gone since without printing is told as one cancelled later.
  const std::function<void()> toldLater = [handover, cancelledLater] {
    if (cancelledLater && handover->GaveUpWithDocument()) cancelledLater();
  };

  auto server = std::make_unique<Connection>(going);
  if (server->Silent() || !handover->Going()) return noAnswer(Outcome::NoAnswer, Ending::Silent);
  if (!server->get()) {
    return fail(Outcome::Unreachable, "The document could not be sent to the printer " + printer +
                                          ": no print server is running at " + ServerAddress() + ".");
  }
  const std::string resource = "/printers/" + printer;

  // The job first; the document only once the server has answered with it. The job carries a
  // uuid of its own, by which it can be found should the server make it without answering.
  char uuid[256];
  httpAssembleUUID(cupsServer(), ippPort(), printer.c_str(), 0, uuid, sizeof uuid);
  ipp_t* create = PrinterRequest(IPP_OP_CREATE_JOB, printer);
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(create, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid);
  GoAhead creating =
      SendOnGoAhead(*server, create, resource, 0, [&] { return handover->Going(); });
  ippDelete(create);
  if (creating.state == GoAheadState::Withheld ||
      (creating.state == GoAheadState::Refused && creating.answer.ending == Ending::Silent))
    return noAnswer(Outcome::NoAnswer, Ending::Silent);
  if (creating.state == GoAheadState::Refused) return refused(creating.answer);
  RunStepHook(Step::JobRequested);
  int job = 0;
  {
    const Answer created = ReadAnswer(*server);
    if (created.ending == Ending::Answered && !created.Took()) {
      // A bare HTTP status may come from something between the program and the server, which may
      // have made the job all the same.
      if (!created.ipp) FindAndCancelInBackground(printer, uuid, false);
      return refused(created);
    }
    const std::optional<int> id = created.Took() ? JobIdIn(created.ipp.get()) : std::nullopt;
    if (!id) {
      // No answer to wait for on this connection any more: the job is looked for on others. A
      // server that fell silent may still make it once it reads the request.
      server.reset();
      FindAndCancelInBackground(printer, uuid, created.ending == Ending::Silent);
      return noAnswer(Outcome::NoAnswer, created.ending == Ending::Answered ? Ending::Unreadable
                                                                              : created.ending);
    }
    job = *id;
  }
  RunStepHook(Step::JobCreated);
  // A job that is not to print is cancelled in the background, until the server confirms it.
  const auto cancel = [&] { ConfirmCancelInBackground(printer, job, toldLater); };
  if (!handover->Going()) {  // given up meanwhile: the job is not to wait for a document
    cancel();
    return noAnswer(Outcome::NoAnswer, Ending::Silent);
  }
  // The exchange was cut once the job was made: whether the job has its document is for the
  // server to say, asked on connections of their own while the window lasts. One that has it is
  // the server's; one still waiting for it is cancelled, and only once the server has confirmed
  // that may the document be sent again, since whatever still carries what was written may yet
  // bring it to the server. Where not all of it was written, the server can never have it whole.
  const auto afterCut = [&](Ending cut, bool whole) {
    server.reset();
    const std::chrono::milliseconds believeWaiting =
        whole ? Patience() : std::chrono::milliseconds(0);
    const std::string notTaken = refusal + InPlaceOfAnswer(cut) + ".";
    switch (AskUntilKnown(printer, job, going, believeWaiting)) {
      case JobState::Printed:
        return sent;
      case JobState::HasDocument:
        return noAnswer(Outcome::HasDocument, cut);
      case JobState::Ended:
        toldLater();
        return fail(Outcome::Refused, notTaken);
      case JobState::WaitsForDocument:
        switch (CancelAndConfirm(printer, job, going)) {
          case Cancelling::Cancelled:
            toldLater();
            return fail(Outcome::Refused, notTaken);
          case Cancelling::Printed:
            return sent;
          case Cancelling::HasDocument:
            return noAnswer(Outcome::HasDocument, cut);
          case Cancelling::Unconfirmed:
            break;
        }
        if (!whole) {
          cancel();
          return fail(Outcome::Refused, notTaken);
        }
        ConfirmCancelInBackground(printer, job, cancelledLater);
        return noAnswer(Outcome::CancelUnconfirmed, cut);
      case JobState::Unknown:
        break;
    }
    if (!whole) {
      cancel();
      return noAnswer(Outcome::NoAnswer, cut);
    }
    WatchInBackground(printer, job, believeWaiting, cancelledLater);
    return noAnswer(Outcome::NotKnown, cut);
  };

  ipp_t* request = PrinterRequest(IPP_OP_SEND_DOCUMENT, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  GoAhead sending = SendOnGoAhead(*server, request, resource, pdf.size(),
                                  [&] { return handover->BeginSending(); });
  ippDelete(request);
  // A job that is not to get its document is cancelled, so no empty job waits in the queue; a
  // server that has gone silent acts on that when it runs again.
  if (sending.state != GoAheadState::Given) {
    const Ending ending = sending.answer.ending;
    if (ending == Ending::Closed || ending == Ending::Unreadable) return afterCut(ending, false);
    cancel();
    return ending == Ending::Answered ? refused(sending.answer)
                                      : noAnswer(Outcome::NoAnswer, ending);
  }
  RunStepHook(Step::SendingDocument);
  // A server still taking the document is answering: the window is counted from the last piece
  // it took.
  if (WriteDocument(*server, pdf, [&] { handover->Took(); })) {
    // From here the job may be the server's: only its own no, or its word that the job still
    // waits for the document, takes it back. Its answer is awaited while the window lasts,
    // counted from the last of the document the server took from what the connection held, as
    // a busy server may take a while to store what it was sent; one that has not begun to come by
    // then is silence.
    Answer answer;
    if (AwaitAnswer(*server, going, [&] { handover->Took(); })) {
      server->SetPatience(std::max(handover->Left(), Patience()));
      answer = ReadAnswer(*server);
    }
    if (answer.Took()) return sent;
    // Only the server's own answer says no: a bare HTTP status may come from something between
    // the program and the server, which may have the whole document, and is no answer from it.
    if (answer.ending == Ending::Answered && answer.ipp) {
      cancel();
      return refused(answer);
    }
    if (answer.ending == Ending::Silent) {
      // The connection may still bring the server the document, and nothing is said yet of it.
      server.reset();
      WatchInBackground(printer, job, Patience(), cancelledLater);
      return noAnswer(Outcome::NotKnown, Ending::Silent);
    }
    return afterCut(answer.ending == Ending::Answered ? Ending::Unreadable : answer.ending, true);
  }
  // Part of a document is no document to the server. A server that cut it short may have said why.
  const Ending cut = FailureOf(*server);
  if (cut == Ending::Silent) {
    cancel();
    return noAnswer(Outcome::NoAnswer, cut);
  }
  const Answer answer = ReadAnswer(*server);
  if (answer.ending == Ending::Answered && !answer.Took()) {
    cancel();
    return refused(answer);
  }
  return afterCut(cut, false);
}

}  // namespace

Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover,
                     std::function<void()> cancelledLater) {
  NoBrokenPipeSignal noSignal;
  const Enrolment enrolled;
  return HandOver(printer, title, pdf, handover, cancelledLater);
}

}  // namespace vb::print_server
