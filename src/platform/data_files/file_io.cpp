#include "platform/data_files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/data_folder.h"
#include "platform/data_files/scratch_file.h"

namespace vb {

std::string SystemReason(int err) {
  std::string why = std::strerror(err);
  if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
    why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return why;
}

std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done,
                       const std::string& why) {
  return what + "\r" + path + "\rcould not be " + done + (why.empty() ? "" : " (" + why + ")");
}

bool FolderRefuses(int err) { return err == EACCES || err == EPERM || err == EROFS; }

bool NoSecondNames(int err) {
  return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

bool MayPass(int err) {
  static constexpr int kPassing[] = {
      EIO,        ESTALE,       ETIMEDOUT,    EAGAIN,       EBUSY,      EINTR,
      ENOTCONN,   EHOSTDOWN,    ENETDOWN,     ENETRESET,    ENOBUFS,    EMFILE,
      ENFILE,     ENOMEM,       ECOMM,        ENOLINK,      EREMOTEIO,  ETXTBSY,
      ECONNRESET, ECONNABORTED, ECONNREFUSED, EHOSTUNREACH, ENETUNREACH};
  return std::find(std::begin(kPassing), std::end(kPassing), err) != std::end(kPassing);
}

bool MayPass(const FileProblem& problem) {
  switch (problem.cause) {
    case FileCause::System:
      return MayPass(problem.err);
    case FileCause::Missing:
    case FileCause::NotAFile:
    case FileCause::BecameShorter:
    case FileCause::NoMemory:
    case FileCause::InUse:
    case FileCause::InUseByProcess:
    case FileCause::InUseByLockFile:
    case FileCause::LockLost:
    case FileCause::LockRaced:
      return true;
    default:
      return false;
  }
}

namespace {

// What the account database says of the account `uid`: its name and group; nullopt where this
// computer has no account of that number.
std::optional<std::pair<std::string, gid_t>> AccountOf(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
    return std::nullopt;
  return std::make_pair(std::string(found->pw_name), found->pw_gid);
}

}  // namespace

std::optional<std::string> AccountName(uid_t uid) {
  const auto account = AccountOf(uid);
  return account ? std::optional<std::string>(account->first) : std::nullopt;
}

bool ListedInGroup(uid_t uid, gid_t gid) {
  const auto account = AccountOf(uid);
  if (!account) return false;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  while (::getgrouplist(account->first.c_str(), account->second, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count) * 2);
    count = static_cast<int>(groups.size());
  }
  return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

namespace io {

namespace {

thread_local FileProblem gProblem;
std::function<void(FileStep)> gStepHook;
thread_local bool gInStep = false;
thread_local bool gEndedEarly = false;  // the last failed read met the file's end
std::atomic<std::uint64_t> gBytesRead{0};
std::atomic<std::uint64_t> gDataFileOpens{0};

}  // namespace

void Step(FileStep step) {
  if (!gStepHook || gInStep) return;
  gInStep = true;
  gStepHook(step);
  gInStep = false;
}

void ClearProblem() { gProblem = {}; }
void SetProblem(const FileProblem& problem) { gProblem = problem; }

FileOutcome Failed(FileStatus status, FileProblem problem) {
  gProblem = problem;
  return {status, std::move(problem)};
}

FileOutcome Failed(FileStatus status, FileCause cause) {
  FileProblem problem;
  problem.cause = cause;
  return Failed(status, std::move(problem));
}

FileOutcome FailedWithErrno(FileStatus status, const std::string& link) {
  FileProblem problem;
  problem.cause = errno == ENOENT ? FileCause::Missing : FileCause::System;
  problem.err = errno;
  problem.link = link;
  return Failed(status, std::move(problem));
}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Fd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int Fd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int OpenRetrying(const char* path, int flags, mode_t mode, int folder) {
  int fd;
  do {
    fd = ::openat(folder, path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void PauseBeforeRetry(Clock::time_point deadline, std::chrono::milliseconds& backoff,
                      std::chrono::milliseconds longest) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return;
  std::this_thread::sleep_for(std::min<Clock::duration>(backoff, left));
  backoff = std::min(backoff * 2, longest);
}

bool ReadFully(int fd, char* buffer, size_t size, off_t offset) {
  gEndedEarly = false;
  while (size > 0) {
    const ssize_t n = ::pread(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) gEndedEarly = true;
    if (n <= 0) return false;
    gBytesRead += static_cast<std::uint64_t>(n);
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool ReadBytes(int fd, std::string& bytes, off_t size) {
  gEndedEarly = false;
  try {
    bytes.assign(static_cast<size_t>(std::max<off_t>(size, 0)), '\0');
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  return ReadFully(fd, bytes.data(), bytes.size(), 0);
}

FileOutcome FailedReading(FileStatus status) {
  if (gEndedEarly) return Failed(status, FileCause::BecameShorter);
  return FailedWithErrno(status);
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

bool WriteAtOnce(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

namespace {
std::atomic<long long> gSlowFlushMs{0};

void SlowFlushForTesting() {
  if (const long long ms = gSlowFlushMs.load(); ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Flushes `fd` by `sync` (fsync, or fdatasync for its data alone), again when a signal cuts it
// short. Some file systems (pipes, a few network ones) cannot sync; the data has still been
// written.
bool Synced(int fd, int (*sync)(int)) {
  SlowFlushForTesting();
  int rc;
  do {
    rc = sync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || errno == EINVAL || errno == EROFS;
}
}  // namespace

bool FlushData(int fd) { return Synced(fd, ::fdatasync); }

bool SyncFd(int fd) { return Synced(fd, ::fsync); }

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(int folder) {
  Fd dir(OpenRetrying(".", O_RDONLY | O_DIRECTORY, 0, folder));
  if (dir.valid()) ::fsync(dir.get());
}

namespace {

// Makes the missing data file `walk` leads to, opened with `flags`, whole before it has its name:
// under a scratch name of its own in the folder, given to the folder's group where the folder
// shares its files (ShareWithFolderGroup), then linked to its name. So no other station finds it
// there with a mode that refuses it, for a moment or, where its maker dies, for good. Where the
// file system makes no second names it is made at its name. Invalid, errno saying why, when it
// cannot be made (EEXIST: another station made it first). `listed`: the folder's names, where the
// operation listed them, for the files of makers that died.
Fd MakeDataFile(const PathWalk& walk, int flags, const std::vector<std::string>* listed) {
  const int folder = walk.folder.get();
  std::string made;
  Fd fd = MakeScratchFile(folder, walk.name, flags, 0666, made);
  if (!fd.valid()) return fd;
  Step(FileStep::DataFileMade);
  ShareWithFolderGroup(fd.get(), walk);
  const bool linked = ::linkat(folder, made.c_str(), folder, walk.name.c_str(), 0) == 0;
  const int err = errno;
  ::unlinkat(folder, made.c_str(), 0);
  if (linked) {
    // Judged by this file's time: the folder's clock.
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0)
      RemoveStaleScratchFiles(folder, walk.name, st.st_mtim, made, listed);
    return fd;
  }
  fd.Reset();
  if (!NoSecondNames(err)) {
    errno = err;
    return fd;
  }
  fd = Fd(OpenRetrying(walk.name.c_str(), flags | O_EXCL | O_NOFOLLOW, 0666, folder));
  if (fd.valid()) {
    Step(FileStep::DataFileMade);
    ShareWithFolderGroup(fd.get(), walk);
  }
  return fd;
}

// What the file `st`, that `walk` reached, is as the words of a problem with `cause` name it.
FileProblem About(FileCause cause, const PathWalk& walk, const struct stat& st, bool writing) {
  FileProblem problem;
  problem.cause = cause;
  problem.subject = walk.links > 0 ? walk.walked : "";
  problem.owner = st.st_uid;
  problem.group = st.st_gid;
  problem.mode = st.st_mode;
  problem.links = st.st_nlink;
  problem.user = walk.trusted.user;
  problem.folderOwner = walk.trusted.dataFolderOwner;
  problem.writing = writing;
  struct stat folder {};
  if (walk.folder.valid() && ::fstat(walk.folder.get(), &folder) == 0) {
    problem.folderGroup = folder.st_gid;
    problem.groupFolder = (folder.st_mode & S_ISGID) != 0;
  }
  return problem;
}

// Whether the account running the program is listed in the group of `st` (a file or folder of
// another account's) whose mode lets that group do `needs`, but this session does not carry the
// group: it started before the account joined.
bool JoinedLate(const struct stat& st, const TrustedAccounts& trusted, mode_t needs) {
  return st.st_uid != trusted.user && (st.st_mode & needs) == needs &&
         JoinedSinceTheSessionBegan(st.st_gid);
}

// Why a walk that met a fault did not reach its name.
FileOutcome WalkFailed(const PathWalk& walk, bool create) {
  FileProblem problem;
  problem.at = walk.at;
  problem.owner = walk.owner;
  switch (walk.fault) {
    case PathWalk::Fault::None:
      break;
    case PathWalk::Fault::LinkOfAnotherUser:
      problem.cause = FileCause::UntrustedLink;
      return Failed(FileStatus::Refused, std::move(problem));
    case PathWalk::Fault::FolderOfAnotherUser:
      problem.cause = FileCause::UntrustedFolder;
      return Failed(FileStatus::Refused, std::move(problem));
    case PathWalk::Fault::LinkUnreadable:
      problem.cause = FileCause::LinkUnreadable;
      return Failed(FileStatus::CannotOpen, std::move(problem));
    case PathWalk::Fault::CannotOpen:
      break;
  }
  // A folder that lets its group in, of a group this account joined after the session began: the
  // true cause, in a folder of any mode (one only the group may enter too).
  if (walk.error == EACCES && !walk.closed.empty() &&
      JoinedLate(walk.closedSt, walk.trusted, S_IXGRP)) {
    problem.cause = FileCause::FolderClosed;
    problem.at = walk.closed;
    problem.owner = walk.closedSt.st_uid;
    problem.group = walk.closedSt.st_gid;
    problem.mode = walk.closedSt.st_mode;
    problem.user = walk.trusted.user;
    problem.joinedLate = true;
    return Failed(FileStatus::CannotOpen, std::move(problem));
  }
  errno = walk.error;
  return FailedWithErrno(
      walk.error == ENOENT && !create ? FileStatus::Missing : FileStatus::CannotOpen,
      walk.links > 0 && walk.error != ELOOP ? walk.walked : "");
}

// Why the file `st`, reached by `walk`, is not one the program uses as `keeper` asks (data_file_
// trust.h): None when it is.
FileProblem NotUsed(const PathWalk& walk, const struct stat& st, bool writing, Keeper keeper) {
  FileCause cause = keeper == Keeper::School ? SchoolsFileRefusal(walk, st) : FileCause::None;
  if (cause == FileCause::None) cause = ElsewhereRefusal(walk, st);
  if (cause == FileCause::None && writing && keeper != Keeper::School)
    cause = SecondNameRefusal(walk, st);
  FileProblem problem = About(cause, walk, st, writing);
  if (problem.cause == FileCause::ListThroughUsersOwn) problem.at = walk.usersOwnAt;
  return problem;
}

// The existing file `walk` reached could not be opened for its permissions: a file the program
// would not use anyway is refused for that, and nobody is told to open up the permissions of a
// file whose name another account could have put there, or of another account's own file.
FileOutcome Denied(const PathWalk& walk, bool writing, Keeper keeper) {
  FileProblem problem = NotUsed(walk, walk.st, writing, keeper);
  if (problem.cause != FileCause::None) return Failed(FileStatus::Refused, std::move(problem));
  problem = About(FileCause::PermissionDenied, walk, walk.st, writing);
  problem.elsewhere = !FoldersOwn(walk, walk.st);
  problem.joinedLate =
      JoinedLate(walk.st, walk.trusted, writing ? S_IRGRP | S_IWGRP : S_IRGRP);
  return Failed(FileStatus::CannotOpen, std::move(problem));
}

// A missing file that could not be made, for `err`: where the folder refuses it, the folder is the
// cause, not the file.
FileOutcome NotMade(const PathWalk& walk, int err) {
  struct stat folder {};
  if (!FolderRefuses(err) || ::fstat(walk.folder.get(), &folder) != 0) {
    errno = err;
    return FailedWithErrno(FileStatus::CannotOpen, walk.links > 0 ? walk.walked : "");
  }
  FileProblem problem;
  problem.cause = FileCause::FolderRefusesFile;
  problem.err = err;
  problem.at = FolderOf(walk.walked);
  problem.owner = folder.st_uid;
  problem.group = folder.st_gid;
  problem.mode = folder.st_mode;
  problem.user = walk.trusted.user;
  problem.joinedLate = err == EACCES && JoinedLate(folder, walk.trusted, S_IWGRP | S_IXGRP);
  return Failed(FileStatus::CannotOpen, std::move(problem));
}

// Why the opened file `st` of `file`, reached by `walk`, is not used: another data file's name of
// a file every student writes, or as NotUsed says. Ok when it is used.
FileOutcome CheckOpened(const DataFile& file, const PathWalk& walk, const struct stat& st,
                        bool writing, Keeper keeper) {
  if (std::string other = SecondNameOf(walk, st, [&file]() -> const std::vector<std::string>& {
        return file.folder->Names();
      });
      !other.empty()) {
    FileProblem problem = About(FileCause::EveryStudentsFile, walk, st, writing);
    problem.at = std::move(other);
    return Failed(FileStatus::Refused, std::move(problem));
  }
  if (FileProblem refusal = NotUsed(walk, st, writing, keeper); refusal.cause != FileCause::None)
    return Failed(FileStatus::Refused, std::move(refusal));
  return {};
}

}  // namespace

Fd OpenDataFile(const DataFile& file, int flags, FileOutcome& outcome, std::string* behind,
                Fd* folder, Keeper keeper) {
  const bool create = (flags & O_CREAT) != 0;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // A name replaced between the look and the opening (another station making the file at the same
  // moment, say) is looked at again; more than a few times is not a race but a fault.
  for (int tries = 0;; ++tries) {
    PathWalk walk = file.folder->Follow(file.name);
    if (behind)
      *behind = walk.fault == PathWalk::Fault::None && walk.links > 0 ? walk.walked : file.path;
    if (walk.fault != PathWalk::Fault::None) {
      outcome = WalkFailed(walk, create);
      return Fd();
    }
    if (!walk.file.valid() && !create) {
      errno = ENOENT;
      outcome = FailedWithErrno(FileStatus::Missing, walk.links > 0 ? walk.walked : "");
      return Fd();
    }
    if (walk.file.valid() && !S_ISREG(walk.st.st_mode)) {
      outcome = Failed(FileStatus::Refused, About(FileCause::NotAFile, walk, walk.st, writing));
      return Fd();
    }
    // A file there is opened, never made; a missing one is made, never opened: so the program
    // knows which file it made. Without blocking: a named pipe put in its place since the look
    // opens at once (or not at all) and is refused below.
    const bool making = !walk.file.valid();
    ++gDataFileOpens;
    Fd fd = making
                ? MakeDataFile(walk, flags | O_NONBLOCK,
                               walk.links == 0 ? &file.folder->Names() : nullptr)
                : Fd(OpenRetrying(walk.name.c_str(), (flags & ~O_CREAT) | O_NOFOLLOW | O_NONBLOCK,
                                  0666, walk.folder.get()));
    if (!fd.valid()) {
      const int err = errno;
      const bool raced = err == ELOOP || err == ENXIO || (err == ENOENT && !making) ||
                         (err == EEXIST && making);
      if (raced && tries < 3) continue;
      if (making) {
        outcome = NotMade(walk, err);
      } else if (err == EACCES) {
        outcome = Denied(walk, writing, keeper);
      } else {
        errno = err;
        outcome = FailedWithErrno(FileStatus::CannotOpen, walk.links > 0 ? walk.walked : "");
      }
      return Fd();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      outcome = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    if (!S_ISREG(st.st_mode) || (!making && !SameFile(st, walk.st))) {
      if (tries < 3) continue;
      outcome = Failed(FileStatus::Refused, About(FileCause::NotAFile, walk, st, writing));
      return Fd();
    }
    if (outcome = CheckOpened(file, walk, st, writing, keeper); outcome.status != FileStatus::Ok)
      return Fd();
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
      outcome = FailedWithErrno(FileStatus::CannotOpen);
      return Fd();
    }
    if (folder) *folder = std::move(walk.folder);
    outcome = {};
    return fd;
  }
}

FileOutcome CheckReadableSize(int fd, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FailedWithErrno(FileStatus::IoError);
  size = st.st_size;
  if (size <= kLargestDataFile) return {};
  FileProblem problem;
  problem.cause = FileCause::TooLarge;
  problem.size = size;
  return Failed(FileStatus::Refused, std::move(problem));
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> NamesIn(int folder, const std::vector<std::string>* listed) {
  if (listed) return *listed;
  std::vector<std::string> names;
  Fd listing(OpenRetrying(".", O_RDONLY | O_DIRECTORY, 0, folder));
  DIR* dir = listing.valid() ? ::fdopendir(listing.get()) : nullptr;
  if (dir == nullptr) return names;
  listing.Release();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace io

FileProblem LastFileProblem() { return io::gProblem; }

std::uint64_t BytesReadForTesting() { return io::gBytesRead; }

std::uint64_t DataFileOpensForTesting() { return io::gDataFileOpens; }

void SetSlowFlushForTesting(std::chrono::milliseconds extra) { io::gSlowFlushMs = extra.count(); }

void SetFileStepHookForTesting(std::function<void(FileStep)> hook) {
  io::gStepHook = std::move(hook);
}

}  // namespace vb
