#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

#include <QFileInfo>

#include "platform/data_files/data_file_trust.h"

namespace vb {

namespace {

bool Trusted(uid_t owner, uid_t user) { return owner == 0 || owner == user; }

std::string OwnedBy(uid_t owner) {
  return "user " + std::to_string(owner) + ", neither root nor the user running this program";
}

ProgramFault MakeFault(ProgramFault::Kind kind, std::string at, int error = 0, uid_t owner = 0) {
  return {kind, std::move(at), error, owner};
}

bool MayExecute(int fd) {
  if (::faccessat(fd, "", X_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A kernel without faccessat2: ask through the open file's entry in /proc.
  return ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), X_OK) == 0;
}

}  // namespace

std::string DescribeFault(const ProgramFault& fault, const std::string& subject) {
  using K = ProgramFault::Kind;
  switch (fault.kind) {
    case K::None:
      return "";
    case K::NoFileNamed:
      return "no file is named";
    case K::CannotOpen:
      return subject + " cannot be opened (" + SystemReason(fault.error) + ")";
    case K::LinkUnreadable:
      return subject + " is a link that cannot be read";
    case K::LinkOfAnotherUser:
      return subject + " is a link owned by " + OwnedBy(fault.owner);
    case K::NotARegularFile:
      return subject + " is not a regular file";
    case K::FileOfAnotherUser:
      return subject + " belongs to " + OwnedBy(fault.owner);
    case K::WritableByOthers:
      return subject + " may be written by its group or by others";
    case K::NotExecutable:
      return subject + " is not executable";
  }
  return "";
}

ProgramFile::ProgramFile(ProgramFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      fault_(std::move(other.fault_)) {}

ProgramFile& ProgramFile::operator=(ProgramFile&& other) noexcept {
  std::swap(fd_, other.fd_);
  std::swap(path_, other.path_);
  std::swap(fault_, other.fault_);
  return *this;
}

std::string ProgramFile::Why() const { return DescribeFault(fault_, fault_.at); }

ProgramFile::~ProgramFile() {
  if (fd_ >= 0) ::close(fd_);
}

ProgramFile ProgramFile::Open(const std::string& path, uid_t user) {
  ProgramFile program;
  program.path_ = path;
  using K = ProgramFault::Kind;
  auto unsafe = [&program](ProgramFault fault) {
    program.fault_ = std::move(fault);
    return std::move(program);
  };
  if (path.empty()) return unsafe(MakeFault(K::NoFileNamed, ""));

  // Each name is looked up without following a link, so each link is seen, checked and read
  // itself (O_PATH opens it without touching what it points to).
  io::PathWalk walk = io::WalkPath(path, user, io::LinkOwners::RootOrUser);
  switch (walk.fault) {
    case io::PathWalk::Fault::None:
      break;
    case io::PathWalk::Fault::CannotOpen:
      // "/", or a link to it: no last name to open
      if (walk.error == EISDIR) return unsafe(MakeFault(K::NotARegularFile, path));
      return unsafe(MakeFault(K::CannotOpen, walk.at, walk.error));
    case io::PathWalk::Fault::LinkUnreadable:
      return unsafe(MakeFault(K::LinkUnreadable, walk.at));
    case io::PathWalk::Fault::LinkOfAnotherUser:
    case io::PathWalk::Fault::FolderOfAnotherUser:  // only data files' walks judge folders
      return unsafe(MakeFault(K::LinkOfAnotherUser, walk.at, 0, walk.owner));
  }
  if (!walk.file.valid()) return unsafe(MakeFault(K::CannotOpen, walk.walked, ENOENT));
  const std::string& here = walk.walked;
  const struct stat& st = walk.st;
  if (!S_ISREG(st.st_mode)) return unsafe(MakeFault(K::NotARegularFile, here));
  if (!Trusted(st.st_uid, user)) return unsafe(MakeFault(K::FileOfAnotherUser, here, 0, st.st_uid));
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return unsafe(MakeFault(K::WritableByOthers, here));
  if (!MayExecute(walk.file.get())) return unsafe(MakeFault(K::NotExecutable, here));
  program.fd_ = walk.file.Release();
  return program;
}

bool StartDetached(const ProgramFile& program, int* error) {
  int ignored = 0;
  int& failure = error ? *error : ignored;
  failure = 0;
  if (!program.Safe()) return false;
  // Everything the children use is made before the fork: after it they may only make system calls.
  const std::string folder =
      QFileInfo(QString::fromStdString(program.Path())).absolutePath().toStdString();
  const std::string name = program.Path();
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  char** const env = environ;
  const int fd = program.Fd();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    failure = errno;
    return false;
  }
  // The launcher's parent ends at once, so the launcher never waits on this program to be reaped.
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::setsid();
    const pid_t child = ::fork();
    if (child == 0) {
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      int error = 0;
      if (::chdir(folder.c_str()) != 0) {
        error = errno;
      } else if (::fcntl(fd, F_SETFD, 0) != 0) {  // a script's interpreter reads it as /dev/fd/N
        error = errno;
      } else {
        ::fexecve(fd, argv, env);
        error = errno;
      }
      (void)!::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    if (child < 0) {
      const int error = errno;
      (void)!::write(report[1], &error, sizeof error);
    }
    ::_exit(0);
  }
  if (middle < 0) failure = errno;
  ::close(report[1]);
  if (middle < 0) {
    ::close(report[0]);
    return false;
  }
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when the launcher's exec succeeds, and carries the error
  // number of the step that failed otherwise.
  int reported = 0;
  ssize_t n;
  while ((n = ::read(report[0], &reported, sizeof reported)) < 0 && errno == EINTR) {
  }
  const int readError = errno;
  ::close(report[0]);
  if (n == 0) return true;
  failure = n == static_cast<ssize_t>(sizeof reported) ? reported : n < 0 ? readError : EIO;
  return false;
}

bool StartDetached(const std::string& program) { return StartDetached(ProgramFile::Open(program)); }

bool IsSafeExecutable(const std::string& path, uid_t user) {
  return ProgramFile::Open(path, user).Safe();
}

}  // namespace vb
