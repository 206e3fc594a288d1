#include "platform/data_files/lock_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <system_error>

#include "platform/data_files/scratch_file.h"

namespace vb::io {

namespace {

// A lock file holds the tag, the mark and a line end; its holder's heartbeat then writes a line of
// its own after them, a count that changes at every beat (see Beat).
constexpr std::string_view kLockTag = "~lock~";
constexpr size_t kBeatDigits = 10;
// What a remover renames a lock file to before it looks at it (see the top of lock_file.h).
constexpr std::string_view kAsideMark = ".~aside~";
// The breaking lock of an earlier version of the program.
constexpr std::string_view kBreakSuffix = ".~break~";
// How long a lock file of this system whose process lives stays before it is looked at more
// closely.
constexpr std::chrono::milliseconds kLocalLook{50};
// A lock file is a line or two; anything longer is somebody else's.
constexpr off_t kLongest = 256;
// A lock file moved aside by a taker that finds it is not the one it judged is back within a few
// calls; its holder waits this long for it before counting its lock as lost.
constexpr std::chrono::milliseconds kAsideWait{1000};
// A holder whose heartbeat missed this many beats in a row was held up.
constexpr int kHeldUpBeats = 4;
// A file that has stayed unchanged this long by our own clock (or the stale age, when that is
// shorter) is judged by how long ago the folder's clock says it was written: a live holder would
// have beaten meanwhile, whatever the clocks of the share's computers say.
constexpr auto kShortestWatch = kLockHeartbeat * kHeldUpBeats;
// The turn file's name after the data file's (see the top of lock_file.h).
constexpr std::string_view kTurnTag = "~turn~";
// A moved-aside file lives for a moment; one of another computer this much older than a lock file
// just made was left by a station that died.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

bool gLockFilesRefused = false;
std::atomic<long long> gStaleAgeMs{kStaleLockAge.count()};
std::atomic<std::uint64_t> gLockTries{0};

// Creates `path` exclusively, holding `text`; an invalid Fd (errno says why) when it cannot.
Fd CreateMarked(const std::string& path, const std::string& text) {
  if (gLockFilesRefused) {
    struct stat st {};
    errno = ::lstat(path.c_str(), &st) == 0 ? EEXIST : EACCES;
    return Fd();
  }
  Fd fd(OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW));
  if (!fd.valid()) return fd;
  if (!WriteAtOnce(fd.get(), text)) {
    const int err = errno;
    fd.Reset();
    ::unlink(path.c_str());
    errno = err;
  }
  return fd;
}

// What a lock file's bytes are.
enum class Form {
  Marked,      // the tag and a whole mark (the heartbeat's line after it, whole or cut short)
  Unfinished,  // the beginning of the tag and mark only: its station has not yet written them
  Other,       // not a lock file
};

Form FormOf(std::string_view text, ScratchMark* mark) {
  if (text.size() < kLockTag.size())
    return kLockTag.substr(0, text.size()) == text ? Form::Unfinished : Form::Other;
  if (text.substr(0, kLockTag.size()) != kLockTag) return Form::Other;
  text.remove_prefix(kLockTag.size());
  const auto end = text.find('\n');
  if (end == std::string_view::npos) return Form::Unfinished;
  if (!ParseMark(text.substr(0, end), mark)) return Form::Other;
  // The heartbeat's line: up to its digits and its line end, as far as it got.
  const std::string_view beat = text.substr(end + 1);
  const std::string_view digits = beat.substr(0, std::min(beat.size(), kBeatDigits));
  const bool ok =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      (beat.size() <= kBeatDigits || (beat.size() == kBeatDigits + 1 && beat.back() == '\n'));
  return ok ? Form::Marked : Form::Other;
}

// Whether process `pid` of this system has the file `st` open. True where the system does not let
// us look (another user's process): a live process may hold its lock.
bool HoldsOpen(long pid, const struct stat& st) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno != ENOENT;
  bool holds = false;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat open {};
    if (entry->d_name[0] != '.' && ::fstatat(::dirfd(dir), entry->d_name, &open, 0) == 0 &&
        SameFile(open, st)) {
      holds = true;
      break;
    }
  }
  ::closedir(dir);
  return holds;
}

// What a look at a lock file's name found: its status and bytes where it is a file that can be a
// lock file. Opened rather than stat'ed by name, so that a share shows the file as it is now; a
// symbolic link there is nobody's lock file.
struct Look {
  enum { Missing, Unreadable, NotALockFile, Read } what = Missing;
  struct stat st {};
  std::string text;
};

Look LookAt(const std::string& name) {
  Look look;
  Fd fd(OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.valid()) {
    look.what = errno == ENOENT  ? Look::Missing
                : errno == ELOOP ? Look::NotALockFile
                                 : Look::Unreadable;
  } else if (::fstat(fd.get(), &look.st) != 0) {
    look.what = Look::Unreadable;
  } else if (!S_ISREG(look.st.st_mode) || look.st.st_size > kLongest) {
    look.what = Look::NotALockFile;
  } else {
    look.what = ReadBytes(fd.get(), look.text, look.st.st_size) ? Look::Read : Look::Unreadable;
  }
  return look;
}

// One lock file as this process has watched it: what it is and held, and since when by our clock.
struct Watch {
  struct stat st {};
  std::string text;
  Form form = Form::Other;
  ScratchMark mark;
  Clock::time_point since{};
  bool seen = false;
};

enum class Verdict {
  Gone,       // no lock file at the name (any more)
  Held,       // its holder lives, or may
  Stale,      // its holder is plainly gone: to be taken over
  NotOurs,    // a file of that name that is not a lock file
  OtherName,  // another name of a file (see the top of lock_file.h)
};

// Whether the file `st` at a lock or turn file's name, of the form `form`, is another name of a
// file rather than a lock file (see the top of lock_file.h).
bool IsOtherName(const struct stat& st, Form form, const std::string& dataPath) {
  if (!S_ISREG(st.st_mode) || st.st_nlink < 2) return false;
  if (form != Form::Marked) return true;
  struct stat data {};
  return ::stat(dataPath.c_str(), &data) == 0 && SameFile(data, st);
}

// The folder's own clock (see the top of lock_file.h), read once, the first time it is needed,
// from a file made there for a moment, and followed on our clock from then on.
class FolderClock {
 public:
  // How long ago, by the folder's clock, the file `st` beside `path` was last written; nullopt
  // where no file can be made there.
  std::optional<Clock::duration> AgeOf(const struct stat& st, const std::string& path) {
    if (!tried_) Read(path);
    if (!known_) return std::nullopt;
    const auto folderNow = std::chrono::seconds(at_.tv_sec) + std::chrono::nanoseconds(at_.tv_nsec) +
                           (Clock::now() - ours_);
    const auto written =
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::max(std::chrono::duration_cast<Clock::duration>(folderNow - written),
                    Clock::duration::zero());
  }

 private:
  void Read(const std::string& path);
  bool tried_ = false;
  bool known_ = false;
  timespec at_{};
  Clock::time_point ours_{};
};

// Looks at the lock (or turn) file at `path` of the data file `dataPath` (see the top of
// lock_file.h); `watch` then holds it as judged (for OtherName: its status only).
Verdict Judge(const std::string& path, const std::string& dataPath, Watch& watch,
              FolderClock& clock) {
  Look look = LookAt(path);
  if (look.what == Look::Missing) return Verdict::Gone;
  if (look.what == Look::Unreadable) {
    watch.seen = false;
    return Verdict::Held;
  }
  const struct stat& st = look.st;
  std::string& text = look.text;
  ScratchMark mark;
  const Form form = look.what == Look::Read ? FormOf(text, &mark) : Form::Other;
  if (IsOtherName(st, form, dataPath)) {
    watch = Watch();
    watch.st = st;
    return Verdict::OtherName;
  }
  if (look.what == Look::NotALockFile || form == Form::Other) {
    watch.seen = false;
    return Verdict::NotOurs;
  }
  const auto now = Clock::now();
  // Judged by its bytes as well as by its times: a share may keep times only to a second or two,
  // and the heartbeat changes the bytes at every beat.
  if (!watch.seen || !Unchanged(watch.st, st) || watch.text != text)
    watch = {st, std::move(text), form, mark, now, true};
  if (form == Form::Marked && IsThisSystem(mark)) {
    if (::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH) return Verdict::Stale;
    // Whether it is still that process and still holds the file is looked at more closely once
    // the file has stayed a moment: a holder usually gives its lock back within it.
    if (now - watch.since < kLocalLook) return Verdict::Held;
    return ProcessLives(mark) && HoldsOpen(mark.pid, st) ? Verdict::Held : Verdict::Stale;
  }
  // Unchanged since we first saw it, or, once we have watched it a while, since it was last
  // written by the folder's clock, when that is longer.
  const auto watched = now - watch.since;
  auto unchanged = watched;
  if (watched >= std::min<Clock::duration>(kShortestWatch, StaleLockAge()) &&
      watched < StaleLockAge()) {
    const int err = errno;
    if (const auto age = clock.AgeOf(st, path)) unchanged = std::max(unchanged, *age);
    errno = err;
  }
  return unchanged >= StaleLockAge() ? Verdict::Stale : Verdict::Held;
}

// This process's mark: its start is read from the system once (a forked child is another process).
const ScratchMark& OwnMark() {
  thread_local ScratchMark mark;
  if (mark.pid != ::getpid() || mark.host != ThisHost() || mark.system != ThisSystem())
    mark = MarkOf(::getpid());
  return mark;
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string suffix(6, 'a');
  for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
  return suffix;
}

void FolderClock::Read(const std::string& path) {
  tried_ = true;
  if (gLockFilesRefused) return;
  const std::string name =
      path + std::string(kAsideMark) + MarkText(OwnMark()) + "~" + RandomSuffix();
  Fd fd(OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
  if (!fd.valid()) return;
  // Written and flushed, as a holder's heartbeat is, so that a share gives it its time as it gives
  // theirs.
  struct stat made {};
  known_ = WriteAtOnce(fd.get(), "~") && ::fdatasync(fd.get()) == 0 &&
           ::fstat(fd.get(), &made) == 0;
  ours_ = Clock::now();
  at_ = made.st_mtim;
  fd.Reset();
  ::unlink(name.c_str());
}

enum class Removal { Removed, Kept, Refused };

// Removes the lock file at `path` when `isIt` says the file there is the one meant (see the top of
// lock_file.h): moved aside to a name of our own first, looked at there, removed or put back.
// Refused (errno says why) when the folder does not let us rename in it.
Removal RemoveIfItIs(const std::string& path,
                     const std::function<bool(const struct stat&, const std::string&)>& isIt) {
  const auto isItAt = [&isIt](const std::string& name) {
    const Look look = LookAt(name);
    return look.what == Look::Read && isIt(look.st, look.text);
  };
  // Looked at first, so that a lock file made since the judging (the usual case when two stations
  // meet) is not even moved: its holder would find its lock gone for that moment.
  if (!isItAt(path)) return Removal::Kept;
  Step(FileStep::LockFileMoving);
  const std::string aside =
      path + std::string(kAsideMark) + MarkText(OwnMark()) + "~" + RandomSuffix();
  if (::rename(path.c_str(), aside.c_str()) != 0)
    return FolderRefuses(errno) ? Removal::Refused : Removal::Kept;
  Step(FileStep::LockFileMoved);
  // Only what was moved tells: the name may have changed hands between the look and the rename.
  const bool it = isItAt(aside);
  // Not the one meant: back under its name, unless a new lock file has taken the name meanwhile
  // (its holder will find its lock gone and act on nothing).
  if (!it) (void)::link(aside.c_str(), path.c_str());
  ::unlink(aside.c_str());
  return it ? Removal::Removed : Removal::Kept;
}

// Whether a file moved aside is still the one judged: the same file, unchanged, with the same
// bytes (a rename changes its status time, not its time of last writing).
bool IsJudged(const Watch& judged, const struct stat& st, const std::string& text) {
  return SameFile(judged.st, st) && judged.st.st_size == st.st_size &&
         judged.st.st_mtim.tv_sec == st.st_mtim.tv_sec &&
         judged.st.st_mtim.tv_nsec == st.st_mtim.tv_nsec && judged.text == text;
}

// Removes what takers and breakers of earlier versions left beside the lock file `path` when they
// died at the wrong moment: files moved aside whose process of this system is gone, or another
// computer's a while older than `now` (the lock file just made, by the folder's clock).
void RemoveLeftovers(const std::string& path, const struct stat& now) {
  const std::string base = BaseName(path);
  DIR* dir = ::opendir(FolderOf(path).c_str());
  if (dir == nullptr) return;
  const auto oldEnough = [&](const struct stat& st) {
    return now.st_mtim.tv_sec - st.st_mtim.tv_sec >= std::chrono::seconds(kLeftoverAge).count();
  };
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) continue;
    const std::string_view rest = name.substr(base.size());
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    bool stale = false;
    if (rest == kBreakSuffix) {
      stale = oldEnough(st);
    } else if (rest.substr(0, kAsideMark.size()) == kAsideMark) {
      const std::string_view marked = rest.substr(kAsideMark.size());
      const auto tilde = marked.rfind('~');
      ScratchMark mark;
      if (tilde == std::string_view::npos || marked.size() - tilde != 7 ||
          !ParseMark(marked.substr(0, tilde), &mark))
        continue;
      stale = IsThisSystem(mark) ? !ProcessLives(mark) : oldEnough(st);
    }
    if (stale) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The account that owns the file at `path` (not followed), "" when it cannot be looked at.
std::string OwnerOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? AccountWords(st.st_uid) : std::string();
}

// What the file `st` at the lock or turn file's name `path` is another name of, as a message says
// it: the data file, another file in its folder, or "a file in another folder".
std::string OtherNameOf(const std::string& path, const std::string& dataPath,
                        const struct stat& st) {
  struct stat other {};
  if (::stat(dataPath.c_str(), &other) == 0 && SameFile(other, st)) return BaseName(dataPath);
  std::string found = "a file in another folder";
  DIR* dir = ::opendir(FolderOf(path).c_str());
  if (dir == nullptr) return found;
  const std::string own = BaseName(path);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name == own) continue;
    if (::fstatat(::dirfd(dir), entry->d_name, &other, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(other.st_mode) && SameFile(other, st)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Why a writer could not get past the lock file at `path`, as the problem to show: the file, the
// account that owns it (which nobody can forge, unlike what the file says of its holder) and what
// to do. `stuck`: a stale lock file that the folder does not let this account remove.
std::string InUseWords(const std::string& path, Verdict verdict, const Watch& watch, bool stuck) {
  const std::string name = BaseName(path);
  const std::string owner = OwnerOf(path);
  const std::string ofOwner = owner.empty() ? "" : " (of " + owner + ")";
  const std::string ask = (owner.empty() ? "" : owner + " or ") + "the administrator";
  if (verdict == Verdict::NotOurs) {
    return "the file " + name + ofOwner +
           " beside it has the name of its lock file but is not one; until "
           "that file is moved away, the file cannot be changed";
  }
  std::string words = kInUse;
  if (stuck) {
    return words + ": its lock file " + name + ofOwner +
           " is left over, but the folder lets only its owner remove it; ask " + ask +
           " to remove that file";
  }
  if (verdict != Verdict::Held || !watch.seen) return words;
  words += ": its lock file " + name + ofOwner;
  if (watch.form == Form::Unfinished) {
    words += " is being made";
  } else {
    words += " says it is held by process " + std::to_string(watch.mark.pid) +
             (IsThisSystem(watch.mark) ? " on this computer" : " on the computer " + watch.mark.host);
  }
  return words + "; try again in a moment, and if it stays, ask " + ask +
         " to end that program or remove that file";
}

}  // namespace

std::chrono::milliseconds StaleLockAge() { return std::chrono::milliseconds(gStaleAgeMs.load()); }

std::string LockFilePath(const std::string& dataPath) {
  return dataPath + "." + std::string(kLockTag);
}

void CountLockTry() { ++gLockTries; }

LockFile::LockFile(std::string path, Fd fd, std::string text)
    : path_(std::move(path)),
      fd_(std::move(fd)),
      text_(std::move(text)),
      lastBeat_(Clock::now().time_since_epoch().count()) {}

std::unique_ptr<LockFile> LockFile::Hold(std::string path, Fd fd, std::string text) {
  std::unique_ptr<LockFile> held(new LockFile(std::move(path), std::move(fd), std::move(text)));
  try {
    held->heartbeat_ = std::thread([raw = held.get()] { raw->Beat(); });
  } catch (const std::system_error& e) {
    // Without its heartbeat the lock would look stale to other computers: given back at once.
    const std::string why = "the program could not keep its lock file " + BaseName(held->path_) +
                            " (" + SystemReason(e.code().value()) + ")";
    held.reset();
    SetProblem(why);
    return nullptr;
  }
  return held;
}

void LockFile::Beat() {
  // The count goes after the mark's line, always in the same number of digits, so that a reader
  // sees either the last beat's line or this one's; flushed, so that a share passes it on to the
  // other stations at once rather than when the file is closed.
  const auto at = static_cast<off_t>(text_.size());
  unsigned long beats = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.wait_for(lock, kLockHeartbeat, [this] { return stopping_; })) {
    // How long since the last beat: a process held up (stopped, a machine paused) beats late.
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep gap = now - lastBeat_.exchange(now);
    if (gap > longestGap_.load()) longestGap_ = gap;
    char line[kBeatDigits + 2];
    std::snprintf(line, sizeof line, "%0*lu\n", static_cast<int>(kBeatDigits),
                  ++beats % 10000000000UL);
    if (WriteFully(fd_.get(), line, kBeatDigits + 1, at)) ::fdatasync(fd_.get());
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
    const Look look = LookAt(path_);
    struct stat held {};
    if (::fstat(fd_.get(), &held) != 0) return false;
    if (look.what == Look::Read && SameFile(held, look.st))
      return look.text.compare(0, text_.size(), text_) == 0;
    // Not at its name. Removed (by a taker that judged it stale): lost. Still linked: moved aside
    // by a taker that will put it back once it sees it is not the file it judged.
    if (held.st_nlink == 0 || Clock::now() >= until) return false;
    PauseBeforeRetry(until, backoff);
  }
}

LockFile::~LockFile() {
  if (heartbeat_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    stop_.notify_all();
    heartbeat_.join();
  }
  const int err = errno;
  const std::string problem = Problem();
  struct stat own {};
  if (::fstat(fd_.get(), &own) == 0)
    RemoveIfItIs(path_,
                 [&own](const struct stat& st, const std::string&) { return SameFile(st, own); });
  SetProblem(problem);
  errno = err;
}

namespace {

// Makes the lock file (or turn file) `path` holding `text` and starts holding it: nullptr with
// errno set when it cannot be made, nullptr with `heldNot` set when its heartbeat cannot start.
std::unique_ptr<LockFile> MakeAndHold(const std::string& path, const std::string& text,
                                      bool& heldNot) {
  heldNot = false;
  Fd fd = CreateMarked(path, text);
  if (!fd.valid()) return nullptr;
  struct stat made {};
  const bool stated = ::fstat(fd.get(), &made) == 0;
  std::unique_ptr<LockFile> held = LockFile::Hold(path, std::move(fd), text);
  if (!held) {
    heldNot = true;
    return nullptr;
  }
  if (stated) RemoveLeftovers(path, made);
  return held;
}

std::string OwnText() { return std::string(kLockTag) + MarkText(OwnMark()) + "\n"; }

// Removes `path`, judged OtherName as `judged`, when it is still that file and the file still has
// another name (see RemoveIfItIs): nothing of the file is lost.
Removal RemoveOtherName(const std::string& path, const struct stat& judged) {
  return RemoveIfItIs(path, [&judged](const struct stat& st, const std::string&) {
    return SameFile(judged, st) && st.st_nlink > 1;
  });
}

// Whether the locks of the data file whose lock file is `lockPath` are free: no file at the lock
// file's name, and, where `fcntlFd` is a descriptor of the data file, no fcntl lock of another on
// it.
bool LocksFree(const std::string& lockPath, int fcntlFd) {
  struct stat st {};
  if (::lstat(lockPath.c_str(), &st) == 0 || errno != ENOENT) return false;
  if (fcntlFd < 0) return true;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return ::fcntl(fcntlFd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

}  // namespace

struct Turn::State {
  std::string dataPath;
  std::string path;
  Clock::time_point start;
  std::unique_ptr<LockFile> held;
  Watch watch;
  FolderClock clock;
  // Since when the locks have been seen free while another's turn was there.
  std::optional<Clock::time_point> freeSince;
};

Turn::Turn(const std::string& dataPath)
    : state_(new State{dataPath, dataPath + "." + std::string(kTurnTag), Clock::now(), nullptr, {},
                       {}, std::nullopt}) {}

Turn::~Turn() = default;

bool Turn::MayTry(bool holdsFcntl, int fcntlFd) {
  State& s = *state_;
  const int err = errno;
  // A turn that gave way (see kTurnGiveWay) is claimed again.
  if (s.held && s.held->Removed()) s.held.reset();
  if (s.held) {
    errno = err;
    return true;
  }
  const auto now = Clock::now();
  const bool waitedLong = now - s.start >= kTurnAfter;
  if (waitedLong) {
    bool heldNot = false;
    s.held = MakeAndHold(s.path, OwnText(), heldNot);
    if (s.held) {
      errno = err;
      return true;
    }
  }
  if (holdsFcntl) {
    errno = err;
    return true;
  }
  bool may = true;
  switch (Judge(s.path, s.dataPath, s.watch, s.clock)) {
    case Verdict::Stale:
      // Left by a writer that died waiting, or by another computer: it goes, as a lock file would.
      RemoveIfItIs(s.path, [&s](const struct stat& st, const std::string& t) {
        return IsJudged(s.watch, st, t);
      });
      s.watch.seen = false;
      break;
    case Verdict::OtherName:
      // Orders nobody; removed where the folder lets us, so that a turn can be claimed.
      RemoveOtherName(s.path, s.watch.st);
      break;
    case Verdict::Held:
      // A file there that cannot be read orders nobody.
      if (!s.watch.seen) break;
      if (!LocksFree(LockFilePath(s.dataPath), fcntlFd)) {
        s.freeSince.reset();
        may = false;
      } else if (!s.freeSince) {
        s.freeSince = now;
        may = false;
      } else if (now - *s.freeSince < kTurnGiveWay) {
        may = false;
      } else {
        // Its holder is not taking the free locks: the turn gives way, for every writer.
        const struct stat judged = s.watch.st;
        RemoveIfItIs(s.path, [&judged](const struct stat& st, const std::string&) {
          return SameFile(judged, st);
        });
        s.watch.seen = false;
        s.freeSince.reset();
      }
      break;
    default:  // gone, or a file of that name that is not a turn file: it orders nobody
      break;
  }
  errno = err;
  return may;
}

std::unique_ptr<LockFile> TakeLockFile(const std::string& dataPath, Clock::time_point deadline,
                                       FileStatus& status, WithoutLockFile& without,
                                       Turn* turn, bool holdsFcntl) {
  without = WithoutLockFile::No;
  const std::string path = LockFilePath(dataPath);
  const std::string text = OwnText();
  const auto refuse = [&](int err) {
    const bool refused = FolderRefuses(err);
    if (refused) without = WithoutLockFile::FolderRefuses;
    status =
        Failed(FileStatus::CannotOpen,
               refused ? FolderRefusal(FolderOf(path), "its lock file", err) : SystemReason(err));
    return nullptr;
  };
  Watch watch;
  FolderClock clock;
  bool waited = false;
  // A stale lock file of another account that a sticky folder does not let us move aside.
  bool stuck = false;
  // The lock file was found gone right after it was in the way: tried again at once, once.
  bool again = false;
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    Verdict verdict = Verdict::Held;
    if (turn && !turn->MayTry(holdsFcntl)) {
      // Another writer's turn: its wait counts as the lock's.
      if (!waited) {
        waited = true;
        Step(FileStep::LockFileInUse);
      }
    } else {
      bool heldNot = false;
      CountLockTry();
      if (std::unique_ptr<LockFile> held = MakeAndHold(path, text, heldNot)) {
        status = FileStatus::Ok;
        return held;
      }
      if (heldNot) {
        status = FileStatus::IoError;
        return nullptr;
      }
      if (errno != EEXIST) return refuse(errno);
      verdict = Judge(path, dataPath, watch, clock);
      if (verdict == Verdict::OtherName) {
        const Removal removal = RemoveOtherName(path, watch.st);
        if (removal == Removal::Removed) continue;
        if (removal == Removal::Refused) {
          without = WithoutLockFile::NameTaken;
          status = Failed(FileStatus::CannotOpen,
                          "the file " + BaseName(path) + " beside it is not its lock file but " +
                              "another name of " + OtherNameOf(path, dataPath, watch.st) +
                              ", which the folder does not let the program remove; ask the " +
                              "administrator to remove that name");
          return nullptr;
        }
      } else if (verdict == Verdict::Stale) {
        Step(FileStep::LockFileStale);
        const Removal removal = RemoveIfItIs(path, [&watch](const struct stat& st,
                                                           const std::string& t) {
          return IsJudged(watch, st, t);
        });
        // In a folder with the sticky bit only a file's owner may rename it: the data file stays
        // in use until that account, or the administrator, removes it.
        if (removal == Removal::Refused && errno == EPERM) {
          stuck = true;
        } else {
          if (removal == Removal::Refused) return refuse(errno);
          watch.seen = false;
          if (removal == Removal::Removed) continue;
        }
      } else if (verdict == Verdict::Gone) {
        if (!again && Clock::now() < deadline) {
          again = true;
          continue;
        }
      } else if (!waited) {
        waited = true;
        Step(FileStep::LockFileInUse);
      }
      if (verdict != Verdict::Stale) stuck = false;
    }
    if (Clock::now() >= deadline) {
      status = Failed(FileStatus::Locked, InUseWords(path, verdict, watch, stuck));
      return nullptr;
    }
    again = false;
    PauseBeforeRetry(deadline, gap, kTryGap);
  }
}

}  // namespace vb::io

void vb::SetLockFilesRefusedForTesting(bool refused) { io::gLockFilesRefused = refused; }

void vb::SetStaleLockAgeForTesting(std::optional<std::chrono::milliseconds> age) {
  io::gStaleAgeMs = (age ? *age : io::kStaleLockAge).count();
}

std::uint64_t vb::LockTriesForTesting() { return io::gLockTries; }
