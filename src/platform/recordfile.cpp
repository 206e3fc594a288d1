#include "platform/recordfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace vb {

namespace {

using Clock = std::chrono::steady_clock;

bool gLocksRefused = false;
std::function<void(const std::string&)> gLockRefusedNotice;

// Tells the notice, when this object goes, that the call changed `path` without a lock. Declared
// before the call's descriptor, so the notice runs after the file has been closed.
class UnlockedWriteNotice {
 public:
  explicit UnlockedWriteNotice(const std::string& path) : path_(path) {}
  UnlockedWriteNotice(const UnlockedWriteNotice&) = delete;
  UnlockedWriteNotice& operator=(const UnlockedWriteNotice&) = delete;
  ~UnlockedWriteNotice() {
    if (unlocked && gLockRefusedNotice) gLockRefusedNotice(path_);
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
      status = (errno == ENOENT && !(flags & O_CREAT)) ? FileStatus::Missing : FileStatus::CannotOpen;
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
          status = FileStatus::Locked;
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
      status = FileStatus::IoError;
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
      status = FileStatus::Locked;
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

std::vector<std::string> ReadRecordsFrom(int fd, int recordLength, bool& ok) {
  std::vector<std::string> records;
  const long count = WholeRecords(fd, recordLength);
  ok = count >= 0;
  if (count <= 0) return records;
  std::string all(static_cast<size_t>(count) * static_cast<size_t>(recordLength), '\0');
  if (!ReadFully(fd, all.data(), all.size(), 0)) {
    ok = false;
    return records;
  }
  records.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i)
    records.push_back(all.substr(static_cast<size_t>(i) * recordLength, recordLength));
  return records;
}

// Writes the new contents to the scratch file and renames it over `path`. The caller holds the
// exclusive lock on the file at `path` through `oldFd`.
FileStatus ReplaceContents(const std::string& path, int oldFd, const std::string& contents,
                           const std::string& scratchPath) {
  const std::string scratch = scratchPath.empty() ? path + ".new" : scratchPath;
  struct stat old {};
  if (::fstat(oldFd, &old) != 0) return FileStatus::IoError;
  struct stat existing {};
  if (scratch == path || (::stat(scratch.c_str(), &existing) == 0 && existing.st_dev == old.st_dev &&
                          existing.st_ino == old.st_ino))
    return FileStatus::BadArgument;

  Fd out(OpenRetrying(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC));
  if (!out.valid()) return FileStatus::CannotOpen;
  // The new file takes the old one's permissions (a shared data folder may rely on them).
  ::fchmod(out.get(), old.st_mode & 07777);
  const bool written = WriteFully(out.get(), contents.data(), contents.size(), 0) && SyncFd(out.get());
  const bool closed = ::close(out.Release()) == 0;  // a late write error shows up at close
  if (!written || !closed || ::rename(scratch.c_str(), path.c_str()) != 0) {
    ::unlink(scratch.c_str());
    return FileStatus::IoError;
  }
  SyncFolderOf(path);
  return FileStatus::Ok;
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

  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return prefix + name;
  // The first match in byte order, not the spelling asked for: every caller must reach one file.
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    if (SameNameIgnoringCase(entry->d_name, name) && (best.empty() || best > entry->d_name))
      best = entry->d_name;
  }
  ::closedir(dir);
  return prefix + (best.empty() ? name : best);
}

bool FileExists(const std::string& folder, const std::string& name) {
  const std::string path = ResolvePath(folder, name);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateIfMissing(const std::string& path) {
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT));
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
  FileStatus st = FileStatus::Ok;
  std::optional<std::string> result;
  if (recordLength <= 0 || n < 1) {
    st = FileStatus::BadArgument;
  } else if (Fd fd = OpenLocked(path, O_RDONLY, F_RDLCK, patience, st); fd.valid()) {
    const long count = WholeRecords(fd.get(), recordLength);
    if (count < 0) {
      st = FileStatus::IoError;
    } else if (n > count) {
      st = FileStatus::BadArgument;
    } else {
      std::string record(static_cast<size_t>(recordLength), '\0');
      if (ReadFully(fd.get(), record.data(), record.size(), static_cast<off_t>(n - 1) * recordLength))
        result = std::move(record);
      else
        st = FileStatus::IoError;
    }
  }
  if (status) *status = st;
  return result;
}

std::vector<std::string> ReadAllRecords(const std::string& path, int recordLength,
                                        FileStatus* status, std::chrono::milliseconds patience) {
  FileStatus st = FileStatus::Ok;
  std::vector<std::string> records;
  if (recordLength <= 0) {
    st = FileStatus::BadArgument;
  } else if (Fd fd = OpenLocked(path, O_RDONLY, F_RDLCK, patience, st); fd.valid()) {
    bool ok = true;
    records = ReadRecordsFrom(fd.get(), recordLength, ok);
    if (!ok) st = FileStatus::IoError;
  }
  if (status) *status = st;
  return records;
}

FileStatus WriteRecord(const std::string& path, int recordLength, long n, const std::string& record,
                       std::chrono::milliseconds patience) {
  if (recordLength <= 0 || n < 1 || record.size() != static_cast<size_t>(recordLength))
    return FileStatus::BadArgument;
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (!fd.valid()) return st;
  const long count = WholeRecords(fd.get(), recordLength);
  if (count < 0) return FileStatus::IoError;
  if (n > count + 1) return FileStatus::BadArgument;  // would leave a gap of undefined records
  if (!WriteFully(fd.get(), record.data(), record.size(), static_cast<off_t>(n - 1) * recordLength) ||
      !SyncFd(fd.get()))
    return FileStatus::IoError;
  return FileStatus::Ok;
}

AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience) {
  if (record.empty()) return FileStatus::BadArgument;
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_WRONLY | O_CREAT | O_APPEND, F_WRLCK, patience, st, &notice.unlocked);
  if (!fd.valid()) return st;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FileStatus::IoError;
  // A partial record left by a crash must not shift every later record out of place, so under the
  // lock it goes. Without a lock the length cannot be trusted (another station's record may be
  // half copied in) and nothing but the new record is written.
  const off_t length = static_cast<off_t>(record.size());
  if (const off_t partial = info.st_size % length; partial != 0 && !notice.unlocked) {
    if (::ftruncate(fd.get(), info.st_size - partial) != 0) return FileStatus::IoError;
  }
  if (!WriteAtOnce(fd.get(), record) || !SyncFd(fd.get())) return FileStatus::IoError;
  return FileStatus::Ok;
}

bool RewriteFile(const std::string& path, const std::vector<std::string>& records,
                 const std::string& scratchPath, FileStatus* status,
                 std::chrono::milliseconds patience) {
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (fd.valid()) {
    std::string contents;
    for (const auto& r : records) contents += r;
    st = ReplaceContents(path, fd.get(), contents, scratchPath);
  }
  if (status) *status = st;
  return st == FileStatus::Ok;
}

FileStatus ModifyRecords(const std::string& path, int recordLength,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath, std::chrono::milliseconds patience) {
  if (recordLength <= 0 || !change) return FileStatus::BadArgument;
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (!fd.valid()) return st;
  bool ok = true;
  auto records = ReadRecordsFrom(fd.get(), recordLength, ok);
  if (!ok) return FileStatus::IoError;
  if (!change(records)) return FileStatus::Ok;
  std::string contents;
  for (const auto& r : records) {
    if (r.size() != static_cast<size_t>(recordLength)) return FileStatus::BadArgument;
    contents += r;
  }
  return ReplaceContents(path, fd.get(), contents, scratchPath);
}

FileStatus RewriteRecords(const std::string& path, int recordLength,
                          const std::function<bool(const std::string&)>& keep,
                          const std::string& scratchPath, long* keptCount,
                          std::chrono::milliseconds patience) {
  if (keptCount) *keptCount = 0;
  if (!keep) return FileStatus::BadArgument;
  long kept = 0;
  const FileStatus st = ModifyRecords(
      path, recordLength,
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
  UnlockedWriteNotice notice(path);
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, patience, st, &notice.unlocked);
  if (fd.valid()) {
    int rc;
    do {
      rc = ::ftruncate(fd.get(), 0);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !SyncFd(fd.get())) st = FileStatus::IoError;
  }
  if (status) *status = st;
  return st == FileStatus::Ok;
}

void SetLockRefusedNotice(std::function<void(const std::string& path)> notice) {
  gLockRefusedNotice = std::move(notice);
}

void SetLocksRefusedForTesting(bool refused) { gLocksRefused = refused; }

}  // namespace vb
