// Lock and turn files made whole under a name of their own, then linked into place (lock_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/lock_judge.h"
#include "platform/data_files/lock_removal.h"

namespace vb::io {

using namespace locks;

namespace {

// A file made removed before it was placed is made again this often at most: only a station that
// judged it left by the dead removes it, which a live maker's lock or its process answers at once.
constexpr int kMostRemakes = 3;

// The text of a lock or turn file made as `fd` with the first line `text`: the held line after it
// where the lock kept on it could be taken, on a system that names its boot.
std::string TextOf(int fd, const std::string& text) {
  struct stat made {};
  if (ThisKernel().empty() || !KeepHeld(fd) || ::fstat(fd, &made) != 0) return text;
  return text + HeldLine(made);
}

}  // namespace

MarkedFile::MarkedFile(int folder, std::string name, std::string text,
                       const std::vector<std::string>* listed)
    : folder_(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), name_(std::move(name)),
      text_(std::move(text)), written_(text_), listed_(listed) {}

MarkedFile::~MarkedFile() { Discard(); }

bool MarkedFile::For(int folder, const std::string& name) const {
  struct stat ours {}, theirs {};
  return name == name_ && ::fstat(folder_.get(), &ours) == 0 && ::fstat(folder, &theirs) == 0 &&
         SameFile(ours, theirs);
}

bool MarkedFile::Prepare() { return !made_.empty() || Make(); }

bool MarkedFile::Make() {
  Discard();
  if (LockFilesRefused()) {
    errno = EACCES;
    return false;
  }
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
  written_ = TextOf(fd_.get(), text_);
  if (WriteAtOnce(fd_.get(), written_) && FlushData(fd_.get())) {
    DateAsTested(fd_.get());
    // What makers and takers that died left beside it goes now, before any lock is held, so that
    // looking at them lengthens nobody's wait.
    RemoveLeftovers(folder_.get(), name_, made_, listed_);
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

Fd MarkedFile::NotMade() {
  const int err = errno;
  struct stat st {};
  errno = FolderRefuses(err) &&
                  ::fstatat(folder_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
              ? EEXIST
              : err;
  return Fd();
}

Fd MarkedFile::Place() {
  for (int again = 0;; ++again) {
    if (made_.empty() && !Make()) return NotMade();
    if (::linkat(folder_.get(), made_.c_str(), folder_.get(), name_.c_str(), 0) == 0) break;
    const int err = errno;
    // Removed meanwhile by a station that judged it left by the dead: made again.
    if (err == ENOENT && again < kMostRemakes) {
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
    written_ = TextOf(fd.get(), text_);
    if (!WriteAtOnce(fd.get(), written_)) {
      const int failed = errno;
      fd.Reset();
      ::unlinkat(folder_.get(), name_.c_str(), 0);
      errno = failed;
      return Fd();
    }
    DateAsTested(fd.get());
    Step(FileStep::LockFileMade);
    return fd;
  }
  Fd placed = std::move(fd_);
  ::unlinkat(folder_.get(), made_.c_str(), 0);
  made_.clear();
  Step(FileStep::LockFileMade);
  return placed;
}

std::unique_ptr<MarkedFile> PrepareLockFile(const DataFileAt& data) {
  auto made =
      std::make_unique<MarkedFile>(data.folder, LockFileName(data.name), OwnText(), data.names);
  made->Prepare();  // where it cannot be made now, TakeLockFile says why
  return made;
}

}  // namespace vb::io
