#pragma once

// Fixed-length record files (no header, no separators, record n at byte (n - 1) * length): the
// locked reads and writes. Names are resolved by file_names.h, followed as data_file_trust.h
// allows, records found by record_slots.h, rewrites go through the scratch files of scratch_file.h.
//
// Locking: whole-file fcntl locks, which other processes and other stations on a network share
// see. Writers take F_WRLCK, readers F_RDLCK; a lock is tried again and again until the caller's
// patience runs out, never waited for without limit. fcntl locks belong to the process, not the
// descriptor, so every call keeps one descriptor per file from lock to unlock (closing another
// descriptor of the same file would drop the lock).
//
// Whether a share grants fcntl locks can differ from one station's mount to the next, so every
// writer also takes the file's lock file (lock_file.h) after its fcntl lock, where the folder lets
// it create one; where fcntl refuses, the lock file alone keeps writers apart. Where a file that is
// no live lock has the lock file's name and the program does not or may not remove it (lock_file.h),
// writers go on as where the folder refuses lock files, except that changes are refused at once.
// Lock and turn files are made through the folder the walk to the data file found, as the scratch
// files of rewrites are, and whether the data file's name still names the file opened is looked up
// there too. In a folder with the sticky bit, a change that the folder would not let this account
// rename into place is refused before anything is written, saying why. Where no lock can be had,
// readers read without one: a rewrite never changes a file in place, and a partial last record is
// not read.
// A lock file can be taken over from a station held up for long (lock_file.h), so its holder checks
// that it still holds it right before each irreversible step: an append that lost it starts again,
// a change that lost it is not made (unless it was never held up: then another station's taker
// took it at the very moment it was made, and the change starts again within its patience).
// Writers wait for the locks in turn (lock_file.h), and one that gives up names the holder as far
// as it can be known: the lock file's owner and what the file says, or the process that holds the
// fcntl lock on this computer and its account. Where the folder does not let the program create a
// lock file and fcntl refuses too, appends go ahead without a lock (each record with one write in
// append mode) and say so in their result; changes fail, since they could undo another writer's
// change unnoticed (and their scratch file could not be created there either).
//
// Rewrites never change a file in place: a complete new file is written beside it under a scratch
// name of its own, flushed to disk and renamed over the old one, while the old file is held under
// the locks. A writer that was waiting meanwhile then has a file open that is no longer in the
// folder; every writer, locked or not, makes sure after its wait that the path still names the file
// it opened, and opens the path again when not, so no record is lost between a rewrite's read and
// its rename.
//
// A partial last record (a file length that is not a multiple of the record length) is not a
// record: reads by place ignore it. An append under a lock cuts what StoreCut says (never a byte a
// whole record could hold) and pads with zero bytes to where a record belongs,
// unless that would change how the records before its own are read (then it cuts nothing), and
// cuts its own record back when the system refused part of it (a full disk); without a lock it
// leaves them, since cutting could cut another station's record. Right before a cut, after its
// check that it still holds the locks, it checks that the file is still as long as it read it, and
// cuts nothing otherwise.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files/data_folder.h"
#include "platform/data_files/file_io.h"
#include "platform/data_files/file_names.h"
#include "platform/data_files/record_slots.h"

namespace vb {

// Creates an empty file when none exists; an existing file is left as it is.
bool CreateIfMissing(const DataFile& file);

// Reads the whole file into `bytes` under a shared lock. A missing file gives none and Missing; a
// failure gives none and its status (Refused for a file beyond kLargestDataFile, or for one that is
// not `keeper`'s: OpenDataFile).
FileOutcome ReadFileBytes(const DataFile& file, std::string& bytes,
                          std::chrono::milliseconds patience = kDefaultLockPatience,
                          Keeper keeper = Keeper::Anyone);

// Reads the file under a shared lock and calls `visit` with each of its slots (ForEachSlot; their
// bytes are views of the file's, valid during the call). A missing file gives none and Missing; a
// failure gives none and its status (Refused for a file beyond kLargestDataFile, or for one that
// is not `keeper`'s: OpenDataFile).
FileOutcome ReadRecordSlots(const DataFile& file, const RecordFormat& format,
                            const std::function<void(const RecordSlot&)>& visit,
                            std::chrono::milliseconds patience = kDefaultLockPatience,
                            Keeper keeper = Keeper::Anyone);

// Every record (the pieces of kind Record), in file order, read under a shared lock; none when the
// file cannot be read, and `outcome` says why.
std::vector<std::string> ReadAllRecords(const DataFile& file, const RecordFormat& format,
                                        FileOutcome& outcome,
                                        std::chrono::milliseconds patience = kDefaultLockPatience,
                                        Keeper keeper = Keeper::Anyone);
// The same with the status alone.
std::vector<std::string> ReadAllRecords(const DataFile& file, const RecordFormat& format,
                                        FileStatus* status = nullptr,
                                        std::chrono::milliseconds patience = kDefaultLockPatience,
                                        Keeper keeper = Keeper::Anyone);

// What an append gave; an append that went on without any lock (the folder refused both an fcntl
// lock and a lock file) says so, with why there is no lock file (the folder's refusal, or what took
// its name: lock_file.h), for the user to be told: two stations storing at once may lose a record.
struct AppendResult : FileOutcome {
  bool unlocked = false;
  FileProblem noLockFile;
};

// Appends `record` (its length is the record length) at the first place after the file's end where
// a record belongs: opens or creates the file in append mode, takes the exclusive lock, deals with
// a partial last record (see the top of this file; only the file's last bytes are read for it, so
// an append costs the same on any size of file), writes the record with one write, flushes it to
// disk, unlocks. The file is read by `format` (its length is the record's).
AppendResult AppendRecord(const DataFile& file, const std::string& record,
                          std::chrono::milliseconds patience, const RecordFormat& format);
// The same, the file's records checked by `isRecord` (nullptr: read by place): a byte has a place
// where putting it into `record` leaves a record.
AppendResult AppendRecord(const DataFile& file, const std::string& record,
                          std::chrono::milliseconds patience = kDefaultLockPatience,
                          const std::function<bool(std::string_view)>& isRecord = nullptr);

// Where an append under a lock cuts a file of these bytes: the zero bytes, blanks, torn writes and
// bytes nothing explains that end it, as far as they lie in its partial last record (after the
// last place where a record belongs, where the record then goes) and no window that fits a
// record's layout whole could hold any of them.
size_t StoreCut(std::string_view bytes, const RecordFormat& format);

// The new file's bytes made from the old file's bytes; false for no change.
using SlotChange = std::function<bool(std::string_view bytes, std::string& newBytes)>;

// One file of ChangeFiles: its new bytes come from `change` (which finds the old file's slots with
// ForEachSlot and `format`), and its new file is written beside the file under a scratch name of
// its own made from the last name of `scratchPath` (default: path + ".new"; see scratch_file.h).
struct FileChange {
  std::string path;
  RecordFormat format;
  SlotChange change;
  std::string scratchPath;
  // False for a change whose new file owes nothing to the old one (emptying it): `change` is given
  // no bytes, and the old file is not read, whatever its size.
  bool readsOld = true;
  // False for a change that keeps the old file's bytes in their places, a partial last record too
  // (removing whole pieces only): its new bytes need not be whole records.
  bool wholeRecords = true;
  // The folder the operation walked to, when `path` is a file of it (DataFolder::PathOf): the file
  // is looked up through it rather than walked to again.
  std::shared_ptr<const DataFolder> folder = nullptr;
};

// A change of every whole slot (records and entries; the other pieces are dropped) as a list that
// `change` edits (each record must keep the record length; one of another length fails the change
// with BadArgument).
FileChange RecordsChange(const std::string& path, const RecordFormat& format,
                         std::function<bool(std::vector<std::string>&)> change,
                         const std::string& scratchPath = "");

// What ChangeFiles did: `placed` new files are in place (the first ones of the list); when the
// status is not Ok, the file at `failed` is the one that failed, and `problem` says why.
struct FilesChanged {
  FileStatus status = FileStatus::Ok;
  FileProblem problem;
  size_t placed = 0;
  size_t failed = 0;
};

// Changes several files as one: takes every file's exclusive lock (in the order of their paths,
// so that two such calls never wait for each other crosswise), reads each (a missing file is
// created empty), lets each change make its new records, writes every new file, and only then
// renames them over the old ones one after another, in list order. A failure before the first
// rename changes nothing. When any change returns false nothing is written and the result is Ok;
// new bytes that are no whole number of records fail with BadArgument (unless the change keeps
// partial records: FileChange::wholeRecords).
// A path that is a symbolic link is changed where it points (a link to nothing: created there),
// the scratch file going beside that file, so that the link stays; only links and folders that
// OpenDataFile follows (data_file_trust.h) are followed, the scratch file is made and renamed
// through the folder the walk found, and a file beyond kLargestDataFile is refused (unless its
// change does not read it).
FilesChanged ChangeFiles(const std::vector<FileChange>& changes,
                         std::chrono::milliseconds patience = kDefaultLockPatience);

// For tests: behave as on a file system that refuses byte-range locks (fcntl fails with ENOLCK).
void SetLocksRefusedForTesting(bool refused);

// For tests: the one write of an append's bytes, in place of WriteAtOnce (to split it with a
// pause, as a share can show a write while it goes); nullptr for the real one.
void SetAppendWriteForTesting(std::function<bool(int fd, std::string_view bytes)> write);

}  // namespace vb
