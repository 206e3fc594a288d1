#include "platform/printing/print_server.h"

#include <cups/cups.h>

#include <algorithm>
#include <optional>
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

bool Handover::GiveUp(std::optional<Submission>* finished) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (finished_) {
    if (finished) *finished = *finished_;
    return sending_;
  }
  givenUp_ = true;
  return sending_;
}

bool Handover::Finish(const Submission& sent) {
  const std::lock_guard<std::mutex> hold(lock_);
  finished_ = sent;
  return givenUp_ && sending_;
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

// The steps of SubmitPdf, for one document.
class Handing {
 public:
  Handing(const std::string& printer, const std::string& title, const std::string& pdf,
          const std::shared_ptr<Handover>& handover, Later later)
      : printer_(printer),
        title_(title),
        pdf_(pdf),
        handover_(handover),
        later_(std::move(later)),
        going_([handover] { return handover->Going(); }),
        resource_("/printers/" + printer),
        refusal_("The printer " + printer + " did not take the document: ") {}

  Submission Run();
  // Whether a cancel under way in the background tells what became of the job.
  bool Cancelling() const { return cancelling_; }

 private:
  Submission Fail(Outcome outcome, const std::string& problem) const {
    Submission sent;
    sent.outcome = outcome;
    sent.problem = problem;
    return sent;
  }
  Submission NoAnswer(Outcome outcome, Ending ending) const {
    return Fail(outcome, InPlaceOfAnswer(ending));
  }
  Submission Refused(const Answer& answer) const;
  std::optional<Submission> MakeJob();
  Submission SendDocument();
  Submission AfterWholeDocument();
  Submission AfterCut(Ending cut, bool whole);
  void Cancel(bool unsaid, const std::string& refusal = {});
  Submission RefusedAndCancelled(const Answer& answer);

  const std::string printer_, title_;
  const std::string& pdf_;
  const std::shared_ptr<Handover> handover_;
  const Later later_;
  const Going going_;
  const std::string resource_, refusal_;
  std::unique_ptr<Connection> server_;
  int job_ = 0;
  Pace pace_;
  bool cancelling_ = false;
};

// A refusal in the server's words; where nothing of the job had reached it, also a connection it
// closed or an answer that could not be read.
Submission Handing::Refused(const Answer& answer) const {
  return Fail(Outcome::Refused, refusal_ + WhyTurnedAway(answer));
}

// A job that is not to print is cancelled in the background, until the server confirms it. The
// user, told that nothing prints, hears only of a job the server keeps against the cancel, unless
// the one waiting gave up once the document had begun to go out, and so told the user that
// whether it prints is not known: then in the server's words where it refused the document
// (`refusal`).
void Handing::Cancel(bool unsaid, const std::string& refusal) {
  cancelling_ = true;
  const Later told = [handover = handover_, later = later_, refusal](const Learnt& learnt) {
    if (!later || (learnt.kind == Learnt::Kind::Cancelled && !handover->GaveUpWithDocument()))
      return;
    Learnt said = learnt;
    if (said.kind == Learnt::Kind::Cancelled && said.words.empty()) said.words = refusal;
    later(said);
  };
  ConfirmCancelInBackground(printer_, job_, unsaid, pace_, told);
}

// The server said no in its own words: the job is cancelled, and the refusal told.
Submission Handing::RefusedAndCancelled(const Answer& answer) {
  Submission refused = Refused(answer);
  Cancel(false, refused.problem);
  return refused;
}

Submission Handing::Run() {
  server_ = std::make_unique<Connection>(going_);
  if (server_->Silent() || !handover_->Going()) return NoAnswer(Outcome::NoAnswer, Ending::Silent);
  if (!server_->get()) {
    return Fail(Outcome::Unreachable, "The document could not be sent to the printer " + printer_ +
                                          ": " + server_->WhyNotConnected() + ".");
  }
  if (std::optional<Submission> ended = MakeJob()) return *ended;
  RunStepHook(Step::JobCreated);
  if (!handover_->Going()) {  // given up meanwhile: the job is not to wait for a document
    Cancel(false);
    return NoAnswer(Outcome::NoAnswer, Ending::Silent);
  }
  return SendDocument();
}

// The job first; the document only once the server has answered with it. The job carries a uuid
// of its own, by which it can be found should the server make it without answering. Nothing when
// the job was made; otherwise what became of the submission.
std::optional<Submission> Handing::MakeJob() {
  char uuid[256];
  httpAssembleUUID(cupsServer(), ippPort(), printer_.c_str(), 0, uuid, sizeof uuid);
  ipp_t* create = PrinterRequest(IPP_OP_CREATE_JOB, printer_);
  ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  ippAddString(create, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid);
  GoAhead creating =
      SendOnGoAhead(*server_, create, resource_, 0, [this] { return handover_->Going(); });
  ippDelete(create);
  if (creating.state == GoAheadState::Withheld ||
      (creating.state == GoAheadState::Refused && creating.answer.ending == Ending::Silent))
    return NoAnswer(Outcome::NoAnswer, Ending::Silent);
  if (creating.state == GoAheadState::Refused) return Refused(creating.answer);
  RunStepHook(Step::JobRequested);
  const Answer created = ReadAnswer(*server_);
  if (created.ending == Ending::Answered && !created.Took()) {
    // A bare HTTP status may come from something between the program and the server, which may
    // have made the job all the same.
    if (!created.ipp) FindAndCancelInBackground(printer_, uuid, false, later_);
    return Refused(created);
  }
  const std::optional<int> id = created.Took() ? JobIdIn(created.ipp.get()) : std::nullopt;
  if (!id) {
    // No answer to wait for on this connection any more: the job is looked for on others. A
    // server that fell silent may still make it once it reads the request.
    server_.reset();
    FindAndCancelInBackground(printer_, uuid, created.ending == Ending::Silent, later_);
    return NoAnswer(Outcome::NoAnswer,
                    created.ending == Ending::Answered ? Ending::Unreadable : created.ending);
  }
  job_ = *id;
  return std::nullopt;
}

Submission Handing::SendDocument() {
  ipp_t* request = PrinterRequest(IPP_OP_SEND_DOCUMENT, printer_);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  GoAhead sending = SendOnGoAhead(*server_, request, resource_, pdf_.size(),
                                  [this] { return handover_->BeginSending(); });
  ippDelete(request);
  // A job that is not to get its document is cancelled, so no empty job waits in the queue; a
  // server that has gone silent acts on that when it runs again.
  if (sending.state != GoAheadState::Given) {
    const Ending ending = sending.answer.ending;
    if (ending == Ending::Closed || ending == Ending::Unreadable) return AfterCut(ending, false);
    if (ending == Ending::Answered) return RefusedAndCancelled(sending.answer);
    Cancel(false);
    return NoAnswer(Outcome::NoAnswer, ending);
  }
  RunStepHook(Step::SendingDocument);
  // A server still taking the document is answering: the window is counted from the last piece
  // it took.
  if (WriteDocument(*server_, pdf_, [this] { handover_->Took(); })) return AfterWholeDocument();
  // Part of a document is no document to the server. A server that cut it short may have said why.
  const Ending cut = FailureOf(*server_);
  if (cut == Ending::Silent) {
    Cancel(false);
    return NoAnswer(Outcome::NoAnswer, cut);
  }
  const Answer answer = ReadAnswer(*server_);
  if (answer.ending == Ending::Answered && !answer.Took()) return RefusedAndCancelled(answer);
  return AfterCut(cut, false);
}

// From here the job may be the server's: only its own no, or its word that the job still waits for
// the document, takes it back. Its answer is awaited while the window lasts, counted from the last
// of the document the server took from what the connection held, as a busy server may take a
// while to store what it was sent.
Submission Handing::AfterWholeDocument() {
  Answer answer;
  const bool began = AwaitAnswer(*server_, going_, [this] { handover_->Took(); });
  if (began) {
    server_->SetPatience(std::max(handover_->Left(), Patience()));
    answer = ReadAnswer(*server_);
  }
  if (answer.Took()) return {};
  // Only the server's own answer says no: a bare HTTP status may come from something between the
  // program and the server, which may have the whole document, and is no answer from it.
  if (answer.ending == Ending::Answered && answer.ipp) return RefusedAndCancelled(answer);
  if (!began) {
    // Nothing came, and the connection is open: the server may still be reading the document.
    // Its answer is awaited on it in the background.
    AwaitInBackground(std::move(server_), printer_, job_, pace_, later_);
    return NoAnswer(Outcome::NotKnown, Ending::Silent);
  }
  if (answer.ending == Ending::Silent) {  // an answer begun, and cut off
    server_.reset();
    WatchInBackground(printer_, job_, true, pace_, later_);
    return NoAnswer(Outcome::NotKnown, Ending::Silent);
  }
  return AfterCut(answer.ending == Ending::Answered ? Ending::Unreadable : answer.ending, true);
}

// The exchange was cut once the job was made: whether the job has its document is for the server
// to say, asked on connections of their own while the window leaves time to cancel the job. One
// that has it is the server's; one still waiting for it, or of which the server said nothing true,
// is cancelled, and only once the server has confirmed that may the document be sent again, since
// whatever still carries what was written may yet bring it to the server. Where not all of it was
// written, the server can never have it whole.
Submission Handing::AfterCut(Ending cut, bool whole) {
  server_.reset();
  // Time for a cancel and the question after it.
  const std::chrono::milliseconds toCancel = 2 * Patience();
  const Clock::time_point askUntil = Clock::now() + handover_->Left() - toCancel;
  const Going asking = [this, askUntil] { return going_() && Clock::now() < askUntil; };
  const JobEnd end = SettleAfterCut(printer_, job_, whole, asking, going_, pace_);
  const std::string notTaken = refusal_ + InPlaceOfAnswer(cut) + ".";
  Submission sent;
  switch (end.kind) {
    case JobEnd::Kind::Printed:
      return sent;
    case JobEnd::Kind::HasDocument:
      return NoAnswer(Outcome::HasDocument, cut);
    case JobEnd::Kind::Cancelled:
      if (!whole || !end.unsaid) return Fail(Outcome::Refused, notTaken);
      return Fail(Outcome::Refused, "The printer " + printer_ +
                                        " did not say whether it has the document (" +
                                        InPlaceOfAnswer(cut) + "), so the program cancelled the "
                                        "job.");
    case JobEnd::Kind::LeftInQueue:
      sent = whole ? NoAnswer(Outcome::LeftInQueue, cut) : Fail(Outcome::Refused, notTaken);
      sent.unsaid = end.unsaid;
      sent.leftInQueue = LeftInQueueWords(printer_, job_, end.refusal);
      return sent;
    case JobEnd::Kind::Unconfirmed:
      break;
  }
  // Not confirmed within the window: cancelled again in the background. Where not all of the
  // document was written, it may be sent again at once.
  if (!whole) {
    Cancel(end.unsaid);
    return Fail(Outcome::Refused, notTaken);
  }
  ConfirmCancelInBackground(printer_, job_, end.unsaid, pace_, later_);
  sent = NoAnswer(Outcome::CancelUnconfirmed, cut);
  sent.unsaid = end.unsaid;
  return sent;
}

// What a waiter who gave up once the document had begun to go out (and so told the user that
// whether it prints is not known) hears of what the submission found out.
void TellWaiterWhoGaveUp(const Submission& sent, bool cancelling, const Later& later) {
  if (!later || ProgramEnding()) return;
  switch (sent.outcome) {
    case Outcome::Ok:
    case Outcome::HasDocument:
      return later({Learnt::Kind::HasDocument});
    case Outcome::LeftInQueue:
      return later({Learnt::Kind::LeftInQueue, sent.unsaid, sent.leftInQueue});
    case Outcome::Refused:
      if (!sent.leftInQueue.empty())
        return later({Learnt::Kind::LeftInQueue, false, sent.leftInQueue});
      // A cancel under way tells of itself.
      if (!cancelling) later({Learnt::Kind::Cancelled, false, sent.problem});
      return;
    default:
      return;  // told by what goes on in the background, or nothing of it can print
  }
}

}  // namespace

Submission SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf,
                     const std::shared_ptr<Handover>& handover, Later later) {
  NoBrokenPipeSignal noSignal;
  const Enrolment enrolled;
  Handing handing(printer, title, pdf, handover, later);
  const Submission sent = handing.Run();
  // Finished and given up are judged at once: a waiter whose wait ended as the call finished
  // takes its outcome, else what became of it is told later, never neither.
  if (handover->Finish(sent)) TellWaiterWhoGaveUp(sent, handing.Cancelling(), later);
  return sent;
}

}  // namespace vb::print_server
