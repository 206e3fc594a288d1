#include "platform/recordfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace vb {

namespace {

using Clock = std::chrono::steady_clock;

bool gLocksRefused = false;
std::function<void(const std::string&)> gLockRefusedNotice;
std::function<void(const std::vector<std::string>&, const std::string&)> gSpellingsNotice;

// A live rewrite's scratch file is renamed within moments of its making; one this much older than
// a new one was left by a crash.
constexpr auto kStaleScratchAge = std::chrono::minutes(10);

thread_local std::string gProblem;

const char* const kOverwritten = "another computer changed the file at the same moment";
const char* const kInUse = "another computer or program is using it";
const char* const kBadArgument = "the program asked for a record that does not fit the file";

// The system's reason for `err`, to stand inside a sentence.
std::string SystemReason(int err) {
  std::string why = std::strerror(err);
  if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
    why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return why;
}

FileStatus Failed(FileStatus status, const std::string& why) {
  gProblem = why;
  return status;
}

FileStatus FailedWithErrno(FileStatus status) { return Failed(status, SystemReason(errno)); }

// Tells the notice, when this object goes, that the call changed `path` without a lock. Declared
// before the call's descriptor, so the notice runs after the file has been closed.
class UnlockedWriteNotice {
 public:
  explicit UnlockedWriteNotice(const std::string& path) : path_(path) {}
  UnlockedWriteNotice(const UnlockedWriteNotice&) = delete;
  UnlockedWriteNotice& operator=(const UnlockedWriteNotice&) = delete;
  ~UnlockedWriteNotice() {
    if (!unlocked || !gLockRefusedNotice) return;
    const std::string problem = gProblem;  // the notice may run other file calls
    gLockRefusedNotice(path_);
    gProblem = problem;
  }
  bool unlocked = false;

 private:
  std::string path_;
};

bool SameNameIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i >= b.size()) return false;
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    const auto la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
    const auto lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
    if (la != lb) return false;
  }
  return i == b.size();
}

// Owns a descriptor; closing it also drops this process's fcntl locks on the file.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::chrono::milliseconds Left(Clock::time_point deadline) {
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                  std::chrono::milliseconds::zero());
}

void PauseBeforeRetry(Clock::time_point deadline, std::chrono::milliseconds& backoff) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left <= std::chrono::milliseconds::zero()) return;
  std::this_thread::sleep_for(std::min(backoff, left));
  backoff = std::min(backoff * 2, std::chrono::milliseconds(16));
}

int TryLock(int fd, struct flock* lock) {
  if (gLocksRefused) {
    errno = ENOLCK;
    return -1;
  }
  return ::fcntl(fd, F_SETLK, lock);
}

// Opens `path` and takes a whole-file lock of `lockType` on it, trying until `patience` runs out.
// Makes sure the locked descriptor still names the file at `path`: a rewrite may have renamed a new
// file over it while we waited, and a lock on the old one would protect nothing. `unlocked` (when
// given) is set when the file system refused the lock and the descriptor is returned without one.
Fd OpenLocked(const std::string& path, int flags, short lockType, std::chrono::milliseconds patience,
              FileStatus& status, bool* unlocked = nullptr) {
  const auto deadline = Clock::now() + patience;
  auto backoff = std::chrono::milliseconds(1);
  for (;;) {
    Fd fd(OpenRetrying(path.c_str(), flags));
    if (!fd.valid()) {
      status = FailedWithErrno((errno == ENOENT && !(flags & O_CREAT)) ? FileStatus::Missing
                                                                        : FileStatus::CannotOpen);
      return Fd();
    }
    bool locked = false;
    for (;;) {
      struct flock lock {};
      lock.l_type = lockType;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 0;
      if (TryLock(fd.get(), &lock) == 0) {
        locked = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EACCES || errno == EAGAIN) {
        if (Clock::now() >= deadline) {
          status = Failed(FileStatus::Locked, kInUse);
          return Fd();
        }
        PauseBeforeRetry(deadline, backoff);
        continue;
      }
      break;  // no locks on this file system: go ahead without one
    }
    if (!locked) {
      if (unlocked) *unlocked = true;
      status = FileStatus::Ok;
      return fd;
    }
    struct stat held {}, named {};
    if (::fstat(fd.get(), &held) != 0) {
      status = FailedWithErrno(FileStatus::IoError);
      return Fd();
    }
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      status = FileStatus::Ok;
      return fd;
    }
    // Replaced or removed while we waited: start again on whatever the path names now.
    fd.Reset();
    if (Clock::now() >= deadline) {
      status = Failed(FileStatus::Locked, kInUse);
      return Fd();
    }
  }
}

bool ReadFully(int fd, char* buffer, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool WriteFully(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// One write call, so that in append mode the bytes land together after whatever is in the file,
// even when other processes append at the same moment without a lock.
bool WriteAtOnce(int fd, const std::string& data) {
  ssize_t n;
  do {
    n = ::write(fd, data.data(), data.size());
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(data.size());
}

bool SyncFd(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // Some file systems (pipes, a few network ones) cannot sync; the data has still been written.
  return rc == 0 || errno == EINVAL || errno == EROFS;
}

long WholeRecords(int fd, int recordLength) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return static_cast<long>(st.st_size / recordLength);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a rename durable; a folder that cannot be synced is not an error worth failing for.
void SyncFolderOf(const std::string& path) {
  Fd dir(OpenRetrying(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY));
  if (dir.valid()) ::fsync(dir.get());
}

// Whether a run of bytes that fails the check is kept when the file is rewritten.
enum class Unrecognised { Skipped, KeptWhole };

// The records in `all` found by their shape: a run of bytes that is not a record is stepped over
// byte by byte, so the records after a torn fragment are found wherever they start. A run that
// fills whole records in step with the records around it is not a fragment but records of a
// shape this program does not know (another writer's, or damaged): never shown, but kept when the
// file is rewritten, unless it ends in the blanks that fill up a torn record or holds the zeros a
// crash can leave.
std::vector<std::string> RecordsByShape(const std::string& all, const RecordFormat& format,
                                        Unrecognised unrecognised) {
  const auto length = static_cast<size_t>(format.length);
  const auto fits = [&](size_t at) {
    return at + length <= all.size() && format.isRecord(std::string_view(all).substr(at, length));
  };
  std::vector<std::string> records;
  size_t runStart = std::string::npos;  // where the current run of unrecognised bytes began
  const auto endRun = [&](size_t end) {
    if (runStart == std::string::npos) return;
    if (unrecognised == Unrecognised::KeptWhole && (end - runStart) % length == 0)
      for (size_t at = runStart; at < end; at += length)
        if (all[at + length - 1] != ' ' && all.find('\0', at) >= at + length)
          records.push_back(all.substr(at, length));
    runStart = std::string::npos;
  };
  size_t at = 0;
  while (at + length <= all.size()) {
    if (!fits(at)) {
      if (runStart == std::string::npos) runStart = at;
      ++at;
      continue;
    }
    // A window that starts inside a torn fragment can run on into the record after it and pass
    // the check; records never overlap, so of two overlapping windows the later one is the record.
    size_t later = 0;
    for (size_t k = 1; k < length && later == 0; ++k)
      if (fits(at + k)) later = at + k;
    if (later != 0) {
      if (runStart == std::string::npos) runStart = at;
      at = later;
      continue;
    }
    endRun(at);
    records.push_back(all.substr(at, length));
    at += length;
  }
  if (runStart == std::string::npos && at < all.size()) runStart = at;
  endRun(all.size());
  return records;
}

std::vector<std::string> ReadRecordsFrom(int fd, const RecordFormat& format, bool& ok,
                                         Unrecognised unrecognised = Unrecognised::Skipped) {
  std::vector<std::string> records;
  struct stat st {};
  ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    FailedWithErrno(FileStatus::IoError);
    return records;
  }
  const auto length = static_cast<size_t>(format.length);
  const auto size = static_cast<size_t>(st.st_size);
  const size_t bytes = format.isRecord ? size : size - size % length;
  if (bytes == 0) return records;
  std::string all(bytes, '\0');
  if (!ReadFully(fd, all.data(), all.size(), 0)) {
    ok = false;
    FailedWithErrno(FileStatus::IoError);
    return records;
  }
  if (format.isRecord) return RecordsByShape(all, format, unrecognised);
  records.reserve(bytes / length);
  for (size_t at = 0; at < bytes; at += length) records.push_back(all.substr(at, length));
  return records;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string contents;
  for (const auto& r : records) contents += r;
  return contents;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for the name of a scratch file that a rewrite made from `base` (base, a dot and six
// characters), whatever the case of the base.
bool IsScratchOf(const char* entry, const std::string& base) {
  const size_t length = std::strlen(entry);
  if (length != base.size() + 7 || entry[base.size()] != '.') return false;
  return SameNameIgnoringCase(std::string(entry, base.size()).c_str(), base);
}

// The scratch files of `base` in `folder` that other rewrites are still writing, judged by their
// age against `now` (the time of the folder's own clock). Those a crash left behind are removed
// when `removeStale` is set.
int LiveScratchFiles(const std::string& folder, const std::string& base, const timespec& now,
                     bool removeStale) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const auto staleSeconds = std::chrono::seconds(kStaleScratchAge).count();
  int live = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsScratchOf(entry->d_name, base)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (now.tv_sec - st.st_mtim.tv_sec < staleSeconds) {
      ++live;
    } else if (removeStale) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
  return live;
}

// A complete new file beside the old one, under a name of its own, flushed to disk.
struct Scratch {
  FileStatus status = FileStatus::Ok;
  std::string path;
  timespec made{};  // its time by the folder's clock
};

Scratch WriteScratch(const std::string& path, int oldFd, const std::string& contents,
                     const std::string& scratchPath) {
  Scratch scratch;
  struct stat old {};
  if (::fstat(oldFd, &old) != 0) {
    scratch.status = FailedWithErrno(FileStatus::IoError);
    return scratch;
  }
  std::string name = (scratchPath.empty() ? path + ".new" : scratchPath) + ".XXXXXX";
  int fd;
  do {
    fd = ::mkostemp(name.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    scratch.status = FailedWithErrno(FileStatus::CannotOpen);
    return scratch;
  }
  Fd out(fd);
  scratch.path = name;
  // The new file takes the old one's permissions (a shared data folder may rely on them).
  ::fchmod(out.get(), old.st_mode & 07777);
  bool written = WriteFully(out.get(), contents.data(), contents.size(), 0) && SyncFd(out.get());
  int err = errno;
  struct stat made {};
  if (written && ::fstat(out.get(), &made) == 0) scratch.made = made.st_mtim;
  if (::close(out.Release()) != 0 && written) {  // a late write error shows up at close
    written = false;
    err = errno;
  }
  if (!written) {
    ::unlink(name.c_str());
    errno = err;
    scratch.status = FailedWithErrno(FileStatus::IoError);
    return scratch;
  }
  LiveScratchFiles(FolderOf(name), BaseName(name.substr(0, name.size() - 7)), scratch.made, true);
  return scratch;
}

// Without a lock a length that is not a whole number of records may only mean that another
// station's record is being copied in (the system shows a write's length as it goes). A torn
// fragment is one that stays: the partial length once the file has stopped growing, 0 when it
// ends in a whole record after all.
off_t SettledPartial(int fd, off_t size, off_t length) {
  constexpr auto kSettle = std::chrono::milliseconds(20);
  for (int look = 0; look < 50 && size % length != 0; ++look) {
    std::this_thread::sleep_for(kSettle);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return 0;
    if (now.st_size == size) break;
    size = now.st_size;
  }
  return size % length;
}

FileStatus RenameOver(const Scratch& scratch, const std::string& path) {
  if (::rename(scratch.path.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(scratch.path.c_str());
    errno = err;
    return FailedWithErrno(FileStatus::IoError);
  }
  return FileStatus::Ok;
}

// Whether the file at `path` is still the one `read` describes: no rename over it, no append.
bool StillTheFileRead(const std::string& path, const struct stat& read) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && now.st_dev == read.st_dev &&
         now.st_ino == read.st_ino && now.st_size == read.st_size;
}

// Whether the change from `before` to `after` is in `now`: every record the change added is there
// at least as often as the change left it, every record it removed at most as often.
bool ChangeIsIn(const std::vector<std::string>& before, const std::vector<std::string>& after,
                const std::vector<std::string>& now) {
  struct Counts {
    long before = 0, after = 0, now = 0;
  };
  std::map<std::string, Counts> counts;
  for (const auto& r : before) ++counts[r].before;
  for (const auto& r : after) ++counts[r].after;
  for (const auto& r : now)
    if (auto it = counts.find(r); it != counts.end()) ++it->second.now;
  return std::all_of(counts.begin(), counts.end(), [](const auto& entry) {
    const Counts& c = entry.second;
    return c.after > c.before ? c.now >= c.after : c.after == c.before || c.now <= c.after;
  });
}

// After a rewrite without a lock: waits (at most `patience`) until no other rewrite of the file is
// still writing its scratch file (one that read the file before ours was renamed in could still
// rename its own over it), then tells whether the change is in the file as it is now.
FileStatus CheckChangeStayed(const std::string& path, const RecordFormat& format,
                             const Scratch& scratch, const std::vector<std::string>& before,
                             const std::vector<std::string>& after,
                             std::chrono::milliseconds patience) {
  const std::string base = BaseName(scratch.path.substr(0, scratch.path.size() - 7));
  const std::string folder = FolderOf(scratch.path);
  const auto deadline = Clock::now() + patience;
  auto backoff = std::chrono::milliseconds(1);
  while (LiveScratchFiles(folder, base, scratch.made, false) > 0 && Clock::now() < deadline)
    PauseBeforeRetry(deadline, backoff);
  Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
  if (!fd.valid()) return FailedWithErrno(FileStatus::IoError);
  bool ok = true;
  const auto now = ReadRecordsFrom(fd.get(), format, ok, Unrecognised::KeptWhole);
  if (!ok) return FileStatus::IoError;
  return ChangeIsIn(before, after, now) ? FileStatus::Ok
                                        : Failed(FileStatus::Overwritten, kOverwritten);
}

std::string Capitals(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

std::string ResolvePath(const std::string& folder, const std::string& name) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (name.empty() || name.find('/') != std::string::npos) return prefix + name;

  // Let the system resolve "..", so the path means what opening folder + name would mean.
  if (char* resolved = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
    if (!folder.empty()) {
      prefix = resolved;
      if (prefix.back() != '/') prefix += '/';
    }
    std::free(resolved);
  }

  // One spelling for every file made here, whoever makes it: copies of the program that create a
  // missing file at the same moment then meet in one file.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return prefix + Capitals(name);
  struct Match {
    int rank;  // 0 a file holding data, 1 an empty file, 2 anything else
    std::string name;
    bool operator<(const Match& other) const {
      return rank != other.rank ? rank < other.rank : name < other.name;
    }
  };
  std::vector<Match> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (!SameNameIgnoringCase(entry->d_name, name)) continue;
    struct stat st {};
    int rank = 2;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
      rank = st.st_size > 0 ? 0 : 1;
    matches.push_back({rank, entry->d_name});
  }
  ::closedir(dir);
  if (matches.empty()) return prefix + Capitals(name);
  std::sort(matches.begin(), matches.end());
  const std::string used = prefix + matches.front().name;
  if (matches.size() > 1 && matches[1].rank == 0 && gSpellingsNotice) {
    std::vector<std::string> holding;
    for (const Match& m : matches)
      if (m.rank == 0) holding.push_back(prefix + m.name);
    gSpellingsNotice(holding, used);
  }
  return used;
}

bool FileExists(const std::string& folder, const std::string& name) {
  const std::string path = ResolvePath(folder, name);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateIfMissing(const std::string& path) {
  gProblem.clear();
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT));
  if (!fd.valid()) FailedWithErrno(FileStatus::CannotOpen);
  return fd.valid();
}

long RecordCount(const std::string& path, int recordLength) {
  if (recordLength <= 0) return 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<long>(st.st_size / recordLength);
}

std::optional<std::string> ReadRecord(const std::string& path, int recordLength, long n,
                                      FileStatus* status, std::chrono::milliseconds patience) {
  gProblem.clear();
  FileStatus st = FileStatus::Ok;
  std::optional<std::string> result;
  if (recordLength <= 0 || n < 1) {
    st = Failed(FileStatus::BadArgument, kBadArgument);
  } else if (Fd fd = OpenLocked(path, O_RDONLY, F_RDLCK, patience, st); fd.valid()) {
    const long count = WholeRecords(fd.get(), recordLength);
    if (count < 0) {
      st = FailedWithErrno(FileStatus::IoError);
    } else if (n > count) {
      st = Failed(FileStatus::BadArgument, kBadArgument);
    } else {
      std::string record(static_cast<size_t>(recordLength), '\0');
      if (ReadFully(fd.get(), record.data(), record.size(), static_cast<off_t>(n - 1) * recordLength))
        result = std::move(record);
      else
        st = FailedWithErrno(FileStatus::IoError);
    }
  }
  if (status) *status = st;
  return result;
}

std::vector<std::string> ReadAllRecords(const std::string& path, const RecordFormat& format,
                                        FileStatus* status, std::chrono::milliseconds patience) {
  gProblem.clear();
  FileStatus st = FileStatus::Ok;
  std::vector<std::string> records;
  if (format.length <= 0) {
    st = Failed(FileStatus::BadArgument, kBadArgument);
  } else if (Fd fd = OpenLocked(path, O_RDONLY, F_RDLCK, patience, st); fd.valid()) {
    bool ok = true;
    records = ReadRecordsFrom(fd.get(), format, ok);
    if (!ok) st = FileStatus::IoError;
  }
  if (status) *status = st;
  return records;
}

FileStatus WriteRecord(const std::string& path, int recordLength, long n, const std::string& record,
                       std::chrono::milliseconds patience) {
  gProblem.clear();
  if (recordLength <= 0 || n < 1 || record.size() != static_cast<size_t>(recordLength))
    return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (!fd.valid()) return st;
  const long count = WholeRecords(fd.get(), recordLength);
  if (count < 0) return FailedWithErrno(FileStatus::IoError);
  // Record count + 2 or beyond would leave a gap of undefined records.
  if (n > count + 1) return Failed(FileStatus::BadArgument, kBadArgument);
  if (!WriteFully(fd.get(), record.data(), record.size(), static_cast<off_t>(n - 1) * recordLength) ||
      !SyncFd(fd.get()))
    return FailedWithErrno(FileStatus::IoError);
  return FileStatus::Ok;
}

AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience,
                          const std::function<bool(std::string_view)>& isRecord) {
  gProblem.clear();
  if (record.empty()) return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  // Readable too, to look at the record before a partial one (through this descriptor: closing
  // another one of the same file would drop the lock).
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT | O_APPEND, F_WRLCK, patience, st, &notice.unlocked);
  if (!fd.valid()) return st;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FailedWithErrno(FileStatus::IoError);
  // A partial record left by a crash or a full disk must not shift every later record out of
  // place. Under the lock it goes, unless that would cut the end off a record that passes the
  // file's check (a file that an earlier fragment shifted ends in a whole record). Without a lock
  // it stays and, once the length has settled, is filled up with blanks to a whole record: cutting
  // it could cut a record another station has just appended. Readers that know the file's shape
  // skip the filled-up fragment.
  const off_t length = static_cast<off_t>(record.size());
  off_t partial = info.st_size % length;
  if (partial != 0 && notice.unlocked) partial = SettledPartial(fd.get(), info.st_size, length);
  bool cut = partial != 0 && !notice.unlocked;
  if (cut && isRecord) {
    const off_t from = std::max<off_t>(0, info.st_size - partial - length + 1);
    std::string tail(static_cast<size_t>(info.st_size - from), '\0');
    cut = ReadFully(fd.get(), tail.data(), tail.size(), from);
    for (size_t at = 0; cut && at + static_cast<size_t>(length) <= tail.size(); ++at)
      cut = !isRecord(std::string_view(tail).substr(at, static_cast<size_t>(length)));
  }
  std::string bytes = record;
  if (cut) {
    if (::ftruncate(fd.get(), info.st_size - partial) != 0) return FailedWithErrno(FileStatus::IoError);
  } else if (partial != 0) {
    bytes.insert(0, static_cast<size_t>(length - partial), ' ');
  }
  if (!WriteAtOnce(fd.get(), bytes) || !SyncFd(fd.get())) return FailedWithErrno(FileStatus::IoError);
  return FileStatus::Ok;
}

bool RewriteFile(const std::string& path, const std::vector<std::string>& records,
                 const std::string& scratchPath, FileStatus* status,
                 std::chrono::milliseconds patience) {
  gProblem.clear();
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (fd.valid()) {
    const Scratch scratch = WriteScratch(path, fd.get(), Joined(records), scratchPath);
    st = scratch.status;
    if (st == FileStatus::Ok) st = RenameOver(scratch, path);
    if (st == FileStatus::Ok) SyncFolderOf(path);
  }
  if (status) *status = st;
  return st == FileStatus::Ok;
}

FileStatus ModifyRecords(const std::string& path, const RecordFormat& format,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath, std::chrono::milliseconds patience) {
  gProblem.clear();
  if (format.length <= 0 || !change) return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(path);
  const auto deadline = Clock::now() + patience;
  for (bool first = true;;) {
    FileStatus st = FileStatus::Ok;
    Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, first ? patience : Left(deadline), st,
                       &notice.unlocked);
    first = false;
    if (!fd.valid()) return st;
    struct stat read {};
    if (::fstat(fd.get(), &read) != 0) return FailedWithErrno(FileStatus::IoError);
    bool ok = true;
    const auto before = ReadRecordsFrom(fd.get(), format, ok, Unrecognised::KeptWhole);
    if (!ok) return FileStatus::IoError;
    auto after = before;
    if (!change(after)) return FileStatus::Ok;
    for (const auto& r : after)
      if (r.size() != static_cast<size_t>(format.length))
        return Failed(FileStatus::BadArgument, kBadArgument);
    const Scratch scratch = WriteScratch(path, fd.get(), Joined(after), scratchPath);
    if (scratch.status != FileStatus::Ok) return scratch.status;
    if (!notice.unlocked) {
      // Under the lock nobody else can change the file between the read and the rename.
      st = RenameOver(scratch, path);
      if (st == FileStatus::Ok) SyncFolderOf(path);
      return st;
    }
    // Without a lock another writer may have changed the file since it was read: then start
    // again from the file as it is now, so that the other change is kept.
    if (!StillTheFileRead(path, read)) {
      ::unlink(scratch.path.c_str());
      if (Clock::now() >= deadline)
        return Failed(FileStatus::Locked, "another computer kept changing the file");
      continue;
    }
    if ((st = RenameOver(scratch, path)) != FileStatus::Ok) return st;
    SyncFolderOf(path);
    return CheckChangeStayed(path, format, scratch, before, after, patience);
  }
}

FileStatus RewriteRecords(const std::string& path, const RecordFormat& format,
                          const std::function<bool(const std::string&)>& keep,
                          const std::string& scratchPath, long* keptCount,
                          std::chrono::milliseconds patience) {
  if (keptCount) *keptCount = 0;
  if (!keep) return Failed(FileStatus::BadArgument, kBadArgument);
  long kept = 0;
  const FileStatus st = ModifyRecords(
      path, format,
      [&](std::vector<std::string>& records) {
        std::erase_if(records, [&](const std::string& r) { return !keep(r); });
        kept = static_cast<long>(records.size());
        return true;
      },
      scratchPath, patience);
  if (st == FileStatus::Ok && keptCount) *keptCount = kept;
  return st;
}

bool TruncateFile(const std::string& path, FileStatus* status, std::chrono::milliseconds patience) {
  gProblem.clear();
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (fd.valid()) {
    int rc;
    do {
      rc = ::ftruncate(fd.get(), 0);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !SyncFd(fd.get())) st = FailedWithErrno(FileStatus::IoError);
  }
  if (status) *status = st;
  return st == FileStatus::Ok;
}

std::string LastFileProblem() { return gProblem; }

void SetLockRefusedNotice(std::function<void(const std::string& path)> notice) {
  gLockRefusedNotice = std::move(notice);
}

void SetSpellingsNotice(
    std::function<void(const std::vector<std::string>& paths, const std::string& used)> notice) {
  gSpellingsNotice = std::move(notice);
}

void SetLocksRefusedForTesting(bool refused) { gLocksRefused = refused; }

}  // namespace vb
