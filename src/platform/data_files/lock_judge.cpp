#include "platform/data_files/lock_judge.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace vb::io::locks {

namespace {

// A lock file is a few lines; anything longer is somebody else's.
constexpr off_t kLongest = 256;

// What the lock on `fd`, the file `st` that claims `claim`, shows. Only a claim of this system for
// this very file can be looked at: another computer's lock may never reach this one (a share that
// keeps locks to each computer), and a copy of a lock file holds no lock. Looked for as a read
// lock would be, so that only a write lock, which only an account that may write the file can
// hold, counts.
Held HeldOn(int fd, const struct stat& st, const std::optional<HeldClaim>& claim) {
  if (!claim || ThisKernel().empty() || claim->kernel != ThisKernel() ||
      claim->device != static_cast<unsigned long long>(st.st_dev) ||
      claim->file != static_cast<unsigned long long>(st.st_ino) || FileLocksRefused())
    return Held::Unknown;
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return Held::Unknown;
  return probe.l_type == F_UNLCK ? Held::No : Held::Yes;
}

// Whether the file `st` at a lock or turn file's name, of the form `form`, is another name of a
// file rather than a lock file (see the top of lock_file.h).
bool IsOtherName(const struct stat& st, Form form, const DataFileAt& data) {
  if (!S_ISREG(st.st_mode) || st.st_nlink < 2) return false;
  if (form != Form::Marked) return true;
  struct stat file {};
  return ::fstatat(data.folder, data.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(file, st);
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
      watch.form = look.form;
      watch.mark = look.mark;
      watch.since = now - StaleLockAge();
      watch.seen = true;
    }
    return d.verdict;
  }
  return std::nullopt;
}

// A file this account cannot read: a live lock until it has stayed unchanged for the stale age, as
// this writer watched it.
Verdict JudgeUnreadable(int folder, const std::string& name, const Look& look, Watch& watch,
                        Clock::time_point now) {
  // Ours are readable by all once at their name; one this account cannot read may still be being
  // made (by a station where the file system keeps no second names, or by an earlier version).
  watch.seen = false;
  if (!watch.unreadableSince || !Unchanged(watch.st, look.st)) {
    watch.st = look.st;
    watch.unreadableSince = now;
  }
  if (now - *watch.unreadableSince < StaleLockAge()) return Verdict::Held;
  RememberDead(folder, name, look, Verdict::Unreadable);
  return Verdict::Unreadable;
}

}  // namespace

bool KeepHeld(int fd) {
  if (FileLocksRefused()) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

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
  } else if (!ReadBytes(fd.get(), look.text, look.st.st_size)) {
    look.what = Look::Unreadable;
  } else {
    look.what = Look::Read;
    std::optional<HeldClaim> claim;
    look.form = FormOf(look.text, &look.mark, &claim);
    if (look.form == Form::Marked) look.held = HeldOn(fd.get(), look.st, claim);
  }
  return look;
}

Look LookOf(const struct stat& st, const std::string& text) {
  Look look;
  look.what = Look::Read;
  look.st = st;
  look.text = text;
  look.form = FormOf(text, &look.mark);
  return look;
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

// Only whether the process is there at all (not ProcessLives, which also compares its start): the
// start /proc shows moves with the time namespace of whoever reads it, so a live holder in another
// namespace would look like a process since ended.
bool ProcessGone(const ScratchMark& mark) {
  return IsThisSystem(mark) && mark.pid > 0 && ::kill(static_cast<pid_t>(mark.pid), 0) != 0 &&
         errno == ESRCH;
}

Verdict Judge(int folder, const std::string& name, const DataFileAt& data, Watch& watch) {
  const Look look = LookAt(folder, name);
  const auto now = Clock::now();
  if (look.what == Look::Missing) {
    watch.unreadableSince.reset();
    return Verdict::Gone;
  }
  if (const std::optional<Verdict> dead = JudgedDead(folder, name, look, watch, now)) return *dead;
  if (look.what == Look::Unreadable) return JudgeUnreadable(folder, name, look, watch, now);
  watch.unreadableSince.reset();
  if (IsOtherName(look.st, look.form, data)) {
    watch.seen = false;
    watch.st = look.st;
    return Verdict::OtherName;
  }
  if (look.what == Look::NotALockFile || look.form == Form::Other) {
    watch.seen = false;
    watch.st = look.st;
    return Verdict::NotOurs;
  }
  // Judged by its bytes as well as by its times: a share may keep times only to a second or two,
  // and the heartbeat changes the bytes at every beat.
  if (!watch.seen || !Unchanged(watch.st, look.st) || watch.text != look.text) {
    watch.st = look.st;
    watch.text = look.text;
    watch.form = look.form;
    watch.mark = look.mark;
    watch.since = now;
    watch.seen = true;
  }
  // The holder's own liveness, where this station can see it: the lock it keeps on the file, or
  // its process gone from the process space both live in. Neither is moved by a clock.
  if (look.held == Held::Yes) return Verdict::Held;
  if (look.held == Held::No) return Verdict::Stale;
  if (look.form == Form::Marked && ProcessGone(look.mark)) return Verdict::Stale;
  // Unchanged for the stale age as we have watched it: no clock but ours counts, and no file's
  // time is set against it.
  if (now - watch.since < StaleLockAge()) return Verdict::Held;
  RememberDead(folder, name, look, Verdict::Stale);
  return Verdict::Stale;
}

bool IsJudged(const Watch& judged, const struct stat& st, const std::string& text) {
  return SameFile(judged.st, st) && judged.st.st_size == st.st_size &&
         judged.st.st_mtim.tv_sec == st.st_mtim.tv_sec &&
         judged.st.st_mtim.tv_nsec == st.st_mtim.tv_nsec && judged.text == text;
}

}  // namespace vb::io::locks
