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
// Tries in the background come this far apart at first, then twice as far each time, up to the
// longest: a server that is back is found soon, one that stays away is not asked without end.
constexpr std::chrono::milliseconds kFirstPause{250};
constexpr std::chrono::milliseconds kLongestPause{5000};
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
    for (std::chrono::milliseconds pause = kFirstPause; going();
         pause = std::min(2 * pause, kLongestPause)) {
      if (settle(going) || !PauseBeforeTryingAgain(pause, going)) return;
    }
  });
}

// A question's patience: twice the last one's, from the patience up to the longest.
std::chrono::milliseconds Longer(std::chrono::milliseconds patience) {
  return std::min(2 * patience, kLongestAsk * Patience());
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

enum class Tried { Cancelled, NotPossible, Unanswered };

// One try at cancelling the job, on a connection of its own. The request is written whole without
// waiting for the server's go-ahead, so a server that has gone silent still acts on it when it
// runs again.
Tried TryCancel(const std::string& printer, int job, const Going& going,
                std::chrono::milliseconds patience) {
  Connection server(going, patience);
  if (!server.Renew()) return Tried::Unanswered;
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
  if (!written) return Tried::Unanswered;
  const Answer answer = ReadAnswer(server);
  if (answer.Took()) return Tried::Cancelled;
  // Not cancelled: what became of the job instead is for the server to say.
  if (answer.ending == Ending::Answered && answer.ipp &&
      (answer.Status() == IPP_STATUS_ERROR_NOT_FOUND ||
       answer.Status() == IPP_STATUS_ERROR_NOT_POSSIBLE))
    return Tried::NotPossible;
  return Tried::Unanswered;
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
void Tell(const std::function<void()>& learnt) {
  if (learnt && !ProgramEnding()) learnt();
}

}  // namespace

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
                       std::chrono::milliseconds believeWaiting) {
  std::optional<Clock::time_point> waitingSince;
  std::chrono::milliseconds patience = Patience();
  std::chrono::milliseconds pause = kFirstPause;
  while (going()) {
    const JobState state = JobStateOf(printer, job, going, patience);
    if (state == JobState::Unknown) {
      waitingSince.reset();  // a server that did not answer may not have read what it was sent
      patience = Longer(patience);
      pause = std::min(2 * pause, kLongestPause);
    } else if (state != JobState::WaitsForDocument) {
      return state;
    } else {
      const Clock::time_point now = Clock::now();
      if (!waitingSince) waitingSince = now;
      if (now - *waitingSince >= believeWaiting) return state;
      pause = kFirstPause;
    }
    if (!PauseBeforeTryingAgain(pause, going)) break;
  }
  return JobState::Unknown;
}

Cancelling CancelAndConfirm(const std::string& printer, int job, const Going& going) {
  std::chrono::milliseconds patience = Patience();
  std::chrono::milliseconds pause = kFirstPause;
  while (going()) {
    switch (TryCancel(printer, job, going, patience)) {
      case Tried::Cancelled:
        return Cancelling::Cancelled;
      case Tried::NotPossible:
        switch (JobStateOf(printer, job, going, patience)) {
          case JobState::Ended:
            return Cancelling::Cancelled;
          case JobState::Printed:
            return Cancelling::Printed;
          case JobState::HasDocument:
            return Cancelling::HasDocument;
          default:
            break;  // still waiting, or not said: cancelled again
        }
        break;
      case Tried::Unanswered:
        patience = Longer(patience);
        pause = std::min(2 * pause, kLongestPause);
        break;
    }
    if (!PauseBeforeTryingAgain(pause, going)) break;
  }
  return Cancelling::Unconfirmed;
}

void FindAndCancelInBackground(const std::string& printer, const std::string& uuid,
                               bool mayStillMake) {
  auto job = std::make_shared<int>(0);
  KeepTrying([printer, uuid, mayStillMake, job](const Going& going) {
    if (*job == 0) {
      const std::optional<int> found = JobOfUuid(printer, uuid, going);
      if (!found) return false;
      if (*found == 0) return !mayStillMake || ProgramEnding();
      *job = *found;
    }
    return CancelAndConfirm(printer, *job, going) != Cancelling::Unconfirmed;
  });
}

// Asking after a job and cancelling it try again by themselves until `going` says no more, which
// is bounded from now, not from when the thread gets going.
void WatchInBackground(const std::string& printer, int job,
                       std::chrono::milliseconds believeWaiting, std::function<void()> cancelled) {
  InBackground([printer, job, believeWaiting, cancelled, going = InTheBackground()] {
    switch (AskUntilKnown(printer, job, going, believeWaiting)) {
      case JobState::Ended:
        Tell(cancelled);
        return;
      case JobState::WaitsForDocument:
        if (CancelAndConfirm(printer, job, going) == Cancelling::Cancelled) Tell(cancelled);
        return;
      default:
        return;  // it has its document (only the server decides its fate), or the time is up
    }
  });
}

void ConfirmCancelInBackground(const std::string& printer, int job,
                               std::function<void()> cancelled) {
  InBackground([printer, job, cancelled, going = InTheBackground()] {
    if (CancelAndConfirm(printer, job, going) == Cancelling::Cancelled) Tell(cancelled);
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
