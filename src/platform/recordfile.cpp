#include "platform/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/scratch_file.h"

namespace vb {

using namespace io;

namespace {

bool gLocksRefused = false;
std::function<void(const std::string&)> gLockRefusedNotice;
std::function<void(FileStep)> gStepHook;
thread_local bool gInStep = false;

void Step(FileStep step) {
  if (!gStepHook || gInStep) return;
  gInStep = true;
  gStepHook(step);
  gInStep = false;
}

// How long an appender whose file was replaced waits for the replacing rewrite's seal.
constexpr auto kSealWait = std::chrono::milliseconds(500);
// An append is written again each time a rewrite had finished with its file; this many times
// means that something keeps replacing the file without carrying anything over.
constexpr int kMostWrites = 20;

// Tells the notice, when this object goes, that the call changed `path` without a lock. Declared
// before the call's descriptor, so the notice runs after the file has been closed.
class UnlockedWriteNotice {
 public:
  explicit UnlockedWriteNotice(const std::string& path) : path_(path) {}
  UnlockedWriteNotice(const UnlockedWriteNotice&) = delete;
  UnlockedWriteNotice& operator=(const UnlockedWriteNotice&) = delete;
  ~UnlockedWriteNotice() {
    if (!unlocked || !gLockRefusedNotice) return;
    const std::string problem = Problem();  // the notice may run other file calls
    gLockRefusedNotice(path_);
    SetProblem(problem);
  }
  bool unlocked = false;

 private:
  std::string path_;
};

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
    if (::stat(path.c_str(), &named) == 0 && SameFile(named, held)) {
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

std::string Joined(const std::vector<std::string>& records) {
  std::string contents;
  for (const auto& r : records) contents += r;
  return contents;
}

bool Whole(const RecordSlot& slot) { return slot.kind != RecordSlot::Kind::Fragment; }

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

// Under the lock: cuts the fragments after the file's last whole slot (a torn write), unless that
// would cut a record; returns the length left.
bool CutTornEnd(int fd, off_t size, const RecordFormat& format, off_t& left) {
  std::string bytes;
  if (!ReadBytes(fd, bytes, size)) return false;
  left = 0;
  for (const RecordSlot& slot : RecordSlots(bytes, format))
    if (Whole(slot)) left = static_cast<off_t>(slot.offset + slot.bytes.size());
  return left == size || ::ftruncate(fd, left) == 0;
}

// Without a lock, whether the bytes written at `at` through `fd` stay in the file at `path`: yes
// while the path still names the file; when a rewrite has renamed another file over it, yes when
// the rewrite's seal on the old file stands after them (it carries them over), no when it stands
// before them (they came after the rewrite was done with the old file). A replaced file that gets
// no seal in a moment was replaced by a writer that carries nothing over.
bool Stayed(int fd, const std::string& path, off_t at) {
  if (PathNames(path, fd)) return true;
  const auto giveUp = Clock::now() + kSealWait;
  auto backoff = std::chrono::milliseconds(1);
  for (;;) {
    const off_t seal = SealIn(fd);
    if (seal >= 0) return seal > at;
    if (Clock::now() >= giveUp) return false;
    PauseBeforeRetry(giveUp, backoff);
  }
}

// Appends `records` (whole records of the format's length) to `path`; see AppendRecord.
FileStatus AppendTo(const std::string& path, const std::string& records, const RecordFormat& format,
                    std::chrono::milliseconds patience, UnlockedWriteNotice& notice) {
  const auto deadline = Clock::now() + patience;
  const auto length = static_cast<off_t>(format.length);
  for (int writes = 0;; ++writes) {
    if (writes == kMostWrites) return Failed(FileStatus::Overwritten, kOverwritten);
    FileStatus st = FileStatus::Ok;
    // Readable too, to look at the records before a partial one (through this descriptor: closing
    // another one of the same file would drop the lock).
    Fd fd = OpenLocked(path, O_RDWR | O_CREAT | O_APPEND, F_WRLCK,
                       writes == 0 ? patience : Left(deadline), st, &notice.unlocked);
    if (!fd.valid()) return st;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return FailedWithErrno(FileStatus::IoError);
    // A partial record left by a crash or a full disk must not shift every later record out of
    // place. Under the lock it goes, unless that would cut the end off a whole slot (a file that an
    // earlier fragment shifted ends in a whole record). Without a lock it stays and, once the
    // length has settled, is filled up with blanks to a whole record: cutting it could cut a
    // record another station has just appended. Readers skip the filled-up fragment.
    off_t size = info.st_size;
    if (size % length != 0 && !notice.unlocked && !CutTornEnd(fd.get(), info.st_size, format, size))
      return FailedWithErrno(FileStatus::IoError);
    const off_t partial = notice.unlocked && size % length != 0
                              ? SettledPartial(fd.get(), size, length)
                              : size % length;
    std::string bytes = records;
    if (partial != 0) bytes.insert(0, static_cast<size_t>(length - partial), ' ');
    Step(FileStep::AppendOpened);
    if (!WriteAtOnce(fd.get(), bytes) || !SyncFd(fd.get()))
      return FailedWithErrno(FileStatus::IoError);
    Step(FileStep::AppendWritten);
    if (!notice.unlocked) return FileStatus::Ok;
    const off_t end = ::lseek(fd.get(), 0, SEEK_CUR);
    if (end < 0 || Stayed(fd.get(), path, end - static_cast<off_t>(records.size())))
      return FileStatus::Ok;
  }
}

// After a rewrite without a lock renamed its new file over the old one: seals the old file
// (`sealFd`, in append mode) and carries the records that reached it after it was read (the first
// `readSize` bytes) into the new one.
FileStatus CarryOver(int oldFd, int sealFd, off_t readSize, const std::string& path,
                     const RecordFormat& format, std::chrono::milliseconds patience,
                     UnlockedWriteNotice& notice, std::vector<std::string>& carried) {
  off_t sealAt = 0;
  // Unsealed, the old file's appenders write their records again once they have waited for it.
  if (!Seal(sealFd, &sealAt) || sealAt <= readSize) return FileStatus::Ok;
  std::string old;
  if (!ReadBytes(oldFd, old, sealAt)) return FailedWithErrno(FileStatus::IoError);
  for (RecordSlot& slot : RecordSlots(old, format))
    if (Whole(slot) && slot.offset >= static_cast<size_t>(readSize))
      carried.push_back(std::move(slot.bytes));
  if (carried.empty()) return FileStatus::Ok;
  return AppendTo(path, Joined(carried), format, patience, notice);
}

// The rewrite behind ModifyRecords and RewriteRecords: `change` makes the new file's records from
// the old file's slots, or returns false for no change.
using SlotChange =
    std::function<bool(const std::vector<RecordSlot>& slots, std::vector<std::string>& records)>;

FileStatus Rewrite(const std::string& named, const RecordFormat& format, const SlotChange& change,
                   const std::string& scratchPath, std::chrono::milliseconds patience) {
  ClearProblem();
  if (format.length <= 0) return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(named);
  // A linked data file is changed where it points, so that the link stays.
  const std::string path = FileBehind(named);
  const std::string base = ScratchBase(named, scratchPath, path);
  const auto deadline = Clock::now() + patience;
  for (bool first = true;; first = false) {
    FileStatus st = FileStatus::Ok;
    Fd fd = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, first ? patience : Left(deadline), st,
                       &notice.unlocked);
    if (!fd.valid()) return st;
    struct stat read {};
    std::string bytes;
    if (::fstat(fd.get(), &read) != 0 || !ReadBytes(fd.get(), bytes, read.st_size))
      return FailedWithErrno(FileStatus::IoError);
    const auto slots = RecordSlots(bytes, format);
    std::vector<std::string> after;
    if (!change(slots, after)) return FileStatus::Ok;
    for (const auto& r : after)
      if (r.size() != static_cast<size_t>(format.length))
        return Failed(FileStatus::BadArgument, kBadArgument);
    Step(FileStep::RewriteRead);
    const Scratch scratch = WriteScratch(base, fd.get(), Joined(after));
    if (scratch.status != FileStatus::Ok) return scratch.status;
    if (!notice.unlocked) {
      // Under the lock nobody else can change the file between the read and the rename.
      st = RenameOver(scratch, path);
      if (st == FileStatus::Ok) SyncFolderOf(path);
      return st;
    }

    // Without a lock another writer may have changed the file since it was read: then start
    // again from the file as it is now, so that the other change is kept. The descriptor that
    // will seal the old file is opened now, while the path still names it.
    Fd sealer(OpenRetrying(path.c_str(), O_WRONLY | O_APPEND));
    if (!sealer.valid() || !PathNames(path, sealer.get()) || !StillTheFileRead(path, read)) {
      ::unlink(scratch.path.c_str());
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kKeptChanging);
      continue;
    }
    Step(FileStep::RewriteChecked);
    bool vanished = false;
    if ((st = RenameOver(scratch, path, &vanished)) != FileStatus::Ok) {
      // Another rewrite took the scratch file for a crashed one's: start again.
      if (vanished && Clock::now() < deadline) continue;
      return st;
    }
    SyncFolderOf(path);
    Step(FileStep::RewriteRenamed);
    std::vector<std::string> carried;
    st = CarryOver(fd.get(), sealer.get(), read.st_size, path, format, patience, notice, carried);
    if (st != FileStatus::Ok) return st;
    std::vector<std::string> before;
    for (const RecordSlot& slot : slots)
      if (Whole(slot)) before.push_back(slot.bytes);
    return CheckChangeStayed(path, format, base, before, after, carried, patience);
  }
}

}  // namespace

bool CreateIfMissing(const std::string& path) {
  ClearProblem();
  Fd fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT));
  if (!fd.valid()) FailedWithErrno(FileStatus::CannotOpen);
  return fd.valid();
}

std::vector<RecordSlot> ReadRecordSlots(const std::string& path, const RecordFormat& format,
                                        FileStatus* status, std::chrono::milliseconds patience) {
  ClearProblem();
  FileStatus st = FileStatus::Ok;
  std::vector<RecordSlot> slots;
  if (format.length <= 0) {
    st = Failed(FileStatus::BadArgument, kBadArgument);
  } else if (Fd fd = OpenLocked(path, O_RDONLY, F_RDLCK, patience, st); fd.valid()) {
    struct stat info {};
    std::string bytes;
    if (::fstat(fd.get(), &info) != 0 || !ReadBytes(fd.get(), bytes, info.st_size))
      st = FailedWithErrno(FileStatus::IoError);
    else
      slots = RecordSlots(bytes, format);
  }
  if (status) *status = st;
  return slots;
}

std::vector<std::string> ReadAllRecords(const std::string& path, const RecordFormat& format,
                                        FileStatus* status, std::chrono::milliseconds patience) {
  std::vector<std::string> records;
  for (RecordSlot& slot : ReadRecordSlots(path, format, status, patience))
    if (slot.kind == RecordSlot::Kind::Record) records.push_back(std::move(slot.bytes));
  return records;
}

AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience,
                          const std::function<bool(std::string_view)>& isRecord) {
  ClearProblem();
  if (record.empty()) return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(path);
  return AppendTo(FileBehind(path), record, RecordFormat(static_cast<int>(record.size()), isRecord),
                  patience, notice);
}

FileStatus ModifyRecords(const std::string& path, const RecordFormat& format,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath, std::chrono::milliseconds patience) {
  if (!change) return Failed(FileStatus::BadArgument, kBadArgument);
  return Rewrite(
      path, format,
      [&](const std::vector<RecordSlot>& slots, std::vector<std::string>& records) {
        for (const RecordSlot& slot : slots)
          if (Whole(slot)) records.push_back(slot.bytes);
        return change(records);
      },
      scratchPath, patience);
}

FileStatus RewriteRecords(const std::string& path, const RecordFormat& format,
                          const std::function<bool(const RecordSlot&)>& keep,
                          const std::string& scratchPath, long* keptCount,
                          std::chrono::milliseconds patience) {
  if (keptCount) *keptCount = 0;
  if (!keep) return Failed(FileStatus::BadArgument, kBadArgument);
  long kept = 0;
  const FileStatus st = Rewrite(
      path, format,
      [&](const std::vector<RecordSlot>& slots, std::vector<std::string>& records) {
        for (const RecordSlot& slot : slots)
          if (Whole(slot) && keep(slot)) records.push_back(slot.bytes);
        kept = static_cast<long>(records.size());
        return true;
      },
      scratchPath, patience);
  if (st == FileStatus::Ok && keptCount) *keptCount = kept;
  return st;
}

void SetLockRefusedNotice(std::function<void(const std::string& path)> notice) {
  gLockRefusedNotice = std::move(notice);
}

void SetLocksRefusedForTesting(bool refused) { gLocksRefused = refused; }

void SetFileStepHookForTesting(std::function<void(FileStep)> hook) { gStepHook = std::move(hook); }

}  // namespace vb
