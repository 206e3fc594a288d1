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
#include <mutex>
#include <optional>
#include <random>
#include <vector>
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
// The name of its own that a lock or turn file is made under, whole, before it is linked into
// place (see the top of lock_file.h).
constexpr std::string_view kMadeMark = ".~made~";
// The breaking lock of an earlier version of the program.
constexpr std::string_view kBreakSuffix = ".~break~";
// How long a lock file of this system whose process lives stays before it is looked at more
// closely.
constexpr std::chrono::milliseconds kLocalLook{50};
// How often a waiter looks again whether the process of a lock file of this system still holds
// it, while the file and its mark stay the same: each look reads the system's process tables.
constexpr std::chrono::milliseconds kLocalRecheck{1000};
// A lock file is a line or two; anything longer is somebody else's.
constexpr off_t kLongest = 256;
// A lock file moved aside by a taker that finds it is not the one it judged is back within a few
// calls; its holder waits this long for it before counting its lock as lost.
constexpr std::chrono::milliseconds kAsideWait{1000};
// A holder whose heartbeat missed this many beats in a row was held up.
constexpr int kHeldUpBeats = 4;
// The turn file's name after the data file's (see the top of lock_file.h).
constexpr std::string_view kTurnTag = "~turn~";
// A moved-aside file lives for a moment; one of another computer this much older than a lock file
// just made was left by a station that died.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

// The name of a lock or turn file (`tag`) beside the data file `data` (a name or a path).
std::string NameBeside(const std::string& data, std::string_view tag) {
  return data + "." + std::string(tag);
}

bool gLockFilesRefused = false;
std::atomic<long long> gStaleAgeMs{kStaleLockAge.count()};
std::atomic<std::uint64_t> gLockTries{0};
std::atomic<std::uint64_t> gTurnWaits{0};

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

Look LookAt(int folder, const std::string& name) {
  Look look;
  Fd fd(OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0, folder));
  if (!fd.valid()) {
    look.what = errno == ENOENT  ? Look::Missing
                : errno == ELOOP ? Look::NotALockFile
                                 : Look::Unreadable;
    if (look.what == Look::Unreadable)
      (void)::fstatat(folder, name.c_str(), &look.st, AT_SYMLINK_NOFOLLOW);
  } else if (::fstat(fd.get(), &look.st) != 0) {
    look.what = Look::Unreadable;
  } else if (!S_ISREG(look.st.st_mode) || look.st.st_size > kLongest) {
    look.what = Look::NotALockFile;
  } else {
    look.what = ReadBytes(fd.get(), look.text, look.st.st_size) ? Look::Read : Look::Unreadable;
  }
  return look;
}

enum class Verdict {
  Gone,        // no lock file at the name (any more)
  Held,        // its holder lives, or may
  Stale,       // its holder is plainly gone: to be taken over
  NotOurs,     // a file of that name that is not a lock file
  OtherName,   // another name of a file (see the top of lock_file.h)
  Unreadable,  // a file of that name that this account cannot read: no lock file of ours
};

// One lock file as this process has watched it: what it is and held, and since when by our clock.
struct Watch {
  struct stat st {};
  std::string text;
  Form form = Form::Other;
  ScratchMark mark;
  Clock::time_point since{};
  bool seen = false;
  // A file that could not be read, since when.
  std::optional<Clock::time_point> unreadableSince;
  // The last look at the process of a mark of this system that found it holding the file: the
  // file and mark looked at, and when.
  struct stat localSt {};
  std::string localMark;
  Clock::time_point localAt{};
};

// Whether the file `st` at a lock or turn file's name, of the form `form`, is another name of a
// file rather than a lock file (see the top of lock_file.h).
bool IsOtherName(const struct stat& st, Form form, const DataFileAt& data) {
  if (!S_ISREG(st.st_mode) || st.st_nlink < 2) return false;
  if (form != Form::Marked) return true;
  struct stat file {};
  return ::fstatat(data.folder, data.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(file, st);
}

// Whether process `mark` of this system holds the lock file `st`. Once found holding it, looked at
// again only once a while has passed, as long as the file and its mark stay the same (a holder's
// heartbeat changes the file's bytes, not the file): a holder that gave it back is found out a
// little later, never a live one too early, as only a holding process is remembered.
Verdict JudgeLocal(const ScratchMark& mark, const struct stat& st, Watch& watch,
                   Clock::time_point now) {
  if (::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH) return Verdict::Stale;
  // Whether it is still that process and still holds the file is looked at more closely once
  // the file has stayed a moment: a holder usually gives its lock back within it.
  if (now - watch.since < kLocalLook) return Verdict::Held;
  const std::string text = MarkText(mark);
  if (watch.localMark == text && SameFile(watch.localSt, st) && now - watch.localAt < kLocalRecheck)
    return Verdict::Held;
  if (!ProcessLives(mark) || !HoldsOpen(mark.pid, st)) {
    watch.localMark.clear();
    return Verdict::Stale;
  }
  watch.localMark = text;
  watch.localSt = st;
  watch.localAt = now;
  return Verdict::Held;
}

// Lock and turn files this process has judged dead by watching them for the stale age: one that
// stays at its name (the folder does not let this account remove it) is not watched again while
// it stays as it was (the same file, size, times and bytes), so that it costs the stale age once in
// a run, not once in every store.
struct DeadFile {
  struct stat folder {};
  std::string name;
  Look look;
  Verdict verdict;
};
std::mutex gDeadMutex;
std::vector<DeadFile> gDead;
constexpr size_t kMostDead = 16;  // a few files of a few data files

bool SameLook(const Look& a, const Look& b) {
  return a.what == b.what && Unchanged(a.st, b.st) && a.text == b.text;
}

void RememberDead(int folder, const std::string& name, const Look& look, Verdict verdict) {
  DeadFile dead{{}, name, look, verdict};
  if (::fstat(folder, &dead.folder) != 0) return;
  std::lock_guard<std::mutex> lock(gDeadMutex);
  std::erase_if(gDead, [&](const DeadFile& d) {
    return d.name == name && SameFile(d.folder, dead.folder);
  });
  if (gDead.size() >= kMostDead) gDead.erase(gDead.begin());
  gDead.push_back(std::move(dead));
}

// The verdict on the file `look` found at `name` in `folder` when it is one judged dead before and
// unchanged since; `watch` then holds it as judged then.
std::optional<Verdict> JudgedDead(int folder, const std::string& name, const Look& look,
                                  Watch& watch, Clock::time_point now) {
  struct stat here {};
  if (::fstat(folder, &here) != 0) return std::nullopt;
  std::lock_guard<std::mutex> lock(gDeadMutex);
  for (const DeadFile& d : gDead) {
    if (d.name != name || !SameFile(d.folder, here) || !SameLook(d.look, look)) continue;
    watch.st = look.st;
    if (d.verdict == Verdict::Unreadable) {
      watch.seen = false;
      watch.unreadableSince = now - StaleLockAge();
    } else {
      watch.unreadableSince.reset();
      watch.text = look.text;
      watch.form = FormOf(watch.text, &watch.mark);
      watch.since = now - StaleLockAge();
      watch.seen = true;
    }
    return d.verdict;
  }
  return std::nullopt;
}

// Looks at the lock (or turn) file `name` in `folder`, beside the data file `data` (see the top of
// lock_file.h); `watch` then holds it as judged (for OtherName: its status only).
Verdict Judge(int folder, const std::string& name, const DataFileAt& data, Watch& watch) {
  Look look = LookAt(folder, name);
  const auto now = Clock::now();
  if (look.what == Look::Missing) {
    watch.unreadableSince.reset();
    return Verdict::Gone;
  }
  if (const std::optional<Verdict> dead = JudgedDead(folder, name, look, watch, now)) return *dead;
  if (look.what == Look::Unreadable) {
    // Ours are readable by all once at their name; one this account cannot read may still be being
    // made (by a station where the file system keeps no second names, or by an earlier version):
    // a live lock until it has stayed unchanged for the stale age, as this writer watched it.
    watch.seen = false;
    if (!watch.unreadableSince || !Unchanged(watch.st, look.st)) {
      watch.st = look.st;
      watch.unreadableSince = now;
    }
    if (now - *watch.unreadableSince < StaleLockAge()) return Verdict::Held;
    RememberDead(folder, name, look, Verdict::Unreadable);
    return Verdict::Unreadable;
  }
  watch.unreadableSince.reset();
  const struct stat& st = look.st;
  std::string& text = look.text;
  ScratchMark mark;
  const Form form = look.what == Look::Read ? FormOf(text, &mark) : Form::Other;
  if (IsOtherName(st, form, data)) {
    watch.seen = false;
    watch.st = st;
    return Verdict::OtherName;
  }
  if (look.what == Look::NotALockFile || form == Form::Other) {
    watch.seen = false;
    watch.st = st;
    return Verdict::NotOurs;
  }
  // Judged by its bytes as well as by its times: a share may keep times only to a second or two,
  // and the heartbeat changes the bytes at every beat.
  if (!watch.seen || !Unchanged(watch.st, st) || watch.text != text) {
    watch.st = st;
    watch.text = std::move(text);
    watch.form = form;
    watch.mark = mark;
    watch.since = now;
    watch.seen = true;
  }
  if (form == Form::Marked && IsThisSystem(mark)) return JudgeLocal(mark, st, watch, now);
  // Unchanged for the stale age as we have watched it: no clock but ours counts.
  if (now - watch.since < StaleLockAge()) return Verdict::Held;
  RememberDead(folder, name, {Look::Read, watch.st, watch.text}, Verdict::Stale);
  return Verdict::Stale;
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

void RemoveLeftovers(int folder, const std::string& base, const struct stat& now,
                     const std::vector<std::string>* listed);

}  // namespace

MarkedFile::MarkedFile(int folder, std::string name, std::string text,
                       const std::vector<std::string>* listed)
    : folder_(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), name_(std::move(name)),
      text_(std::move(text)), listed_(listed) {}

MarkedFile::~MarkedFile() { Discard(); }

bool MarkedFile::For(int folder, const std::string& name) const {
  struct stat ours {}, theirs {};
  return name == name_ && ::fstat(folder_.get(), &ours) == 0 && ::fstat(folder, &theirs) == 0 &&
         SameFile(ours, theirs);
}

bool MarkedFile::Prepare() { return !gLockFilesRefused && (!made_.empty() || Make()); }

bool MarkedFile::Make() {
  Discard();
  for (int tries = 0;; ++tries) {
    made_ = name_ + std::string(kMadeMark) + MarkText(OwnMark()) + "~" + RandomSuffix();
    fd_ = Fd(OpenRetrying(made_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644,
                          folder_.get()));
    if (fd_.valid()) break;
    if (errno != EEXIST || tries >= 100) {
      made_.clear();
      return false;
    }
  }
  // Whatever the umask: other stations judge it by its bytes. A share that keeps no modes refuses
  // this; it shows the file to all anyway. Flushed, so that a share shows it whole at its name.
  (void)::fchmod(fd_.get(), 0644);
  if (WriteAtOnce(fd_.get(), text_) && FlushData(fd_.get())) {
    // What makers and takers that died left beside it goes now, before any lock is held, so that
    // looking at them lengthens nobody's wait: judged by this file's time, the folder's clock.
    struct stat made {};
    if (::fstat(fd_.get(), &made) == 0) RemoveLeftovers(folder_.get(), name_, made, listed_);
    return true;
  }
  const int err = errno;
  Discard();
  errno = err;
  return false;
}

void MarkedFile::Discard() {
  if (made_.empty()) return;
  const int err = errno;
  fd_.Reset();
  ::unlinkat(folder_.get(), made_.c_str(), 0);
  made_.clear();
  errno = err;
}

Fd MarkedFile::Place() {
  if (gLockFilesRefused) {
    struct stat st {};
    const bool taken = ::fstatat(folder_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    errno = taken ? EEXIST : EACCES;
    return Fd();
  }
  for (int again = 0;; ++again) {
    if (made_.empty() && !Make()) return Fd();
    if (::linkat(folder_.get(), made_.c_str(), folder_.get(), name_.c_str(), 0) == 0) break;
    const int err = errno;
    // Removed meanwhile as a leftover by a station that took this one for dead: made again.
    if (err == ENOENT && again == 0) {
      made_.clear();
      continue;
    }
    if (!NoSecondNames(err)) {
      errno = err;
      return Fd();
    }
    // A file system without second names: made at its name, exclusively, as whole as it can be
    // (while it is not, it is taken for a live lock being made).
    Discard();
    Fd fd(OpenRetrying(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644, folder_.get()));
    if (!fd.valid()) return fd;
    (void)::fchmod(fd.get(), 0644);
    if (!WriteAtOnce(fd.get(), text_)) {
      const int failed = errno;
      fd.Reset();
      ::unlinkat(folder_.get(), name_.c_str(), 0);
      errno = failed;
      return Fd();
    }
    Step(FileStep::LockFileMade);
    return fd;
  }
  Fd placed = std::move(fd_);
  ::unlinkat(folder_.get(), made_.c_str(), 0);
  made_.clear();
  Step(FileStep::LockFileMade);
  return placed;
}

namespace {

enum class Removal { Removed, Kept, Refused };

// Removes the lock file `name` in `folder` when `isIt` says the file there is the one meant (see
// the top of lock_file.h): moved aside to a name of our own first, looked at there, removed or put
// back. Refused (errno says why) when the folder does not let us rename in it.
Removal RemoveIfItIs(int folder, const std::string& name,
                     const std::function<bool(const struct stat&, const std::string&)>& isIt) {
  const auto isItAt = [&isIt, folder](const std::string& at) {
    const Look look = LookAt(folder, at);
    return look.what == Look::Read && isIt(look.st, look.text);
  };
  // Looked at first, so that a lock file made since the judging (the usual case when two stations
  // meet) is not even moved: its holder would find its lock gone for that moment.
  if (!isItAt(name)) return Removal::Kept;
  Step(FileStep::LockFileMoving);
  const std::string aside =
      name + std::string(kAsideMark) + MarkText(OwnMark()) + "~" + RandomSuffix();
  if (::renameat(folder, name.c_str(), folder, aside.c_str()) != 0)
    return FolderRefuses(errno) ? Removal::Refused : Removal::Kept;
  Step(FileStep::LockFileMoved);
  // Only what was moved tells: the name may have changed hands between the look and the rename.
  const bool it = isItAt(aside);
  // Not the one meant: back under its name, unless a new lock file has taken the name meanwhile
  // (its holder will find its lock gone and act on nothing).
  if (!it) (void)::linkat(folder, aside.c_str(), folder, name.c_str(), 0);
  ::unlinkat(folder, aside.c_str(), 0);
  return it ? Removal::Removed : Removal::Kept;
}

// Whether a file moved aside is still the one judged: the same file, unchanged, with the same
// bytes (a rename changes its status time, not its time of last writing).
bool IsJudged(const Watch& judged, const struct stat& st, const std::string& text) {
  return SameFile(judged.st, st) && judged.st.st_size == st.st_size &&
         judged.st.st_mtim.tv_sec == st.st_mtim.tv_sec &&
         judged.st.st_mtim.tv_nsec == st.st_mtim.tv_nsec && judged.text == text;
}

// The length of the tag that begins `rest` (after a lock or turn file's name) when it names a file
// moved aside or one being made: 0 for anything else.
size_t MarkedHead(std::string_view rest) {
  for (const std::string_view tag : {kAsideMark, kMadeMark})
    if (rest.substr(0, tag.size()) == tag) return tag.size();
  return 0;
}

// Removes what takers, makers and breakers of earlier versions left beside the lock file `name`
// in `folder` when they died at the wrong moment: files moved aside or being made whose process of
// this system is gone, or another computer's a while older than `now` (a lock file just made, by
// the folder's clock: both times are the folder's own here), found among `listed` where the
// operation has listed the folder already.
void RemoveLeftovers(int folder, const std::string& base, const struct stat& now,
                     const std::vector<std::string>* listed) {
  const auto oldEnough = [&](const struct stat& st) {
    return now.st_mtim.tv_sec - st.st_mtim.tv_sec >= std::chrono::seconds(kLeftoverAge).count();
  };
  for (const std::string& entry : NamesIn(folder, listed)) {
    const std::string_view name = entry;
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) continue;
    const std::string_view rest = name.substr(base.size());
    struct stat st {};
    if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    bool stale = false;
    if (rest == kBreakSuffix) {
      stale = oldEnough(st);
    } else if (const size_t head = MarkedHead(rest); head > 0) {
      const std::string_view marked = rest.substr(head);
      const auto tilde = marked.rfind('~');
      ScratchMark mark;
      if (tilde == std::string_view::npos || marked.size() - tilde != 7 ||
          !ParseMark(marked.substr(0, tilde), &mark))
        continue;
      // A lock file being made is usually a waiting writer's, alive: while it is young only
      // whether its process is there at all is asked (one call, not a read of the system's tables),
      // so that many writers waiting together cost each other little.
      const bool young = rest.substr(0, kMadeMark.size()) == kMadeMark && !oldEnough(st);
      stale = !IsThisSystem(mark) ? oldEnough(st)
              : young             ? ::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH
                                  : !ProcessLives(mark);
    }
    if (stale) ::unlinkat(folder, entry.c_str(), 0);
  }
}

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

}  // namespace

std::chrono::milliseconds StaleLockAge() { return std::chrono::milliseconds(gStaleAgeMs.load()); }

std::string LockFileName(const std::string& dataName) { return NameBeside(dataName, kLockTag); }

void CountLockTry() { ++gLockTries; }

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
    PauseBeforeRetry(until, backoff);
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

namespace {

// Puts the lock file (or turn file) `made` in its place and starts holding it in `folder` as
// `name` (`path` names it in messages): nullptr with errno set when it cannot be placed, nullptr
// with `heldNot` set when its heartbeat cannot start.
std::unique_ptr<LockFile> PlaceAndHold(MarkedFile& made, int folder, const std::string& name,
                                       const std::string& path, const std::string& text,
                                       bool& heldNot) {
  heldNot = false;
  Fd fd = made.Place();
  if (!fd.valid()) return nullptr;
  std::unique_ptr<LockFile> held = LockFile::Hold(folder, name, path, std::move(fd), text);
  if (!held) heldNot = true;
  return held;
}

std::string OwnText() { return std::string(kLockTag) + MarkText(OwnMark()) + "\n"; }

// Removes `name` in `folder`, judged OtherName as `judged`, when it is still that file and the
// file still has another name (see RemoveIfItIs): nothing of the file is lost.
Removal RemoveOtherName(int folder, const std::string& name, const struct stat& judged) {
  return RemoveIfItIs(folder, name, [&judged](const struct stat& st, const std::string&) {
    return SameFile(judged, st) && st.st_nlink > 1;
  });
}

// Whether no other holds an fcntl lock on the data file `fcntlFd` (-1: where there are none).
bool FcntlFree(int fcntlFd) {
  if (fcntlFd < 0) return true;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return ::fcntl(fcntlFd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

}  // namespace

struct Turn::State {
  std::string dataName;
  std::string dataPath;
  struct stat folder {};  // the folder of the data file, as first found
  std::string name;       // of the turn file
  std::string path;       // of the turn file, for messages
  const std::vector<std::string>* names = nullptr;  // in the folder, as the operation listed them
  Clock::time_point start;
  std::unique_ptr<MarkedFile> made;  // the turn file, made to claim the turn
  std::unique_ptr<LockFile> held;
  Watch watch;  // another's turn file
  // The lock file, watched while another's turn keeps this writer from trying for it, and while
  // this writer tries (TakeLockFile): one watch, so that a lock file and a turn file left behind
  // together cost one stale age.
  Watch lockWatch;
  // Since when the locks have been seen free while another's turn was there.
  std::optional<Clock::time_point> freeSince;
};

Turn::Turn(const DataFileAt& data) : state_(new State) {
  State& s = *state_;
  s.dataName = data.name;
  s.dataPath = data.path;
  s.names = data.names;
  (void)::fstat(data.folder, &s.folder);
  s.name = NameBeside(data.name, kTurnTag);
  s.path = NameBeside(data.path, kTurnTag);
  s.start = Clock::now();
}

Turn::~Turn() = default;

bool Turn::For(const DataFileAt& data) const {
  struct stat folder {};
  return data.name == state_->dataName && ::fstat(data.folder, &folder) == 0 &&
         SameFile(folder, state_->folder);
}

bool Turn::MayTry(int folder, bool holdsFcntl, int fcntlFd) {
  State& s = *state_;
  const DataFileAt data{folder, s.dataName, s.dataPath, s.names};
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
    if (!s.made) s.made = std::make_unique<MarkedFile>(folder, s.name, OwnText(), s.names);
    s.held = PlaceAndHold(*s.made, folder, s.name, s.path, OwnText(), heldNot);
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
  switch (Judge(folder, s.name, data, s.watch)) {
    case Verdict::Stale:
      // Left by a writer that died waiting, or by another computer: it goes, as a lock file would.
      RemoveIfItIs(folder, s.name, [&s](const struct stat& st, const std::string& t) {
        return IsJudged(s.watch, st, t);
      });
      s.watch.seen = false;
      break;
    case Verdict::OtherName:
      // Orders nobody; removed where the folder lets us, so that a turn can be claimed.
      RemoveOtherName(folder, s.name, s.watch.st);
      break;
    case Verdict::Held: {
      // A file there that cannot be read orders nobody.
      if (!s.watch.seen) break;
      // The lock file is watched meanwhile (see lockWatch); one that no live holder holds leaves
      // the locks free for the turn's holder to take.
      const Verdict lock = Judge(folder, LockFileName(s.dataName), data, s.lockWatch);
      if (lock == Verdict::Held || !FcntlFree(fcntlFd)) {
        s.freeSince.reset();
        may = false;
      } else if (!s.freeSince) {
        s.freeSince = now;
        may = false;
      } else if (now - *s.freeSince < kTurnGiveWay) {
        may = false;
      } else {
        // Its holder is not taking the free locks: the turn gives way, for every writer. One that
        // stays (the folder does not let this account remove it) orders nobody, and is remembered
        // as a dead lock file is, so that it costs no other store of the run a wait.
        const struct stat judged = s.watch.st;
        const Removal removal =
            RemoveIfItIs(folder, s.name, [&judged](const struct stat& st, const std::string&) {
              return SameFile(judged, st);
            });
        if (removal == Removal::Refused)
          RememberDead(folder, s.name, {Look::Read, s.watch.st, s.watch.text}, Verdict::Stale);
        s.watch.seen = false;
        s.freeSince.reset();
      }
      break;
    }
    default:  // gone, or a file of that name that is not a turn file: it orders nobody
      break;
  }
  if (!may) ++gTurnWaits;
  errno = err;
  return may;
}

std::unique_ptr<MarkedFile> PrepareLockFile(const DataFileAt& data) {
  auto made =
      std::make_unique<MarkedFile>(data.folder, LockFileName(data.name), OwnText(), data.names);
  made->Prepare();  // where it cannot be made now, TakeLockFile says why
  return made;
}

std::unique_ptr<LockFile> TakeLockFile(const DataFileAt& data, Clock::time_point deadline,
                                       FileOutcome& outcome, WithoutLockFile& without, Turn* turn,
                                       bool holdsFcntl, MarkedFile* prepared) {
  without = WithoutLockFile::No;
  const int folder = data.folder;
  const std::string name = LockFileName(data.name);
  const std::string path = NameBeside(data.path, kLockTag);
  const std::string text = OwnText();
  MarkedFile ownMade(folder, name, text, data.names);
  MarkedFile& made = prepared ? *prepared : ownMade;
  const auto refuse = [&](int err) {
    const bool refused = FolderRefuses(err);
    if (refused) without = WithoutLockFile::FolderRefuses;
    FileProblem problem{refused ? FileCause::FolderRefusesLockFile : FileCause::System};
    problem.err = err;
    if (refused) problem.at = FolderOf(path);
    outcome = Failed(FileStatus::CannotOpen, std::move(problem));
    return nullptr;
  };
  // A file that is no live lock and stays at the name: passed by (see the top of lock_file.h).
  const auto passBy = [&](Verdict verdict, const struct stat& st) {
    without = WithoutLockFile::NameTaken;
    outcome = Failed(FileStatus::CannotOpen, NameTakenProblem(folder, name, verdict, data, st));
    return nullptr;
  };
  Watch own;
  Watch& watch = turn ? turn->state_->lockWatch : own;
  bool waited = false;
  // The lock file was found gone right after it was in the way: tried again at once, once.
  bool again = false;
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    Verdict verdict = Verdict::Held;
    if (turn && !turn->MayTry(folder, holdsFcntl)) {
      // Another writer's turn: its wait counts as the lock's.
      if (!waited) {
        waited = true;
        Step(FileStep::LockFileInUse);
      }
    } else {
      bool heldNot = false;
      CountLockTry();
      if (std::unique_ptr<LockFile> held = PlaceAndHold(made, folder, name, path, text, heldNot)) {
        outcome = {};
        return held;
      }
      if (heldNot) {
        outcome = {FileStatus::IoError, LastFileProblem()};
        return nullptr;
      }
      if (errno != EEXIST && !(MayPass(errno) && Clock::now() < deadline)) return refuse(errno);
      if (errno != EEXIST) {
        PauseBeforeRetry(deadline, gap, kTryGap);
        continue;
      }
      verdict = Judge(folder, name, data, watch);
      if (verdict == Verdict::OtherName) {
        const Removal removal = RemoveOtherName(folder, name, watch.st);
        if (removal == Removal::Removed) continue;
        if (removal == Removal::Refused) return passBy(verdict, watch.st);
      } else if (verdict == Verdict::Stale) {
        Step(FileStep::LockFileStale);
        const Removal removal =
            RemoveIfItIs(folder, name, [&watch](const struct stat& st, const std::string& t) {
              return IsJudged(watch, st, t);
            });
        // In a folder with the sticky bit only a file's owner may rename it.
        if (removal == Removal::Refused && errno == EPERM) return passBy(verdict, watch.st);
        if (removal == Removal::Refused) return refuse(errno);
        watch.seen = false;
        if (removal == Removal::Removed) continue;
      } else if (verdict == Verdict::NotOurs || verdict == Verdict::Unreadable) {
        return passBy(verdict, watch.st);
      } else if (verdict == Verdict::Gone) {
        if (!again && Clock::now() < deadline) {
          again = true;
          continue;
        }
      } else if (!waited) {
        waited = true;
        Step(FileStep::LockFileInUse);
      }
    }
    if (Clock::now() >= deadline) {
      outcome = Failed(FileStatus::Locked, InUseProblem(folder, name, verdict, watch));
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

std::uint64_t vb::TurnWaitsForTesting() { return io::gTurnWaits; }
