#include "platform/printing/job_cleanup.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vb::print_server {

namespace {

// The print server aborts a job that waits this long for its document by itself (CUPS's
// MultipleOperationTimeout, 900 seconds by default): no need to ask after it any longer.
constexpr std::chrono::minutes kServerAbortsItAfter{15};
// Tries come this far apart at first, then twice as far each time, up to the longest: a server
// that is back is found soon, one that stays away is not asked without end. In step with the
// patience: a quarter of a second and five seconds with the program's own.
std::chrono::milliseconds FirstPause() { return Patience() / 12; }
constexpr int kLongestPause = 20;  // first pauses
// At the program's end there are only a few seconds left: tries come close together.
constexpr std::chrono::milliseconds kPauseAtTheEnd{100};
// A question waits up to this many times the patience at its longest.
constexpr int kLongestAsk = 8;

// The calls under way that may still make or settle a job, and whether the program is ending.
// Never destroyed: a call left to finish on its own may outlive main().
struct Underway {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  bool ending = false;
  Clock::time_point endDeadline;
  int generation = 0;  // a test's abandoning ends the background work of earlier ones
};
Underway& Submissions() {
  static auto* underway = new Underway;
  return *underway;
}

// While background work begun now may go on: for as long as the server keeps a job, until the
// program's end has waited long enough.
Going InTheBackground() {
  Underway& underway = Submissions();
  int generation = 0;
  {
    const std::lock_guard<std::mutex> hold(underway.lock);
    generation = underway.generation;
  }
  const Clock::time_point giveUp = Clock::now() + kServerAbortsItAfter;
  return [giveUp, generation] {
    Underway& underway = Submissions();
    const std::lock_guard<std::mutex> hold(underway.lock);
    const Clock::time_point now = Clock::now();
    return underway.generation == generation && now < giveUp &&
           (!underway.ending || now < underway.endDeadline);
  };
}

// Goes on with `task` on a thread of its own, which the program's end waits for. Always with the
// server the job was made on, whatever the settings say by then (the client library reads them
// for each thread).
void InBackground(std::function<void()> task) {
  auto enrolled = std::make_shared<Enrolment>();
  std::thread([task = std::move(task), enrolled, server = std::string(cupsServer()),
               port = ippPort()] {
    NoBrokenPipeSignal noSignal;
    cupsSetServer(server.c_str());
    ippSetPort(port);
    task();
  }).detach();
}

// A step of settling a job, tried until it says it is done (true); `going` bounds its waits.
using Settle = std::function<bool(const Going& going)>;

void KeepTrying(Settle settle) {
  // Bounded from now, not from when the thread gets going.
  InBackground([settle = std::move(settle), going = InTheBackground()] {
    for (int pauses = 1; going(); pauses = std::min(2 * pauses, kLongestPause)) {
      if (settle(going) || !PauseBeforeTryingAgain(pauses * FirstPause(), going)) return;
    }
  });
}

// What the server says of the job, asked once on a connection of its own.
JobState JobStateOf(const std::string& printer, int job, const Going& going,
                    std::chrono::milliseconds patience) {
  Connection server(going, patience);
  if (!server.get()) return JobState::Unknown;
  ipp_t* request = PrinterRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  static const char* const wanted[] = {"job-id", "job-state", "number-of-documents"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (!answer.Took()) return JobState::Unknown;
  return JobStateIn(answer.ipp.get(), job);
}

struct Tried {
  enum class Kind { Cancelled, NotPossible, Unanswered, Refused } kind = Kind::Unanswered;
  std::string refusal;  // Refused: the server's words
};

// A cancel turned away for good: the server will not let this user cancel the job, or will never
// take the request. An answer that the job is not there, or cannot be cancelled now, is a reason to
// ask about the job; one that says to try later, or comes from something on the way (a bare HTTP
// status other than a refusal of this user), is none.
bool RefusesCancel(const Answer& answer) {
  if (answer.ending != Ending::Answered) return false;
  if (!answer.ipp)
    return answer.http == HTTP_STATUS_UNAUTHORIZED || answer.http == HTTP_STATUS_FORBIDDEN;
  return answer.Status() >= IPP_STATUS_ERROR_BAD_REQUEST &&
         answer.Status() <= IPP_STATUS_ERROR_NOT_AUTHORIZED;
}

// One try at cancelling the job, on a connection of its own. The request is written whole without
// waiting for the server's go-ahead, so a server that has gone silent still acts on it when it
// runs again.
Tried TryCancel(const std::string& printer, int job, const Going& going,
                std::chrono::milliseconds patience) {
  Connection server(going, patience);
  if (!server.Renew()) return {};
  ipp_t* request = PrinterRequest(IPP_OP_CANCEL_JOB, printer);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  bool written = false;
  {
    const Bound bound(server, server.patience());
    http_t* http = server.get();
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    written = httpPost(http, "/jobs/") == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; written && state != IPP_STATE_DATA;) {
      state = ippWrite(http, request);
      written = state != IPP_STATE_ERROR;
    }
    written = written && httpFlushWrite(http) >= 0;
  }
  ippDelete(request);
  if (!written) return {};
  const Answer answer = ReadAnswer(server);
  if (answer.Took()) return {Tried::Kind::Cancelled, {}};
  if (RefusesCancel(answer)) return {Tried::Kind::Refused, Words(answer)};
  // Not cancelled: what became of the job instead is for the server to say.
  if (answer.ending == Ending::Answered && answer.ipp &&
      (answer.Status() == IPP_STATUS_ERROR_NOT_FOUND ||
       answer.Status() == IPP_STATUS_ERROR_NOT_POSSIBLE ||
       answer.Status() == IPP_STATUS_ERROR_GONE))
    return {Tried::Kind::NotPossible, {}};
  return {};
}

// The job of `uuid` among the printer's unfinished jobs of this user: its number, 0 when there is
// none; nullopt when the server gave no answer that says.
std::optional<int> JobOfUuid(const std::string& printer, const std::string& uuid,
                             const Going& going) {
  Connection server(going);
  if (!server.get()) return std::nullopt;
  ipp_t* request = PrinterRequest(IPP_OP_GET_JOBS, printer);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  static const char* const wanted[] = {"job-id", "job-uuid"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (!answer.Took()) return std::nullopt;
  return JobOfUuidIn(answer.ipp.get(), uuid);
}

// What the program learnt of a job, for whoever waits to hear it; at the program's end nobody does.
void Tell(const Later& later, const Learnt& learnt) {
  if (later && !ProgramEnding()) later(learnt);
}

// How a job the program settled ended, for whoever waits to hear it; nothing where nothing is
// settled.
void TellEnd(const Later& later, const JobEnd& end, const std::string& printer, int job) {
  switch (end.kind) {
    case JobEnd::Kind::Printed:
      return Tell(later, {Learnt::Kind::Printed});
    case JobEnd::Kind::HasDocument:
      return Tell(later, {Learnt::Kind::HasDocument});
    case JobEnd::Kind::Cancelled:
      return Tell(later, {Learnt::Kind::Cancelled, end.unsaid});
    case JobEnd::Kind::LeftInQueue:
      return Tell(later, {Learnt::Kind::LeftInQueue, end.unsaid,
                          LeftInQueueWords(printer, job, end.refusal)});
    case JobEnd::Kind::Unconfirmed:
      return;
  }
}

// A job's fate asked after for as long as a submission's window lasts, then settled.
JobEnd SettleWithinAWindow(const std::string& printer, int job, bool whole, const Going& going,
                           Pace& pace) {
  const Clock::time_point until = Clock::now() + WaitWindow();
  const Going asking = [&going, until] { return going() && Clock::now() < until; };
  return SettleAfterCut(printer, job, whole, asking, going, pace);
}

}  // namespace

std::string LeftInQueueWords(const std::string& printer, int job, const std::string& refusal) {
  return "The printer " + printer + " did not take the program's cancellation of its job " +
         std::to_string(job) + ", which is left in its queue. The print server said: " + refusal;
}

Pace::Pace() = default;

std::chrono::milliseconds Pace::patience() const { return times_ * Patience(); }

void Pace::Unanswered() {
  times_ = std::min(2 * times_, kLongestAsk);
  pauses_ = std::min(2 * pauses_, kLongestPause);
}

std::chrono::milliseconds Pace::pause() const { return pauses_ * FirstPause(); }

void Pace::Answered() { pauses_ = 1; }

Enrolment::Enrolment() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  ++underway.count;
}

Enrolment::~Enrolment() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  --underway.count;
  underway.changed.notify_all();
}

bool ProgramEnding() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  return underway.ending;
}

bool PauseBeforeTryingAgain(std::chrono::milliseconds pause, const Going& going) {
  // Looked at again every so often: what `going` says may change without a word to the pause.
  constexpr std::chrono::milliseconds kLookAgain{100};
  Clock::time_point until = Clock::now() + pause;
  Underway& underway = Submissions();
  while (going()) {
    const Clock::time_point now = Clock::now();
    std::unique_lock<std::mutex> hold(underway.lock);
    if (underway.ending) until = std::min(until, now + kPauseAtTheEnd);
    if (now >= until) return true;
    const bool ending = underway.ending;
    underway.changed.wait_for(hold, std::min<Clock::duration>(until - now, kLookAgain),
                              [&] { return underway.ending != ending; });
  }
  return false;
}

JobState AskUntilKnown(const std::string& printer, int job, const Going& going,
                       std::chrono::milliseconds believeWaiting, Pace& pace) {
  std::optional<Clock::time_point> waitingSince;
  while (going()) {
    const JobState state = JobStateOf(printer, job, going, pace.patience());
    if (state == JobState::Unknown) {
      pace.Unanswered();
    } else if (state != JobState::WaitsForDocument) {
      return state;
    } else {
      const Clock::time_point now = Clock::now();
      if (!waitingSince) waitingSince = now;
      if (now - *waitingSince >= believeWaiting) return state;
      pace.Answered();
    }
    if (!PauseBeforeTryingAgain(pace.pause(), going)) break;
  }
  return JobState::Unknown;
}

JobEnd CancelAndConfirm(const std::string& printer, int job, const Going& going, Pace& pace) {
  using Kind = JobEnd::Kind;
  while (going()) {
    const Tried tried = TryCancel(printer, job, going, pace.patience());
    if (tried.kind == Tried::Kind::Cancelled) return {Kind::Cancelled};
    if (tried.kind == Tried::Kind::Refused) return {Kind::LeftInQueue, tried.refusal};
    // Not cancelled, or not said: the cancel may have done its work, or come too late for it.
    switch (JobStateOf(printer, job, going, pace.patience())) {
      case JobState::Ended:
        return {Kind::Cancelled};
      case JobState::Printed:
        return {Kind::Printed};
      case JobState::HasDocument:
        // A cancel still on its way may yet end it: only the server's word that it cannot be
        // cancelled leaves it to print.
        if (tried.kind == Tried::Kind::NotPossible) return {Kind::HasDocument};
        break;
      default:
        break;  // still waiting, or not said: cancelled again
    }
    if (tried.kind == Tried::Kind::Unanswered)
      pace.Unanswered();
    else
      pace.Answered();
    if (!PauseBeforeTryingAgain(pace.pause(), going)) break;
  }
  return {Kind::Unconfirmed};
}

JobEnd SettleAfterCut(const std::string& printer, int job, bool whole, const Going& asking,
                      const Going& going, Pace& pace) {
  const std::chrono::milliseconds believeWaiting =
      whole ? Patience() : std::chrono::milliseconds(0);
  const JobState state = AskUntilKnown(printer, job, asking, believeWaiting, pace);
  switch (state) {
    case JobState::Printed:
      return {JobEnd::Kind::Printed};
    case JobState::HasDocument:
      return {JobEnd::Kind::HasDocument};
    case JobState::Ended:
      return {JobEnd::Kind::Cancelled};
    default:
      break;
  }
  // Waiting for its document, or nothing true said of it while the asking lasted: a job left so
  // would wait in the queue, and it is cancelled as the server confirms.
  JobEnd end = CancelAndConfirm(printer, job, going, pace);
  end.unsaid = state == JobState::Unknown;
  return end;
}

void FindAndCancelInBackground(const std::string& printer, const std::string& uuid,
                               bool mayStillMake, Later later) {
  auto job = std::make_shared<int>(0);
  KeepTrying([printer, uuid, mayStillMake, job, later](const Going& going) {
    if (*job == 0) {
      const std::optional<int> found = JobOfUuid(printer, uuid, going);
      if (!found) return false;
      if (*found == 0) return !mayStillMake || ProgramEnding();
      *job = *found;
    }
    Pace pace;
    const JobEnd end = CancelAndConfirm(printer, *job, going, pace);
    // Nobody was told of this job but where the server keeps it against the program's cancel.
    if (end.kind == JobEnd::Kind::LeftInQueue) TellEnd(later, end, printer, *job);
    return end.kind != JobEnd::Kind::Unconfirmed;
  });
}

// Asking after a job and cancelling it try again by themselves until `going` says no more, which
// is bounded from now, not from when the thread gets going.
void WatchInBackground(const std::string& printer, int job, bool whole, Pace pace, Later later) {
  InBackground([printer, job, whole, pace, later, going = InTheBackground()]() mutable {
    TellEnd(later, SettleWithinAWindow(printer, job, whole, going, pace), printer, job);
  });
}

void ConfirmCancelInBackground(const std::string& printer, int job, bool unsaid, Pace pace,
                               Later later) {
  InBackground([printer, job, unsaid, pace, later, going = InTheBackground()]() mutable {
    JobEnd end = CancelAndConfirm(printer, job, going, pace);
    end.unsaid = unsaid;
    TellEnd(later, end, printer, job);
  });
}

void AwaitInBackground(std::unique_ptr<Connection> server, const std::string& printer, int job,
                       Pace pace, Later later) {
  std::shared_ptr<Connection> held = std::move(server);
  InBackground([held, printer, job, pace, later, going = InTheBackground()]() mutable {
    // Nobody hears the answer once the program ends, and the end does not wait for it.
    const Going awaiting = [going] { return going() && !ProgramEnding(); };
    held->SetGoing(awaiting);
    Answer answer;
    if (AwaitAnswer(*held, awaiting, nullptr)) {
      held->SetPatience(pace.patience());
      answer = ReadAnswer(*held);
    }
    if (answer.Took()) return Tell(later, {Learnt::Kind::HasDocument});
    if (!awaiting()) return;
    held.reset();
    if (answer.ending == Ending::Answered && answer.ipp) {  // its own no: it never has it
      const JobEnd end = CancelAndConfirm(printer, job, going, pace);
      if (end.kind != JobEnd::Kind::Cancelled) return TellEnd(later, end, printer, job);
      return Tell(later, {Learnt::Kind::Cancelled, false,
                          "The printer " + printer + " did not take the document: " +
                              Words(answer)});
    }
    // Cut, or an answer that says nothing: the server is asked what became of the job.
    TellEnd(later, SettleWithinAWindow(printer, job, true, going, pace), printer, job);
  });
}

// Long enough for a job to be looked up and cancelled on a server that answers.
std::chrono::milliseconds EndWait() { return 2 * Patience() + std::chrono::seconds(1); }

bool EndSubmissions() {
  Underway& underway = Submissions();
  std::unique_lock<std::mutex> hold(underway.lock);
  if (!underway.ending) {
    underway.ending = true;
    underway.endDeadline = Clock::now() + EndWait();
    underway.changed.notify_all();
  }
  return underway.changed.wait_until(hold, underway.endDeadline,
                                     [&] { return underway.count == 0; });
}

int SubmissionsUnderwayForTesting() {
  Underway& underway = Submissions();
  const std::lock_guard<std::mutex> hold(underway.lock);
  return underway.count;
}

bool AbandonForTesting(std::chrono::milliseconds patience) {
  Underway& underway = Submissions();
  std::unique_lock<std::mutex> hold(underway.lock);
  ++underway.generation;
  underway.changed.notify_all();
  return underway.changed.wait_for(hold, patience, [&] { return underway.count == 0; });
}

}  // namespace vb::print_server
