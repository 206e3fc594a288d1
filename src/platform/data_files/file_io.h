#pragma once

// What the record-file calls have in common: their outcome, why one failed (as a value, with its
// cause and facts: file_problem.h), and the descriptors and whole reads and writes they are built
// on. Nothing here throws, shows anything or writes a sentence for the user.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files/file_problem.h"

namespace vb {

struct DataFile;

enum class FileStatus {
  Ok,
  Missing,      // the file does not exist (reads only; writers create it)
  Locked,       // another process held the lock for longer than the patience
  CannotOpen,   // the file (or its folder) cannot be opened or created
  IoError,      // reading, writing, flushing or renaming failed
  BadArgument,  // record of the wrong length, a format without a length, ...
  Refused,      // the name leads to what the program must not use: through a link or folder not
                // trusted (data_file_trust.h), to something other than a regular file, to a file
                // too large to read, to another data file under a second name
};

// What a call gave: its status and, when it did not succeed, why. Stands for its status where a
// status is asked for.
struct FileOutcome {
  FileStatus status = FileStatus::Ok;
  FileProblem problem;
  operator FileStatus() const { return status; }
};

// Whose file a data file may be: anyone's, as data_file_trust.h allows, or only the school's own
// (the lists the school's tool keeps: root's or the data folder owner's, one name, written by
// nobody else; data_file_trust.h).
enum class Keeper { Anyone, School };

// How long a call waits for another's lock: longer than a lock file stays unchanged before it is
// taken over (lock_file.h), so that a station that died holding one never makes a writer give up.
inline constexpr std::chrono::milliseconds kDefaultLockPatience{8000};

// Why the last call of this thread that did not succeed failed: for callers whose own results say
// no more than whether they succeeded (an erase, a roster change). None when nothing failed.
FileProblem LastFileProblem();

// The system's reason for `err` ("permission denied"), to stand inside a sentence. (For the
// printer's and launcher's messages; a data-file call gives its problem as a value.)
std::string SystemReason(int err);

// "<what>\r<path>\rcould not be <done> (<why>)": the words of every message about a file that
// could not be opened, read, changed or written, so that each names the file and the cause. No
// "(...)" when `why` is empty, and no full stop, so that the caller can go on with what it did not
// do.
std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done,
                       const std::string& why);

// Whether `err` says the folder does not let this program make or rename files in it (permission,
// a read-only file system).
bool FolderRefuses(int err);

// Whether `err`, from giving a file a second name (linkat), says the file system makes none.
bool NoSecondNames(int err);

// Whether a call that failed for `err` may succeed when tried again a moment later: a share that
// is reconnecting or slow to answer, a system short of descriptors or memory for a moment. Not a
// permission, a full disk, a missing or read-only folder, which waiting does not change.
bool MayPass(int err);

// The name of the account `uid`; nullopt where this computer has no name for it.
std::optional<std::string> AccountName(uid_t uid);

// Whether the account database makes the account `uid` a member of the group `gid` (its own
// group, or one that lists it), whatever groups a session of it carries.
bool ListedInGroup(uid_t uid, gid_t gid);

// For tests: called at these moments of appends, rewrites and lock files (not from inside the hook
// itself), so that a test can put another writer's step there, or stop the process.
enum class FileStep {
  DataFileMade,    // a missing data file has just been made: its mode not yet set, and where the
                   // file system makes second names, not yet at its name
  DataFileOpened,  // a writer's data file is open, found by its walk; no lock taken yet
  AppendOpened,    // the file is open and locked (where the folder allows it); nothing written
  AppendChecked,   // the locks were found still held; a torn end not yet cut, nothing written
  AppendWritten,   // the record is written and flushed
  RewriteRead,     // every file is read and the changes made; no scratch file yet
  RewriteWritten,  // every new file is written; none is renamed yet
  RewriteChecked,  // the locks were found still held, right before one more new file's rename
  RewriteRenamed,  // one more new file is in place (once for each file)
  LockFileInUse,   // a writer found another's lock file in its way (once for each lock it takes)
  LockFileStale,   // a writer judged a lock file stale and is about to take it over
  LockFileMoving,  // a remover found the file it means at a lock file's name; not yet moved aside
  LockFileMoved,   // a remover moved a lock file aside; not yet looked at there
  LockFileMade,    // a writer's lock or turn file has just appeared at its name
};
void SetFileStepHookForTesting(std::function<void(FileStep)> hook);

// For tests: every flush to the disk (of data files, their new files and lock files) takes this
// much longer, as on a slow disk or server; zero for none.
void SetSlowFlushForTesting(std::chrono::milliseconds extra);

// For tests: how many bytes the reads of data files in this process have read so far.
std::uint64_t BytesReadForTesting();

// For tests: how many times this process has opened (or made) a data file so far.
std::uint64_t DataFileOpensForTesting();

namespace io {

// Calls the test hook of SetFileStepHookForTesting, if any.
void Step(FileStep step);

using Clock = std::chrono::steady_clock;

// The problem of this thread's last failed call (LastFileProblem), cleared at the start of a call.
void ClearProblem();
void SetProblem(const FileProblem& problem);
// A failure: `status` with `problem`, kept as the thread's last problem.
FileOutcome Failed(FileStatus status, FileProblem problem);
FileOutcome Failed(FileStatus status, FileCause cause);
// A failure for the system's reason, errno (`link`: where the path's links led, if anywhere).
FileOutcome FailedWithErrno(FileStatus status, const std::string& link = "");

// Owns a descriptor; closing it also drops this process's fcntl locks on the file.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset();
  int Release();

 private:
  int fd_ = -1;
};

// `path` relative to the folder `folder` (a descriptor, or AT_FDCWD).
int OpenRetrying(const char* path, int flags, mode_t mode = 0666, int folder = AT_FDCWD);

// Sleeps for `backoff` (doubling it up to `longest`), never past the deadline.
void PauseBeforeRetry(Clock::time_point deadline, std::chrono::milliseconds& backoff,
                      std::chrono::milliseconds longest = std::chrono::milliseconds(16));

bool ReadFully(int fd, char* buffer, size_t size, off_t offset);
// The first `size` bytes of the file.
bool ReadBytes(int fd, std::string& bytes, off_t size);
bool WriteFully(int fd, const char* data, size_t size, off_t offset);
// One write call, so that in append mode the bytes land together after whatever is in the file,
// even when other processes append at the same moment without a lock. When the system takes only
// part of them (a full disk), the rest is tried on, so that errno says why it stopped.
bool WriteAtOnce(int fd, std::string_view data);
bool SyncFd(int fd);
// Flushes what was written to `fd` to the disk or server (not its times: fdatasync).
bool FlushData(int fd);

std::string FolderOf(const std::string& path);
std::string BaseName(const std::string& path);
// Makes a rename durable; a folder that cannot be synced is not an error worth failing for.
void SyncFolder(int folder);  // the folder a descriptor holds (O_PATH too)

bool SameFile(const struct stat& a, const struct stat& b);

// The names in `folder`: `listed`, where the operation has listed that folder already
// (data_folder.h), else listed now ("." and ".." left out).
std::vector<std::string> NamesIn(int folder, const std::vector<std::string>* listed);

// The largest data file the program reads whole: far above any school's files (2.6 million session
// records), and small enough that reading one never takes more memory than a station has.
inline constexpr off_t kLargestDataFile = 64 * 1024 * 1024;

// Opens the data file `file` with `flags` (O_CREAT makes a missing one), through the folder its
// operation walked to (data_folder.h). Its symbolic links and folders are followed only as
// data_file_trust.h says, and only a regular file is opened: a named pipe, device, socket or folder
// under the name is refused before it is opened, so that nothing blocks and nothing is written
// where no file keeps it; so is a file every student writes found under another data file's name. A
// file every student writes that it makes in a folder with the set-group-id bit is the folder's
// group's to write too. A file it makes appears at its name only with its mode set: made under a
// scratch name of its own (scratch_file.h) and linked there. An invalid descriptor on failure, with
// `outcome` Missing (nothing has that name, no O_CREAT), Refused or CannotOpen and the problem
// saying why, naming the link, folder or file at fault. `behind` receives the path of the file
// opened, as its links lead (the path itself where it is no link): where a new file must be renamed
// in for links to stay; `folder` the folder that holds it (O_PATH), through which that is done. A
// file with more than one name is opened for writing only as data_file_trust.h allows, and with
// `keeper` School only the school's own file is opened.
Fd OpenDataFile(const DataFile& file, int flags, FileOutcome& outcome,
                std::string* behind = nullptr, Fd* folder = nullptr,
                Keeper keeper = Keeper::Anyone);

// Where `fd`, open on `path`, is larger than kLargestDataFile: Refused (TooLarge, with its size).
// Ok otherwise (IoError when it cannot be looked at).
FileOutcome CheckReadableSize(int fd, off_t& size);

// Reading failed: the system's reason, or, where the file ended before the bytes asked for (it
// became shorter meanwhile), that.
FileOutcome FailedReading(FileStatus status);

}  // namespace io
}  // namespace vb
