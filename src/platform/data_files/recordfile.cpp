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
#include "platform/data_files/data_folder.h"
#include "platform/data_files/lock_file.h"
#include "platform/data_files/lock_judge.h"
#include "platform/data_files/record_removal.h"
#include "platform/data_files/scratch_file.h"

namespace vb {

using namespace io;

namespace {

bool gLocksRefused = false;
std::function<bool(int, std::string_view)> gAppendWrite;

enum class FcntlLock { Held, Busy, Refused };

// The file that `file` names once its symbolic links are followed (a chain, each relative one taken
// from its link's folder), through its folder: where a new file must be renamed in for the link to
// stay. A link to nothing gives where opening with O_CREAT would create the file. A name that is no
// link, or whose links cannot be followed (not trusted, a loop, a missing folder), gives its path
// as it is, so that opening it (OpenDataFile) fails with the reason.
std::string Behind(const DataFile& file) {
  const PathWalk walk = file.folder->Follow(file.name);
  return walk.fault == PathWalk::Fault::None && walk.links > 0 ? walk.walked : file.path;
}

// "In use" for a whole-file fcntl lock of `type` on `fd` that another holds: what the system
// tells of the holder (its process where it runs on this computer, and that process's account).
FileOutcome FcntlInUse(int fd, short type) {
  struct flock probe {};
  probe.l_type = type;
  probe.l_whence = SEEK_SET;
  if (gLocksRefused || ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK ||
      probe.l_pid <= 0)
    return Failed(FileStatus::Locked, FileCause::InUse);
  // A holder on another computer has no process here (a share gives 0, or a number of its own).
  struct stat process {};
  const std::string proc = "/proc/" + std::to_string(probe.l_pid);
  if (::stat(proc.c_str(), &process) != 0) return Failed(FileStatus::Locked, FileCause::InUse);
  FileProblem problem{FileCause::InUseByProcess};
  problem.pid = probe.l_pid;
  problem.owner = process.st_uid;
  return Failed(FileStatus::Locked, std::move(problem));
}

// Whether an open that `failed` for the system is worth trying again before `deadline` (a share
// reconnecting, say: MayPass): then after a pause (`gap`, see PauseBeforeRetry). A refusal that
// waiting cannot change (a permission, a full disk, a missing folder, a file the program does not
// use) is told at once.
bool OpenMayPass(const FileOutcome& failed, Clock::time_point deadline,
                 std::chrono::milliseconds& gap) {
  if (failed.status != FileStatus::CannotOpen || failed.problem.cause != FileCause::System ||
      !MayPass(failed.problem.err) || Clock::now() >= deadline)
    return false;
  PauseBeforeRetry(deadline, gap, kTryGap);
  return true;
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

// Whether `name` in `folder` names the file `fd` holds open: no rename has put another file there.
bool NamesIt(int folder, const std::string& name, int fd) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(held, named);
}

// A reader's descriptor of `path`, under a shared fcntl lock where the file system has them
// (readers take no lock file: a rewrite never changes a file in place). Makes sure the locked
// descriptor still names the file at `path`: a rewrite may have renamed a new file over it while
// we waited.
Fd OpenForReading(const DataFile& file, std::chrono::milliseconds patience,
                  FileOutcome& outcome, Keeper keeper) {
  const auto deadline = Clock::now() + patience;
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    std::string behind;
    Fd folder;
    Fd fd = OpenDataFile(file, O_RDONLY, outcome, &behind, &folder, keeper);
    if (!fd.valid() && OpenMayPass(outcome, deadline, gap)) continue;
    if (!fd.valid()) return Fd();
    const FcntlLock lock = LockWholeFile(fd.get(), F_RDLCK, deadline);
    if (lock == FcntlLock::Busy) {
      outcome = FcntlInUse(fd.get(), F_RDLCK);
      return Fd();
    }
    if (lock == FcntlLock::Refused || NamesIt(folder.get(), BaseName(behind), fd.get())) {
      outcome = {};
      return fd;
    }
    if (Clock::now() >= deadline) {
      outcome = Failed(FileStatus::Locked, FileCause::InUse);
      return Fd();
    }
  }
}


// A writer's hold on a file: the descriptor (under the fcntl lock where there is one) and the lock
// file where the folder lets us make one. The descriptor is closed before the lock file is given
// back.
struct Hold {
  std::unique_ptr<LockFile> lockFile;
  Fd fd;
  Fd folder;  // (O_PATH) the one that holds the file: where its new file is made and renamed in
  std::string name;       // the file's name there
  const std::vector<std::string>* names = nullptr;  // in `folder`, as the operation listed them
  bool unlocked = false;  // neither lock could be had
  bool mayChange = true;  // a change may be made under what it holds (see TakeLockFile)
  FileProblem refusal;    // why there is no lock file, where it goes on without one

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
FileOutcome HoldForWriting(const DataFile& asked, std::string& path, int flags,
                           Clock::time_point deadline, Hold& hold) {
  // Writers wait in turn (lock_file.h), so that none waits out its patience while others keep
  // getting in; the turn is given back once both locks are had, or given up.
  std::optional<Turn> turn;
  // The lock file, made once for the file's folder and name, however often the file is opened
  // again (a change renamed a new file over it meanwhile).
  std::unique_ptr<MarkedFile> lockFile;
  auto gap = std::chrono::milliseconds(1);
  for (;;) {
    hold = Hold();
    FileOutcome opened;
    std::string behind;
    hold.fd = OpenDataFile(asked, flags, opened, &behind, &hold.folder);
    if (!hold.fd.valid() && OpenMayPass(opened, deadline, gap)) continue;
    if (!hold.fd.valid()) return opened;
    Step(FileStep::DataFileOpened);
    if (path.empty()) path = behind;
    // Its links were changed since `path` was worked out from them: on what they lead to now.
    if (behind != path) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, FileCause::InUse);
      path = std::move(behind);
      turn.reset();
      continue;
    }
    // The folder the operation listed, where the file is in it rather than behind a link.
    hold.names = path == asked.path ? &asked.folder->Names() : nullptr;
    const DataFileAt at{hold.folder.get(), BaseName(path), path, hold.names};
    hold.name = at.name;
    if (!turn || !turn->For(at)) turn.emplace(at);
    if (!lockFile || !lockFile->For(at.folder, LockFileName(at.name)))
      lockFile = PrepareLockFile(at);
    const FcntlLock fcntl = LockWholeFile(hold.fd.get(), F_WRLCK, deadline, &*turn, at.folder);
    if (fcntl == FcntlLock::Busy) return FcntlInUse(hold.fd.get(), F_WRLCK);
    // Replaced while we waited for the fcntl lock (a change renamed its new file in): at once on
    // whatever the path names now, without taking the lock file for the old one.
    if (fcntl == FcntlLock::Held && !hold.Names()) {
      if (Clock::now() >= deadline) return Failed(FileStatus::Locked, FileCause::InUse);
      continue;
    }
    FileOutcome taken;
    WithoutLockFile without = WithoutLockFile::No;
    hold.lockFile = TakeLockFile(at, deadline, taken, without, &*turn, fcntl == FcntlLock::Held,
                                 lockFile.get());
    if (!hold.lockFile && without == WithoutLockFile::No) return taken;
    if (!hold.lockFile) {
      hold.refusal = taken.problem;
      hold.unlocked = fcntl == FcntlLock::Refused;
      hold.mayChange = !hold.unlocked && without != WithoutLockFile::NameTaken;
    }
    // Whatever we waited for, a change may have renamed a new file over the one we opened.
    if (hold.Names()) return {};
    if (Clock::now() >= deadline) return Failed(FileStatus::Locked, FileCause::InUse);
  }
}

// Why the folder of `hold` does not let this account replace the file `path` it holds: in a folder
// with the sticky bit only the file's owner, the folder's owner (and the superuser) may rename a
// file over it. None where nothing says so.
FileProblem StickyRefusal(const Hold& hold, const std::string& path) {
  const uid_t me = ::geteuid();
  struct stat folder {}, file {};
  if (me == 0 || ::fstat(hold.folder.get(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 ||
      ::fstat(hold.fd.get(), &file) != 0 || file.st_uid == me || folder.st_uid == me)
    return {};
  FileProblem problem{FileCause::StickyFolder};
  problem.at = FolderOf(path);
  problem.other = BaseName(path);
  problem.owner = file.st_uid;
  problem.folderOwner = folder.st_uid;
  return problem;
}

// Whether the file `fd` holds is `length` bytes long now.
bool LengthIs(int fd, off_t length) {
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_size == length;
}

// Where a store cuts the file whose last bytes, from `from`, are `tail` (`slots`, their reading):
// what ends the file in its partial last record (from the last place where a record belongs,
// where the store's record goes) when it is padding (zero bytes, blanks), torn writes or bytes
// nothing explains, but never a byte some window fitting a record's layout whole could hold. A
// tail that is not the whole file is cut only after a piece of its own.
size_t CutOf(off_t from, std::string_view tail, const std::vector<RecordSlot>& slots,
             const RecordFormat& format) {
  const auto length = static_cast<size_t>(format.length);
  const auto start = static_cast<size_t>(from);
  // Where the partial last record starts, in the tail.
  const size_t place = std::max((start + tail.size()) / length * length, start) - start;
  size_t cut = tail.size();
  int64_t damage = 0;  // of the pieces cut
  const std::unique_ptr<reading::Model> model =
      format.Modelled() ? std::make_unique<reading::Model>(format) : nullptr;
  for (auto it = slots.rbegin(); it != slots.rend() && cut > place; ++it) {
    const RecordSlot& slot = *it;
    if (from > 0 && it + 1 == slots.rend()) return tail.size();
    if (slot.kind != RecordSlot::Kind::Padding && slot.kind != RecordSlot::Kind::TornWrite &&
        slot.kind != RecordSlot::Kind::Unexplained)
      break;
    cut = std::max(slot.offset, place);
    damage += model ? PieceEvents(slot, *model) : 1;
  }
  // Nor does it cut what a reading of at most one damage event more holds in a record or an
  // entry: a cut cannot be undone, and a reading that close may be the true one.
  return std::max(cut, EndOfWholeWindows(tail, format, damage + 1));
}

// Where the file ends without what a store cuts (CutOf), worked out from the file's last bytes
// alone (`tail`, read from `from`, whose reading is `slots`). A reading of the file from a place a
// few records before its last record meets the whole file's reading within a record or two, so the
// tail read is a few records' worth, and longer only while it holds no record, up to a bound.
bool TornEndFromTail(int fd, off_t size, const RecordFormat& format, off_t& left, off_t& from,
                     std::string& tail, std::vector<RecordSlot>& slots) {
  constexpr off_t kLongestTail = 1024 * 1024;
  const off_t length = format.length;
  const off_t rest = size % length;
  const off_t longest = kLongestTail / length * length;
  for (off_t records = 64;; records *= 16) {
    const off_t read = std::min(size, std::min(records * length, longest) + rest);
    from = size - read;
    tail.assign(static_cast<size_t>(read), '\0');
    if (!ReadFully(fd, tail.data(), tail.size(), from)) return false;
    slots = RecordSlots(tail, format);
    const bool sawRecord = std::any_of(slots.begin(), slots.end(), [](const RecordSlot& s) {
      return s.kind == RecordSlot::Kind::Record;
    });
    left = from + static_cast<off_t>(CutOf(from, tail, slots, format));
    if (sawRecord || from == 0 || read >= longest || !format.fits) return true;
  }
}

// Where an append puts `record` after a file of `size` bytes whose last bytes, from `from`, are
// `tail` (read as `slots`): the file is kept up to `keep` and the record starts after `zeros` zero
// bytes, at a place where a record belongs. What a store cuts goes (up to `left`, CutOf) and zeros
// pad to the record's place, but only where the records and entries read before the append are
// read the same after it (ReadsOtherwise); otherwise nothing is cut and the zeros pad to the next
// place.
void PlaceAppend(off_t size, off_t from, const std::string& tail,
                 const std::vector<RecordSlot>& slots, off_t left, const RecordFormat& format,
                 const std::string& record, off_t& keep, size_t& zeros) {
  const auto length = static_cast<size_t>(format.length);
  const auto padFor = [length](off_t end) {
    return (length - static_cast<size_t>(end) % length) % length;
  };
  std::vector<MeantPiece> meant;
  for (const RecordSlot& slot : slots)
    if (slot.Whole()) meant.push_back({slot.offset, slot.owner});
  keep = size;
  zeros = padFor(size);
  if (left == size) return;
  std::string after = tail.substr(0, static_cast<size_t>(left - from));
  after.append(padFor(left), '\0');
  const size_t at = after.size();
  after += record;
  if (ReadsOtherwise(after, format, meant, at).empty()) {
    keep = left;
    zeros = padFor(left);
  }
}

// Appends `record` (of the format's length) to `path`; see AppendRecord.
AppendResult AppendTo(const DataFile& asked, const std::string& record, const RecordFormat& format,
                      std::chrono::milliseconds patience) {
  std::string path;  // the file behind the links, learnt at the first opening
  const auto deadline = Clock::now() + patience;
  for (;;) {
    Hold hold;
    // Readable too, to look at the records before a partial one (through this descriptor: closing
    // another one of the same file would drop the lock).
    const FileOutcome held =
        HoldForWriting(asked, path, O_RDWR | O_CREAT | O_APPEND, deadline, hold);
    // Said whatever becomes of the append: the folder refuses every lock.
    AppendResult result;
    result.unlocked = hold.unlocked;
    if (hold.unlocked) result.noLockFile = hold.refusal;
    const auto failed = [&result](FileOutcome outcome) {
      static_cast<FileOutcome&>(result) = std::move(outcome);
      return result;
    };
    if (held.status != FileStatus::Ok) return failed(held);
    Step(FileStep::AppendOpened);
    const int fd = hold.fd.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(FailedWithErrno(FileStatus::IoError));
    // A partial record left by a crash or a full disk must not shift every later record out of
    // place: under the lock what a store cuts goes (CutOf), and where the file still does not end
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
      std::vector<RecordSlot> slots;
      if (!TornEndFromTail(fd, info.st_size, format, size, from, tail, slots))
        return failed(FailedReading(FileStatus::IoError));
      if (format.fits)
        PlaceAppend(info.st_size, from, tail, slots, size, format, record, size, zeros);
      else
        zeros = (format.length - size % format.length) % format.length;
    }
    // Held up so long that another station took the lock over (and may have replaced the file):
    // nothing is cut or written, and the append starts again.
    if (!hold.StillHeld()) {
      if (Clock::now() >= deadline) return failed(Failed(FileStatus::Locked, FileCause::LockLost));
      continue;
    }
    Step(FileStep::AppendChecked);
    // Only the bytes read are cut: a station that took the lock over from this one while it was
    // held up may have stored records after them since the check above.
    if (size != info.st_size && !LengthIs(fd, info.st_size)) {
      if (Clock::now() >= deadline) return failed(Failed(FileStatus::Locked, FileCause::InUse));
      continue;
    }
    if (size != info.st_size && ::ftruncate(fd, size) != 0)
      return failed(FailedWithErrno(FileStatus::IoError));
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
      return failed(FailedWithErrno(FileStatus::IoError));
    }
    Step(FileStep::AppendWritten);
    return result;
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
  const auto failed = [&result](size_t at, FileOutcome outcome) {
    result.status = outcome.status;
    result.problem = std::move(outcome.problem);
    result.failed = at;
    return result;
  };
  // Each file through the folder its change walked to, or its own folder's walk.
  std::vector<DataFile> files;
  for (const FileChange& c : changes)
    files.push_back(c.folder ? DataFile(c.folder, BaseName(c.path)) : DataFile(c.path));
  // A linked data file is changed where it points, so that the link stays.
  std::vector<std::string> paths;
  for (const DataFile& file : files) paths.push_back(Behind(file));
  std::vector<size_t> order(changes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return paths[a] < paths[b]; });
  for (size_t i = 0; i < order.size(); ++i) {
    const FileChange& c = changes[order[i]];
    if (c.format.length <= 0 || !c.change || (i > 0 && paths[order[i - 1]] == paths[order[i]]))
      return failed(order[i], Failed(FileStatus::BadArgument, FileCause::BadArgument));
  }

  std::vector<Hold> holds(changes.size());
  for (size_t at : order) {
    FileOutcome held =
        HoldForWriting(files[at], paths[at], O_RDWR | O_CREAT, deadline, holds[at]);
    if (held.status != FileStatus::Ok) return failed(at, std::move(held));
    // Without any lock a change could undo another's; with another name of a file at the lock
    // file's name, it would leave the old file there.
    if (!holds[at].mayChange)
      return failed(at, Failed(FileStatus::CannotOpen, holds[at].refusal));
    // Known before anything is written: a folder that will refuse a rename refuses it for the
    // permission, at once, not at the end of a change of several files.
    if (FileProblem why = StickyRefusal(holds[at], paths[at]); why.cause != FileCause::None)
      return failed(at, Failed(FileStatus::CannotOpen, std::move(why)));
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
      if (FileOutcome st = CheckReadableSize(fd, size); st.status != FileStatus::Ok)
        return failed(at, std::move(st));
      if (!ReadBytes(fd, bytes, size)) return failed(at, FailedReading(FileStatus::IoError));
    }
    std::string after;
    try {
      if (!c.change(bytes, after)) return result;
    } catch (const std::bad_alloc&) {
      return failed(at, Failed(FileStatus::IoError, FileCause::NoMemory));
    }
    if (c.wholeRecords && after.size() % static_cast<size_t>(c.format.length) != 0)
      return failed(at, Failed(FileStatus::BadArgument, FileCause::BadArgument));
    contents.push_back(std::move(after));
  }
  Step(FileStep::RewriteRead);

  std::vector<Scratch> scratches;
  for (size_t at = 0; at < changes.size(); ++at) {
    const std::string base = ScratchBase(changes[at].path, changes[at].scratchPath);
    scratches.push_back(WriteScratch(holds[at].folder.get(), FolderOf(paths[at]), base,
                                     holds[at].fd.get(), contents[at], holds[at].names));
    if (FileOutcome st = scratches.back().outcome; st.status != FileStatus::Ok) {
      scratches.pop_back();
      RemoveScratches(scratches, 0);
      return failed(at, std::move(st));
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
      return failed(at, Failed(FileStatus::Locked,
                               raced ? FileCause::LockRaced : FileCause::LockLost));
    }
    Step(FileStep::RewriteChecked);
    FileOutcome st = RenameOver(scratches[at], holds[at].name);
    if (st.status != FileStatus::Ok && st.problem.err == EPERM) {
      if (FileProblem why = StickyRefusal(holds[at], paths[at]); why.cause != FileCause::None)
        st = Failed(FileStatus::CannotOpen, std::move(why));
    }
    if (st.status != FileStatus::Ok) {
      RemoveScratches(scratches, at + 1);
      return failed(at, std::move(st));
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

bool CreateIfMissing(const DataFile& file) {
  ClearProblem();
  FileOutcome st;
  return OpenDataFile(file, O_WRONLY | O_CREAT, st).valid();
}

FileOutcome ReadFileBytes(const DataFile& file, std::string& bytes,
                          std::chrono::milliseconds patience, Keeper keeper) {
  ClearProblem();
  bytes.clear();
  FileOutcome st;
  Fd fd = OpenForReading(file, patience, st, keeper);
  if (!fd.valid()) return st;
  off_t size = 0;
  st = CheckReadableSize(fd.get(), size);
  if (st.status != FileStatus::Ok) return st;
  if (!ReadBytes(fd.get(), bytes, size)) return FailedReading(FileStatus::IoError);
  return {};
}

FileOutcome ReadRecordSlots(const DataFile& file, const RecordFormat& format,
                            const std::function<void(const RecordSlot&)>& visit,
                            std::chrono::milliseconds patience, Keeper keeper) {
  if (format.length <= 0) {
    ClearProblem();
    return Failed(FileStatus::BadArgument, FileCause::BadArgument);
  }
  std::string bytes;
  // The lock is not needed while the bytes are sorted out.
  if (FileOutcome st = ReadFileBytes(file, bytes, patience, keeper); st.status != FileStatus::Ok)
    return st;
  try {
    ForEachSlot(bytes, format, visit);
  } catch (const std::bad_alloc&) {
    return Failed(FileStatus::IoError, FileCause::NoMemory);
  }
  return {};
}

std::vector<std::string> ReadAllRecords(const DataFile& file, const RecordFormat& format,
                                        FileOutcome& outcome, std::chrono::milliseconds patience,
                                        Keeper keeper) {
  std::vector<std::string> records;
  outcome = ReadRecordSlots(
      file, format,
      [&records](const RecordSlot& slot) {
        if (slot.kind == RecordSlot::Kind::Record) records.emplace_back(slot.bytes);
      },
      patience, keeper);
  if (outcome.status != FileStatus::Ok) records.clear();
  return records;
}

std::vector<std::string> ReadAllRecords(const DataFile& file, const RecordFormat& format,
                                        FileStatus* status, std::chrono::milliseconds patience,
                                        Keeper keeper) {
  FileOutcome outcome;
  std::vector<std::string> records = ReadAllRecords(file, format, outcome, patience, keeper);
  if (status) *status = outcome.status;
  return records;
}

AppendResult AppendRecord(const DataFile& file, const std::string& record,
                          std::chrono::milliseconds patience, const RecordFormat& format) {
  ClearProblem();
  if (record.empty() || static_cast<size_t>(format.length) != record.size()) {
    AppendResult refused;
    static_cast<FileOutcome&>(refused) = Failed(FileStatus::BadArgument, FileCause::BadArgument);
    return refused;
  }
  return AppendTo(file, record, format, patience);
}

AppendResult AppendRecord(const DataFile& file, const std::string& record,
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
  return AppendRecord(file, record, patience, format);
}

size_t StoreCut(std::string_view bytes, const RecordFormat& format) {
  return CutOf(0, bytes, RecordSlots(bytes, format), format);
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

void SetLocksRefusedForTesting(bool refused) { gLocksRefused = refused; }

void SetAppendWriteForTesting(std::function<bool(int fd, std::string_view bytes)> write) {
  gAppendWrite = std::move(write);
}

}  // namespace vb

bool vb::io::locks::FileLocksRefused() { return gLocksRefused; }
