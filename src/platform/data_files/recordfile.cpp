#include "platform/data_files/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <numeric>
#include <optional>

#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/lock_file.h"
#include "platform/data_files/scratch_file.h"

namespace vb {

using namespace io;

namespace {

bool gLocksRefused = false;
std::function<void(const std::string&, const std::string&)> gLockRefusedNotice;
std::function<bool(int, std::string_view)> gAppendWrite;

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
    gLockRefusedNotice(path_, why);
    SetProblem(problem);
  }
  bool unlocked = false;
  std::string why;  // why there is no lock file

 private:
  std::string path_;
};

// Said when a file within the size bound still takes more memory than there is.
const char* const kNoMemory = "there is not enough memory to read it";

// Said when a writer held up past the stale age finds that another station took its lock over.
const char* const kLockLost =
    "the program was held up so long that another computer or program took over its lock";

enum class FcntlLock { Held, Busy, Refused };

// Said when a writer's lock file was moved aside at the very moment it took it and another took
// the name meanwhile, though nobody was held up, and there was no time left to try again.
const char* const kLockRaced =
    "another computer or program took its lock at the same moment; nothing was changed";

// "In use" for a whole-file fcntl lock of `type` on `fd` that another holds: what the system
// tells of the holder (its process where it runs on this computer, and that process's account).
std::string FcntlInUse(int fd, short type) {
  struct flock probe {};
  probe.l_type = type;
  probe.l_whence = SEEK_SET;
  if (gLocksRefused || ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK ||
      probe.l_pid <= 0)
    return kInUse;
  // A holder on another computer has no process here (a share gives 0, or a number of its own).
  struct stat process {};
  const std::string proc = "/proc/" + std::to_string(probe.l_pid);
  if (::stat(proc.c_str(), &process) != 0) return kInUse;
  const std::string owner = AccountWords(process.st_uid);
  return std::string(kInUse) + ": process " + std::to_string(probe.l_pid) + " of " + owner +
         " on this computer has it locked; try again in a moment, and if it stays, ask " + owner +
         " or the administrator to end that program";
}

// Takes a whole-file fcntl lock of `type` on `fd`, trying until `deadline` (a writer in turn with
// the others, when `turn` is given): Busy when another held it throughout, Refused on a file system
// without such locks.
FcntlLock LockWholeFile(int fd, short type, Clock::time_point deadline, Turn* turn = nullptr,
                        int folder = -1) {
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (gLocksRefused) {
      errno = ENOLCK;
    } else if (turn && !turn->MayTry(folder, false, fd)) {
      errno = EAGAIN;
    } else {
      CountLockTry();
      if (::fcntl(fd, F_SETLK, &lock) == 0) return FcntlLock::Held;
    }
    if (errno == EINTR) continue;
    if (errno != EACCES && errno != EAGAIN) return FcntlLock::Refused;
    if (Clock::now() >= deadline) return FcntlLock::Busy;
    PauseBeforeRetry(deadline, gap, kTryGap);
  }
}

// A reader's descriptor of `path`, under a shared fcntl lock where the file system has them
// (readers take no lock file: a rewrite never changes a file in place). Makes sure the locked
// descriptor still names the file at `path`: a rewrite may have renamed a new file over it while
// we waited.
Fd OpenForReading(const std::string& path, std::chrono::milliseconds patience, FileStatus& status,
                  Keeper keeper) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    Fd fd = OpenDataFile(path, O_RDONLY, status, nullptr, nullptr, keeper);
    if (!fd.valid()) return Fd();
    const FcntlLock lock = LockWholeFile(fd.get(), F_RDLCK, deadline);
    if (lock == FcntlLock::Busy) {
      status = Failed(FileStatus::Locked, FcntlInUse(fd.get(), F_RDLCK));
      return Fd();
    }
    if (lock == FcntlLock::Refused || PathNames(path, fd.get())) {
      status = FileStatus::Ok;
      return fd;
    }
    if (Clock::now() >= deadline) {
      status = Failed(FileStatus::Locked, kInUse);
      return Fd();
    }
  }
}

// Whether `name` in `folder` names the file `fd` holds open: no rename has put another file there.
bool NamesIt(int folder, const std::string& name, int fd) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(held, named);
}

// A writer's hold on a file: the descriptor (under the fcntl lock where there is one) and the lock
// file where the folder lets us make one. The descriptor is closed before the lock file is given
// back.
struct Hold {
  std::unique_ptr<LockFile> lockFile;
  Fd fd;
  Fd folder;  // (O_PATH) the one that holds the file: where its new file is made and renamed in
  std::string name;       // the file's name there
  bool unlocked = false;  // neither lock could be had
  bool mayChange = true;  // a change may be made under what it holds (see TakeLockFile)
  std::string refusal;    // why there is no lock file, where it goes on without one

  // Whether the file's name in the folder the walk found still names the descriptor's file.
  bool Names() const { return NamesIt(folder.get(), name, fd.get()); }
  // Whether the hold still holds what it took: the name names the descriptor's file and the lock
  // file is still ours. Checked right before each irreversible step.
  bool StillHeld() const { return Names() && (!lockFile || lockFile->StillOurs()); }
};

// Opens `path` for writing with `flags` and takes its exclusive locks (the fcntl lock, then its
// lock file), in turn with the other writers, trying until `deadline`; writers take the locks of
// several files in the order of their paths (ChangeFiles), so that two of them never wait for each
// other crosswise. `asked` is the path the caller gave (for messages); `path` is the file behind
// its links, worked out anew when they were changed meanwhile. Every file beside it (lock and
// turn files) goes through the folder the walk found.
FileStatus HoldForWriting(const std::string& asked, std::string& path, int flags,
                          Clock::time_point deadline, Hold& hold) {
  // Writers wait in turn (lock_file.h), so that none waits out its patience while others keep
  // getting in; the turn is given back once both locks are had, or given up.
  std::optional<Turn> turn;
  for (;;) {
    hold = Hold();
    FileStatus opened = FileStatus::Ok;
    std::string behind;
    hold.fd = OpenDataFile(asked, flags, opened, &behind, &hold.folder);
    if (!hold.fd.valid()) return opened;
    Step(FileStep::DataFileOpened);
    // Its links were changed since `path` was worked out from them: on what they lead to now.
    if (behind != path) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kInUse);
      path = std::move(behind);
      turn.reset();
      continue;
    }
    const DataFileAt at{hold.folder.get(), BaseName(path), path};
    hold.name = at.name;
    if (!turn || !turn->For(at)) turn.emplace(at);
    const FcntlLock fcntl = LockWholeFile(hold.fd.get(), F_WRLCK, deadline, &*turn, at.folder);
    if (fcntl == FcntlLock::Busy)
      return Failed(FileStatus::Locked, FcntlInUse(hold.fd.get(), F_WRLCK));
    // Replaced while we waited for the fcntl lock (a change renamed its new file in): at once on
    // whatever the path names now, without taking the lock file for the old one.
    if (fcntl == FcntlLock::Held && !hold.Names()) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kInUse);
      continue;
    }
    FileStatus st = FileStatus::Ok;
    WithoutLockFile without = WithoutLockFile::No;
    hold.lockFile = TakeLockFile(at, deadline, st, without, &*turn, fcntl == FcntlLock::Held);
    if (!hold.lockFile && without == WithoutLockFile::No) return st;
    if (!hold.lockFile) {
      hold.refusal = Problem();
      hold.unlocked = fcntl == FcntlLock::Refused;
      hold.mayChange = !hold.unlocked && without != WithoutLockFile::NameTaken;
    }
    // Whatever we waited for, a change may have renamed a new file over the one we opened.
    if (hold.Names()) return FileStatus::Ok;
    if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kInUse);
  }
}

// Why the folder of `hold` does not let this account replace the file `path` it holds: in a folder
// with the sticky bit only the file's owner, the folder's owner (and the superuser) may rename a
// file over it. "" where nothing says so.
std::string StickyRefusal(const Hold& hold, const std::string& path) {
  const uid_t me = ::geteuid();
  struct stat folder {}, file {};
  if (me == 0 || ::fstat(hold.folder.get(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 ||
      ::fstat(hold.fd.get(), &file) != 0 || file.st_uid == me || folder.st_uid == me)
    return "";
  const std::string name = BaseName(path);
  const std::string owners =
      file.st_uid == folder.st_uid
          ? AccountWords(file.st_uid) + ", which owns it and the folder, may replace " + name +
                ": make this change as that account"
          : AccountWords(file.st_uid) + ", which owns it, or " + AccountWords(folder.st_uid) +
                ", which owns the folder, may replace " + name +
                ": make this change as one of those accounts";
  return "the folder " + FolderOf(path) + " has the sticky bit, so only " + owners +
         ", or ask the administrator to remove the sticky bit from the folder (chmod -t)";
}

// Whether the file `fd` holds is `length` bytes long now.
bool LengthIs(int fd, off_t length) {
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_size == length;
}

// Where the file ends without what an append cuts: its torn tail (TornTail), as far as it lies in
// the partial last record, worked out from the file's last bytes alone (`tail`, read from `from`).
// A reading of the file from a place a few records before its last record meets the whole file's
// reading within a record or two, so the tail read is a few records' worth, and longer only while
// it holds no record, up to a bound. Where nothing in the tail stops the cut, only a tail that
// reaches the file's start is cut.
bool TornEndFromTail(int fd, off_t size, const RecordFormat& format, off_t& left, off_t& from,
                     std::string& tail) {
  constexpr off_t kLongestTail = 1024 * 1024;
  const off_t length = format.length;
  const off_t rest = size % length;
  const off_t longest = kLongestTail / length * length;
  for (off_t records = 64;; records *= 16) {
    const off_t read = std::min(size, std::min(records * length, longest) + rest);
    from = size - read;
    tail.assign(static_cast<size_t>(read), '\0');
    if (!ReadFully(fd, tail.data(), tail.size(), from)) return false;
    bool sawRecord = false;
    const std::optional<size_t> cut = TornTail(tail, format, &sawRecord);
    left = std::max(cut ? from + static_cast<off_t>(*cut) : from == 0 ? 0 : size, size - rest);
    if (sawRecord || from == 0 || read >= longest || !format.fits) return true;
  }
}

// The records and entries of a reading of `bytes`, each by its place, bytes and owner, but for
// one at `skip`.
using WholePiece = std::tuple<size_t, std::string_view, int>;
std::vector<WholePiece> WholePieces(std::string_view bytes, const RecordFormat& format,
                                    size_t skip) {
  std::vector<WholePiece> pieces;
  ForEachSlot(bytes, format, [&](const RecordSlot& slot) {
    if (slot.Whole() && slot.offset != skip) pieces.emplace_back(slot.offset, slot.bytes, slot.owner);
  });
  return pieces;
}

// Where an append puts `record` after a file of `size` bytes whose last bytes, from `from`, are
// `tail`: the file is kept up to `keep` and the record starts after `zeros` zero bytes, at a place
// where a record belongs. The torn tail goes (up to `left`, TornEndFromTail) and zeros pad to the
// record's place, but only where the records and entries read before the append are read the
// same after it, each at its place with its owner, and nothing new is read among them: a cut or
// a pad that changes the reading of what stands before is not made. Where every way changes it,
// nothing is cut and the zeros pad to the next place.
void PlaceAppend(off_t size, off_t from, const std::string& tail, off_t left,
                 const RecordFormat& format, const std::string& record, off_t& keep,
                 size_t& zeros) {
  const auto length = static_cast<size_t>(format.length);
  const auto padFor = [length](off_t end) {
    return (length - static_cast<size_t>(end) % length) % length;
  };
  const std::vector<WholePiece> before = WholePieces(tail, format, std::string::npos);
  struct Way {
    off_t keep;
    size_t zeros;
  };
  const Way ways[] = {{left, padFor(left)}, {size, padFor(size)}, {size, padFor(size) + length}};
  for (size_t i = 0; i < std::size(ways); ++i) {
    const Way& way = ways[i];
    if (i > 0 && way.keep == ways[i - 1].keep && way.zeros == ways[i - 1].zeros) continue;
    std::string after = tail.substr(0, static_cast<size_t>(way.keep - from));
    after.append(way.zeros, '\0');
    const size_t at = after.size();
    after += record;
    if (WholePieces(after, format, at) == before) {
      keep = way.keep;
      zeros = way.zeros;
      return;
    }
  }
  keep = size;
  zeros = padFor(size);
}

// Appends `record` (of the format's length) to `path`; see AppendRecord.
FileStatus AppendTo(const std::string& asked, std::string path, const std::string& record,
                    const RecordFormat& format, std::chrono::milliseconds patience,
                    UnlockedWriteNotice& notice) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    Hold hold;
    // Readable too, to look at the records before a partial one (through this descriptor: closing
    // another one of the same file would drop the lock).
    const FileStatus st = HoldForWriting(asked, path, O_RDWR | O_CREAT | O_APPEND, deadline, hold);
    notice.unlocked = hold.unlocked;
    notice.why = hold.refusal;
    if (st != FileStatus::Ok) return st;
    Step(FileStep::AppendOpened);
    const int fd = hold.fd.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return FailedWithErrno(FileStatus::IoError);
    // A partial record left by a crash or a full disk must not shift every later record out of
    // place: under the lock the torn tail goes (TornTail), and where the file still does not end
    // where a record belongs (an earlier torn write shifted what follows it), the record starts
    // after zero bytes there: zeros are padding whatever stands before them, where blanks could
    // run on from the blanks an entry ends in. Neither is done where it would change how the
    // records before the new one are read (PlaceAppend). Without a lock it stays: it may be
    // another station's record still being written.
    off_t size = info.st_size;
    std::string bytes = record;
    const bool torn = size % format.length != 0 && !hold.unlocked;
    size_t zeros = 0;
    if (torn || (format.fits && !hold.unlocked && size > 0)) {
      off_t from = 0;
      std::string tail;
      if (!TornEndFromTail(fd, info.st_size, format, size, from, tail))
        return FailedReading(FileStatus::IoError);
      if (format.fits)
        PlaceAppend(info.st_size, from, tail, size, format, record, size, zeros);
      else
        zeros = (format.length - size % format.length) % format.length;
    }
    // Held up so long that another station took the lock over (and may have replaced the file):
    // nothing is cut or written, and the append starts again.
    if (!hold.StillHeld()) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kLockLost);
      continue;
    }
    Step(FileStep::AppendChecked);
    // Only the bytes read are cut: a station that took the lock over from this one while it was
    // held up may have stored records after them since the check above.
    if (size != info.st_size && !LengthIs(fd, info.st_size)) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, kInUse);
      continue;
    }
    if (size != info.st_size && ::ftruncate(fd, size) != 0)
      return FailedWithErrno(FileStatus::IoError);
    bytes.insert(0, zeros, '\0');
    const bool written = gAppendWrite ? gAppendWrite(fd, bytes) : WriteAtOnce(fd, bytes);
    if (!written || !SyncFd(fd)) {
      const int err = errno;
      // Our own partial record goes at once, under the lock that no other writer got past, while
      // the lock is still ours and the file ends where our write left it.
      struct stat left {};
      if (!hold.unlocked && ::fstat(fd, &left) == 0 && hold.StillHeld() &&
          LengthIs(fd, left.st_size) && ::ftruncate(fd, size) == 0)
        SyncFd(fd);
      errno = err;
      return FailedWithErrno(FileStatus::IoError);
    }
    Step(FileStep::AppendWritten);
    return FileStatus::Ok;
  }
}

// Removes the scratch files from `from` on.
void RemoveScratches(const std::vector<Scratch>& scratches, size_t from) {
  for (size_t i = from; i < scratches.size(); ++i) RemoveScratch(scratches[i]);
}

}  // namespace

namespace {

// ChangeFiles, once, with the locks waited for until `deadline`. `raced` is set when nothing was
// put in place because a lock file was lost though its holder was never held up: a taker of another
// station moved it aside at the very moment it was made and another took the name meanwhile. The
// change can then simply be made again.
FilesChanged ChangeFilesOnce(const std::vector<FileChange>& changes, Clock::time_point deadline,
                             bool& raced) {
  ClearProblem();
  FilesChanged result;
  const auto failed = [&result](size_t at, FileStatus status) {
    result.status = status;
    result.failed = at;
    return result;
  };
  // A linked data file is changed where it points, so that the link stays.
  std::vector<std::string> paths;
  for (const FileChange& c : changes) paths.push_back(FileBehind(c.path));
  std::vector<size_t> order(changes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return paths[a] < paths[b]; });
  for (size_t i = 0; i < order.size(); ++i) {
    const FileChange& c = changes[order[i]];
    if (c.format.length <= 0 || !c.change || (i > 0 && paths[order[i - 1]] == paths[order[i]]))
      return failed(order[i], Failed(FileStatus::BadArgument, kBadArgument));
  }

  std::vector<Hold> holds(changes.size());
  for (size_t at : order) {
    const FileStatus st =
        HoldForWriting(changes[at].path, paths[at], O_RDWR | O_CREAT, deadline, holds[at]);
    if (st != FileStatus::Ok) return failed(at, st);
    // Without any lock a change could undo another's; with another name of a file at the lock
    // file's name, it would leave the old file there.
    if (!holds[at].mayChange)
      return failed(at, Failed(FileStatus::CannotOpen, holds[at].refusal));
    // Known before anything is written: a folder that will refuse a rename refuses it for the
    // permission, at once, not at the end of a change of several files.
    if (const std::string why = StickyRefusal(holds[at], paths[at]); !why.empty())
      return failed(at, Failed(FileStatus::CannotOpen, why));
  }
  // Right before each rename: a station held up past the stale age may have lost a lock file to
  // another, which may have changed the files since we read them.
  const auto stillHeld = [&](size_t from) {
    for (size_t at = 0; at < holds.size(); ++at) {
      if (at >= from ? !holds[at].StillHeld()
                     : holds[at].lockFile && !holds[at].lockFile->StillOurs())
        return false;
    }
    return true;
  };

  std::vector<std::string> contents;
  for (size_t at = 0; at < changes.size(); ++at) {
    const FileChange& c = changes[at];
    const int fd = holds[at].fd.get();
    off_t size = 0;
    std::string bytes;
    if (c.readsOld) {
      if (const FileStatus st = CheckReadableSize(fd, size); st != FileStatus::Ok)
        return failed(at, st);
      if (!ReadBytes(fd, bytes, size)) return failed(at, FailedReading(FileStatus::IoError));
    }
    std::string after;
    try {
      if (!c.change(bytes, after)) return result;
    } catch (const std::bad_alloc&) {
      return failed(at, Failed(FileStatus::IoError, kNoMemory));
    }
    if (c.wholeRecords && after.size() % static_cast<size_t>(c.format.length) != 0)
      return failed(at, Failed(FileStatus::BadArgument, kBadArgument));
    contents.push_back(std::move(after));
  }
  Step(FileStep::RewriteRead);

  std::vector<Scratch> scratches;
  for (size_t at = 0; at < changes.size(); ++at) {
    const std::string base = ScratchBase(changes[at].path, changes[at].scratchPath);
    scratches.push_back(WriteScratch(holds[at].folder.get(), FolderOf(paths[at]), base,
                                     holds[at].fd.get(), contents[at]));
    if (const FileStatus st = scratches.back().status; st != FileStatus::Ok) {
      scratches.pop_back();
      RemoveScratches(scratches, 0);
      return failed(at, st);
    }
  }
  Step(FileStep::RewriteWritten);

  // Under the locks nobody else can change a file between its read and its rename.
  for (size_t at = 0; at < changes.size(); ++at) {
    if (!stillHeld(at)) {
      RemoveScratches(scratches, at);
      raced = at == 0 && std::none_of(holds.begin(), holds.end(), [](const Hold& h) {
                return h.lockFile && h.lockFile->WasHeldUp();
              });
      return failed(at, Failed(FileStatus::Locked, raced ? kLockRaced : kLockLost));
    }
    Step(FileStep::RewriteChecked);
    FileStatus st = RenameOver(scratches[at], holds[at].name);
    if (st != FileStatus::Ok && errno == EPERM) {
      if (const std::string why = StickyRefusal(holds[at], paths[at]); !why.empty())
        st = Failed(FileStatus::CannotOpen, why);
    }
    if (st != FileStatus::Ok) {
      RemoveScratches(scratches, at + 1);
      return failed(at, st);
    }
    SyncFolder(holds[at].folder.get());
    ++result.placed;
    Step(FileStep::RewriteRenamed);
  }
  return result;
}

}  // namespace

FilesChanged ChangeFiles(const std::vector<FileChange>& changes,
                         std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    bool raced = false;
    const FilesChanged result = ChangeFilesOnce(changes, deadline, raced);
    if (!raced || Clock::now() >= deadline) return result;
  }
}

bool CreateIfMissing(const std::string& path) {
  ClearProblem();
  FileStatus st = FileStatus::Ok;
  return OpenDataFile(path, O_WRONLY | O_CREAT, st).valid();
}

FileStatus ReadFileBytes(const std::string& path, std::string& bytes,
                         std::chrono::milliseconds patience, Keeper keeper) {
  ClearProblem();
  bytes.clear();
  FileStatus st = FileStatus::Ok;
  Fd fd = OpenForReading(path, patience, st, keeper);
  if (!fd.valid()) return st;
  off_t size = 0;
  st = CheckReadableSize(fd.get(), size);
  if (st != FileStatus::Ok) return st;
  if (!ReadBytes(fd.get(), bytes, size)) return FailedReading(FileStatus::IoError);
  return FileStatus::Ok;
}

FileStatus ReadRecordSlots(const std::string& path, const RecordFormat& format,
                           const std::function<void(const RecordSlot&)>& visit,
                           std::chrono::milliseconds patience, Keeper keeper) {
  if (format.length <= 0) {
    ClearProblem();
    return Failed(FileStatus::BadArgument, kBadArgument);
  }
  std::string bytes;
  // The lock is not needed while the bytes are sorted out.
  if (const FileStatus st = ReadFileBytes(path, bytes, patience, keeper); st != FileStatus::Ok)
    return st;
  try {
    ForEachSlot(bytes, format, visit);
  } catch (const std::bad_alloc&) {
    return Failed(FileStatus::IoError, kNoMemory);
  }
  return FileStatus::Ok;
}

std::vector<std::string> ReadAllRecords(const std::string& path, const RecordFormat& format,
                                        FileStatus* status, std::chrono::milliseconds patience,
                                        Keeper keeper) {
  std::vector<std::string> records;
  const FileStatus st = ReadRecordSlots(
      path, format,
      [&records](const RecordSlot& slot) {
        if (slot.kind == RecordSlot::Kind::Record) records.emplace_back(slot.bytes);
      },
      patience, keeper);
  if (st != FileStatus::Ok) records.clear();
  if (status) *status = st;
  return records;
}

AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience, const RecordFormat& format) {
  ClearProblem();
  if (record.empty() || static_cast<size_t>(format.length) != record.size())
    return Failed(FileStatus::BadArgument, kBadArgument);
  UnlockedWriteNotice notice(path);
  return AppendTo(path, FileBehind(path), record, format, patience, notice);
}

AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience,
                          const std::function<bool(std::string_view)>& isRecord) {
  RecordFormat format(static_cast<int>(record.size()));
  if (isRecord && isRecord(record)) {
    format.fits = [isRecord, shape = record](int place, unsigned char byte) mutable {
      const char kept = shape[static_cast<size_t>(place)];
      shape[static_cast<size_t>(place)] = static_cast<char>(byte);
      const bool fits = isRecord(shape);
      shape[static_cast<size_t>(place)] = kept;
      return fits;
    };
  }
  return AppendRecord(path, record, patience, format);
}

std::optional<size_t> TornTail(std::string_view bytes, const RecordFormat& format,
                               bool* sawRecord) {
  std::optional<size_t> cut;
  ForEachSlot(bytes, format, [&](const RecordSlot& slot) {
    if (sawRecord && slot.kind == RecordSlot::Kind::Record) *sawRecord = true;
    const bool cuts = slot.kind == RecordSlot::Kind::TornWrite ||
                      (slot.kind == RecordSlot::Kind::Unexplained &&
                       slot.bytes.size() < static_cast<size_t>(format.length));
    if (!cuts) cut = slot.offset + slot.bytes.size();
  });
  return cut;
}

FileChange RecordsChange(const std::string& path, const RecordFormat& format,
                         std::function<bool(std::vector<std::string>&)> change,
                         const std::string& scratchPath) {
  if (!change) return {path, format, nullptr, scratchPath};
  const SlotChange slotChange = [change = std::move(change), format](std::string_view bytes,
                                                                     std::string& newBytes) {
    std::vector<std::string> records;
    ForEachSlot(bytes, format, [&records](const RecordSlot& slot) {
      if (slot.Whole()) records.emplace_back(slot.bytes);
    });
    if (!change(records)) return false;
    const auto length = static_cast<size_t>(format.length);
    for (const std::string& r : records) {
      // One of another length: a single byte, no whole number of records, fails the change (of
      // records of one byte, none is made).
      if (r.size() != length) {
        newBytes.assign(length > 1 ? 1 : 0, ' ');
        return length > 1;
      }
      newBytes += r;
    }
    return true;
  };
  return {path, format, slotChange, scratchPath};
}

void SetLockRefusedNotice(
    std::function<void(const std::string& path, const std::string& why)> notice) {
  gLockRefusedNotice = std::move(notice);
}

void SetLocksRefusedForTesting(bool refused) { gLocksRefused = refused; }

void SetAppendWriteForTesting(std::function<bool(int fd, std::string_view bytes)> write) {
  gAppendWrite = std::move(write);
}

}  // namespace vb
