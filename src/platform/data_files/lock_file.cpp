// Holding a lock file, and taking one (see the top of lock_file.h).
#include "platform/data_files/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/data_files/lock_judge.h"
#include "platform/data_files/lock_removal.h"

namespace vb::io {

using namespace locks;

namespace {

// A lock file moved aside by a taker that finds it is not the one it judged is back within a few
// calls; its holder waits this long for it before counting its lock as lost.
constexpr std::chrono::milliseconds kAsideWait{1000};
// A holder whose heartbeat missed this many beats in a row was held up.
constexpr int kHeldUpBeats = 4;

bool gLockFilesRefused = false;
std::atomic<long long> gStaleAgeMs{kStaleLockAge.count()};
std::atomic<std::uint64_t> gLockTries{0};
std::atomic<std::uint64_t> gTurnWaits{0};

// The file `name` in `folder` (not followed) with its owner, for a problem's facts: `ownerKnown`
// false when it cannot be looked at.
FileProblem ProblemAbout(FileCause cause, int folder, const std::string& name) {
  FileProblem problem;
  problem.cause = cause;
  problem.at = name;
  struct stat st {};
  problem.ownerKnown = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  problem.owner = st.st_uid;
  return problem;
}

// What the file `st` at the lock or turn file's name `name` is another name of: the data file,
// another file in its folder, or "" for a file in another folder.
std::string OtherNameOf(const std::string& name, const DataFileAt& data, const struct stat& st) {
  struct stat other {};
  if (::fstatat(data.folder, data.name.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(other, st))
    return data.name;
  for (const std::string& entry : NamesIn(data.folder, data.names)) {
    if (entry != name &&
        ::fstatat(data.folder, entry.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(other.st_mode) && SameFile(other, st))
      return entry;
  }
  return "";  // a file in another folder
}

// Why a writer could not get past the lock file `name` in `folder`: the file, the account that
// owns it (which nobody can forge, unlike what the file says of its holder) and what it says.
FileProblem InUseProblem(int folder, const std::string& name, Verdict verdict,
                         const Watch& watch) {
  if (verdict != Verdict::Held || !watch.seen) return FileProblem(FileCause::InUse);
  FileProblem problem = ProblemAbout(FileCause::InUseByLockFile, folder, name);
  problem.beingMade = watch.form == Form::Unfinished;
  problem.pid = watch.mark.pid;
  problem.host = watch.mark.host;
  problem.thisComputer = IsThisSystem(watch.mark);
  return problem;
}

// Why a change cannot be made while the file `name` in `folder`, judged `verdict`, has the lock
// file's name and stays there: what it is, whose, and who can remove it.
FileProblem NameTakenProblem(int folder, const std::string& name, Verdict verdict,
                             const DataFileAt& data, const struct stat& st) {
  if (verdict == Verdict::OtherName) {
    FileProblem problem{FileCause::OtherNameInTheWay};
    problem.at = name;
    problem.other = OtherNameOf(name, data, st);
    return problem;
  }
  FileProblem problem = ProblemAbout(FileCause::LockFileInTheWay, folder, name);
  problem.inTheWay = verdict == Verdict::Stale        ? InTheWay::LeftOver
                     : verdict == Verdict::Unreadable ? InTheWay::Unreadable
                                                      : InTheWay::NotALockFile;
  return problem;
}


// One writer's taking of the lock file of `data` (TakeLockFile), try by try.
class Taking {
 public:
  enum class Next { Done, Again, Pause, Met };

  Taking(const DataFileAt& data, Clock::time_point deadline, FileOutcome& outcome,
         WithoutLockFile& without, Watch& watch, MarkedFile& made)
      : data_(data), deadline_(deadline), outcome_(outcome), without_(without), watch_(watch),
        made_(made), name_(LockFileName(data.name)), path_(NameBeside(data.path, kLockTag)) {}

  // One try: Done (the result is taken: the lock file held, or why not), Again (at once), Pause
  // (after a pause), or Met another's file at the name, judged `verdict`.
  Next Try(Verdict& verdict) {
    bool heldNot = false;
    CountLockTry();
    held_ = PlaceAndHold(made_, data_.folder, name_, path_, heldNot);
    if (held_) {
      outcome_ = {};
      return Next::Done;
    }
    if (heldNot) {
      outcome_ = {FileStatus::IoError, LastFileProblem()};
      return Next::Done;
    }
    if (errno != EEXIST && !(MayPass(errno) && Clock::now() < deadline_)) return Refuse(errno);
    if (errno != EEXIST) return Next::Pause;
    verdict = Judge(data_.folder, name_, data_, watch_);
    switch (verdict) {
      case Verdict::OtherName:
        return OtherName();
      case Verdict::Stale:
        return Stale();
      case Verdict::NotOurs:
      case Verdict::Unreadable:
        return PassBy(verdict);
      default:
        return Next::Met;
    }
  }

  std::unique_ptr<LockFile> Result() { return std::move(held_); }

  // Given up at the deadline, `verdict` the last judging of what has the name.
  std::unique_ptr<LockFile> InUse(Verdict verdict) {
    outcome_ = Failed(FileStatus::Locked, InUseProblem(data_.folder, name_, verdict, watch_));
    return nullptr;
  }

 private:
  // Another name of a file: the name goes where the folder lets us; else it is passed by.
  Next OtherName() {
    const Removal removal = RemoveOtherName(data_.folder, name_, watch_.st);
    if (removal == Removal::Removed) return Next::Again;
    if (removal == Removal::Refused) return PassBy(Verdict::OtherName);
    return Next::Met;
  }

  // Judged stale: taken over, unless the folder does not let us remove it.
  Next Stale() {
    Step(FileStep::LockFileStale);
    const Removal removal =
        RemoveIfItIs(data_.folder, name_, [this](const struct stat& st, const std::string& t) {
          return IsJudged(watch_, st, t);
        });
    // In a folder with the sticky bit only a file's owner may rename it.
    if (removal == Removal::Refused && errno == EPERM) return PassBy(Verdict::Stale);
    if (removal == Removal::Refused) return Refuse(errno);
    watch_.seen = false;
    return removal == Removal::Removed ? Next::Again : Next::Met;
  }

  // The folder does not let this program make its lock file, or another reason the system gives.
  Next Refuse(int err) {
    const bool refused = FolderRefuses(err);
    if (refused) without_ = WithoutLockFile::FolderRefuses;
    FileProblem problem{refused ? FileCause::FolderRefusesLockFile : FileCause::System};
    problem.err = err;
    if (refused) problem.at = FolderOf(path_);
    outcome_ = Failed(FileStatus::CannotOpen, std::move(problem));
    return Next::Done;
  }

  // A file that is no live lock and stays at the name: passed by (see the top of lock_file.h).
  Next PassBy(Verdict verdict) {
    without_ = WithoutLockFile::NameTaken;
    outcome_ = Failed(FileStatus::CannotOpen,
                      NameTakenProblem(data_.folder, name_, verdict, data_, watch_.st));
    return Next::Done;
  }

  const DataFileAt& data_;
  const Clock::time_point deadline_;
  FileOutcome& outcome_;
  WithoutLockFile& without_;
  Watch& watch_;
  MarkedFile& made_;
  const std::string name_;
  const std::string path_;
  std::unique_ptr<LockFile> held_;
};

}  // namespace

std::chrono::milliseconds StaleLockAge() { return std::chrono::milliseconds(gStaleAgeMs.load()); }

std::string LockFileName(const std::string& dataName) { return NameBeside(dataName, kLockTag); }

void CountLockTry() { ++gLockTries; }

namespace locks {

bool LockFilesRefused() { return gLockFilesRefused; }

void CountTurnWait() { ++gTurnWaits; }

}  // namespace locks

LockFile::LockFile(Fd folder, std::string name, std::string path, Fd fd, std::string text)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      path_(std::move(path)),
      fd_(std::move(fd)),
      text_(std::move(text)),
      lastBeat_(Clock::now().time_since_epoch().count()) {}

std::unique_ptr<LockFile> LockFile::Hold(int folder, std::string name, std::string path, Fd fd,
                                         std::string text) {
  const auto keptNot = [shown = BaseName(path)](int err) {
    FileProblem problem{FileCause::LockFileNotKept};
    problem.at = shown;
    problem.err = err;
    return problem;
  };
  // A folder of its own, for giving the file back whatever becomes of the caller's.
  Fd own(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!own.valid()) {
    const FileProblem why = keptNot(errno);
    fd.Reset();
    ::unlinkat(folder, name.c_str(), 0);
    SetProblem(why);
    return nullptr;
  }
  std::unique_ptr<LockFile> held(new LockFile(std::move(own), std::move(name), std::move(path),
                                              std::move(fd), std::move(text)));
  try {
    held->heartbeat_ = std::thread([raw = held.get()] { raw->Beat(); });
    held->flusher_ = std::thread([raw = held.get()] { raw->Flush(); });
  } catch (const std::system_error& e) {
    // Without its heartbeat the lock would look stale to other computers: given back at once.
    const FileProblem why = keptNot(e.code().value());
    held.reset();
    SetProblem(why);
    return nullptr;
  }
  return held;
}

void LockFile::Beat() {
  // The count goes after the mark's line, always in the same number of digits, so that a reader
  // sees either the last beat's line or this one's. Written at every beat whatever the disk is
  // doing: the flush to the server is another thread's (Flush), so that a slow flush, of this file
  // or of the data file, never keeps the count from changing.
  const auto at = static_cast<off_t>(text_.size());
  unsigned long beats = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, kLockHeartbeat, [this] { return stopping_; })) {
    // How long since the last beat: a process held up (stopped, a machine paused) beats late.
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep gap = now - lastBeat_.exchange(now);
    if (gap > longestGap_.load()) longestGap_ = gap;
    char line[kBeatDigits + 2];
    std::snprintf(line, sizeof line, "%0*lu\n", static_cast<int>(kBeatDigits),
                  ++beats % 10000000000UL);
    lock.unlock();
    const bool wrote = WriteFully(fd_.get(), line, kBeatDigits + 1, at);
    if (wrote) DateAsTested(fd_.get());
    lock.lock();
    if (wrote) {
      written_ = true;
      wake_.notify_all();
    }
  }
}

void LockFile::Flush() {
  // Flushed so that a share passes each count on to the other stations at once rather than when
  // the file is closed; the beats written meanwhile go with the next flush.
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || written_; });
    if (stopping_) return;
    written_ = false;
    lock.unlock();
    FlushData(fd_.get());
    lock.lock();
  }
}

bool LockFile::WasHeldUp() const {
  const Clock::rep now = Clock::now().time_since_epoch().count();
  const Clock::rep gap = std::max(longestGap_.load(), now - lastBeat_.load());
  return Clock::duration(gap) > kLockHeartbeat * kHeldUpBeats;
}

bool LockFile::Removed() const {
  struct stat held {};
  return ::fstat(fd_.get(), &held) == 0 && held.st_nlink == 0;
}

bool LockFile::StillOurs() const {
  const auto until = Clock::now() + kAsideWait;
  auto backoff = std::chrono::milliseconds(1);
  for (;;) {
    const Look look = LookAt(folder_.get(), name_);
    struct stat held {};
    if (::fstat(fd_.get(), &held) != 0) return false;
    if (look.what == Look::Read && SameFile(held, look.st))
      return look.text.compare(0, text_.size(), text_) == 0;
    // Not at its name. Removed (by a taker that judged it stale): lost. Still linked: moved aside
    // by a taker that will put it back once it sees it is not the file it judged.
    if (held.st_nlink == 0 || Clock::now() >= until) return false;
    PauseBeforeRetry(until, backoff, kTryGap);
  }
}

LockFile::~LockFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (heartbeat_.joinable()) heartbeat_.join();
  if (flusher_.joinable()) flusher_.join();
  const int err = errno;
  const FileProblem problem = LastFileProblem();
  struct stat own {};
  if (::fstat(fd_.get(), &own) == 0)
    RemoveIfItIs(folder_.get(), name_,
                 [&own](const struct stat& st, const std::string&) { return SameFile(st, own); });
  SetProblem(problem);
  errno = err;
}

std::unique_ptr<LockFile> PlaceAndHold(MarkedFile& made, int folder, const std::string& name,
                                       const std::string& path, bool& heldNot) {
  heldNot = false;
  Fd fd = made.Place();
  if (!fd.valid()) return nullptr;
  std::unique_ptr<LockFile> held = LockFile::Hold(folder, name, path, std::move(fd), made.Text());
  if (!held) heldNot = true;
  return held;
}

std::unique_ptr<LockFile> TakeLockFile(const DataFileAt& data, Clock::time_point deadline,
                                       FileOutcome& outcome, WithoutLockFile& without, Turn* turn,
                                       bool holdsFcntl, MarkedFile* prepared) {
  without = WithoutLockFile::No;
  MarkedFile ownMade(data.folder, LockFileName(data.name), OwnText(), data.names);
  Watch own;
  Taking taking(data, deadline, outcome, without, turn ? turn->LockWatch() : own,
                prepared ? *prepared : ownMade);
  bool waited = false;
  const auto inUse = [&waited] {
    if (!waited) Step(FileStep::LockFileInUse);
    waited = true;
  };
  // The lock file was found gone right after it was in the way: tried again at once, once.
  bool again = false;
  constexpr int kMostAtOnce = 8;
  int atOnce = 0;
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    Verdict verdict = Verdict::Held;
    if (turn && !turn->MayTry(data.folder, holdsFcntl)) {
      inUse();  // another writer's turn: its wait counts as the lock's
    } else {
      switch (taking.Try(verdict)) {
        case Taking::Next::Done:
          return taking.Result();
        case Taking::Next::Again:
          // At once, a few times: another account may put a file there again and again, and
          // then the pause and the deadline below hold.
          if (++atOnce <= kMostAtOnce) continue;
          break;
        case Taking::Next::Pause:
          PauseBeforeRetry(deadline, gap, kTryGap);
          continue;
        case Taking::Next::Met:
          break;
      }
      if (verdict == Verdict::Gone && !again && Clock::now() < deadline) {
        again = true;
        continue;
      }
      if (verdict == Verdict::Held) inUse();
    }
    if (Clock::now() >= deadline) return taking.InUse(verdict);
    again = false;
    atOnce = 0;
    PauseBeforeRetry(deadline, gap, kTryGap);
  }
}

}  // namespace vb::io

void vb::SetLockFilesRefusedForTesting(bool refused) { io::gLockFilesRefused = refused; }

void vb::SetStaleLockAgeForTesting(std::optional<std::chrono::milliseconds> age) {
  io::gStaleAgeMs = (age ? *age : io::kStaleLockAge).count();
}

std::uint64_t vb::LockTriesForTesting() { return io::gLockTries; }

std::uint64_t vb::TurnWaitsForTesting() { return io::gTurnWaits; }
