#pragma once

// Fixed-length record files (no header, no separators, record n at byte (n - 1) * length).
//
// Locking: whole-file fcntl locks, which other processes and other stations on a network share
// see. Writers take F_WRLCK, readers F_RDLCK; a lock is tried again and again until the caller's
// patience runs out, never waited for without limit. On a file system that refuses locks (some
// network shares) the calls go ahead unlocked, and every writing call that did so is reported to
// the notice set with SetLockRefusedNotice. fcntl locks belong to the process, not the descriptor,
// so every call keeps one descriptor per file from lock to unlock (closing another descriptor of
// the same file would drop the lock).
//
// Rewrites never change a file in place: a complete new file is written beside it under a scratch
// name of its own, flushed to disk and renamed over the old one, while the old file is held under
// the exclusive lock. An appender that was waiting for that lock then holds a lock on a file that
// is no longer in the folder; it notices (its descriptor no longer names the file at the path),
// opens the path again and appends to the new file, so no record is lost between a rewrite's read
// and its rename. Without a lock a rewrite makes sure the file is still the one it read just
// before the rename, and afterwards that its change is in the file; when another writer's rewrite
// replaced it, the call says so (Overwritten) instead of reporting success.
//
// A partial last record (a file length that is not a multiple of the record length) is not a
// record: counts and reads ignore it. Under the lock an append cuts it, unless that would cut the
// end off a record that passes the file's check (see RecordFormat); without a lock, once the length
// has stopped changing, it fills it up with blanks instead, since cutting could cut another
// station's record and writing after it would shift every later record. A rewrite drops it.
//
// Nothing here throws or shows anything; every call reports its outcome, and LastFileProblem says
// why the last one failed.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

enum class FileStatus {
  Ok,
  Missing,      // the file does not exist (reads only; writers create it)
  Locked,       // another process held the lock for longer than the patience
  CannotOpen,   // the file (or its folder) cannot be opened or created
  IoError,      // reading, writing, flushing or renaming failed
  BadArgument,  // record of the wrong length, record number out of range, ...
  Overwritten,  // a rewrite without a lock was replaced by another writer's, made at the same moment
};

using AppendResult = FileStatus;

inline constexpr std::chrono::milliseconds kDefaultLockPatience{3000};

// The path of the file called `name` in `folder`, matching the name without regard to case, the
// one name resolver for every data file, so that every reader and writer reaches the same file
// whatever spelling it asks for:
// - none exists: folder + the name in capitals, so that whoever creates the file creates it under
//   that one spelling ("records.dat" and "RECORDS.DAT" both give RECORDS.DAT);
// - several exist: a regular file that holds data before an empty one (a first start leaves empty
//   files that must not hide full ones copied in later), and among equals the first in byte order
//   (so "RECORDS.DAT" before "Records.dat" before "records.dat"). When more than one holds data,
//   the notice set with SetSpellingsNotice is told which they are and which one is used.
// `folder` ends in "/" and may hold ".." segments; they are resolved by the system.
std::string ResolvePath(const std::string& folder, const std::string& name);

// True when `folder` holds a regular file whose name matches `name` without regard to case.
bool FileExists(const std::string& folder, const std::string& name);

// Creates an empty file when none exists; an existing file is left as it is.
bool CreateIfMissing(const std::string& path);

// The record length of a file and, where the records have a shape that can be checked, the check.
// With a check, reading finds the records by their shape rather than by their place: a torn
// fragment (a short write left by a crash or a full disk) or any other run of bytes that is not a
// record is skipped, and the records after it are found wherever they start. A torn fragment
// filled up with blanks must never pass the check. Converts from a plain record length, for files
// read by place.
struct RecordFormat {
  RecordFormat(int length) : length(length) {}  // NOLINT: a length is a format
  RecordFormat(int length, std::function<bool(std::string_view)> isRecord)
      : length(length), isRecord(std::move(isRecord)) {}
  int length;
  std::function<bool(std::string_view bytes)> isRecord;  // nullptr: every whole record counts
};

// Whole records in the file; 0 for a missing or unreadable file.
long RecordCount(const std::string& path, int recordLength);

// Record n (1-based), or nothing when the file has no whole record n or cannot be read.
std::optional<std::string> ReadRecord(const std::string& path, int recordLength, long n,
                                      FileStatus* status = nullptr,
                                      std::chrono::milliseconds patience = kDefaultLockPatience);

// Every record, in file order, read under a shared lock. A missing file gives an empty list with
// status Missing; a failure gives an empty list with its status.
std::vector<std::string> ReadAllRecords(const std::string& path, const RecordFormat& format,
                                        FileStatus* status = nullptr,
                                        std::chrono::milliseconds patience = kDefaultLockPatience);

// Writes record n (1-based, at most one past the last whole record) under the exclusive lock,
// creating the file when missing. `record` must be exactly `recordLength` bytes.
FileStatus WriteRecord(const std::string& path, int recordLength, long n, const std::string& record,
                       std::chrono::milliseconds patience = kDefaultLockPatience);

// Appends `record` (its length is the record length) at the first place after the file's end where
// a record belongs: opens or creates the file in append mode, takes the exclusive lock, deals with
// a partial last record (see the top of this file; `isRecord` is the file's check, if it has one),
// writes the record with one write, flushes it to disk, unlocks.
AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience = kDefaultLockPatience,
                          const std::function<bool(std::string_view)>& isRecord = nullptr);

// Replaces the file's contents by `records`, joined without separators: writes them to a scratch
// file of its own (see ModifyRecords), flushes, renames it over `path`. On any failure before the
// rename the old file is exactly as it was, the scratch file is removed and the result is false.
bool RewriteFile(const std::string& path, const std::vector<std::string>& records,
                 const std::string& scratchPath = "", FileStatus* status = nullptr,
                 std::chrono::milliseconds patience = kDefaultLockPatience);

// Read, modify and write under one exclusive lock, so that no other writer's change can fall
// between the read and the write: reads every record, lets `change` edit the list (each record
// must keep the record length), and writes the result as a complete new file renamed over the old
// one. The new file is written under a scratch name of its own: `scratchPath` (default: path +
// ".new") followed by a dot and six random characters, so it must lie in the same folder or at
// least on the same file system; scratch files of that name that a crash left behind long ago are
// removed. When `change` returns false nothing is written and the result is Ok. A missing file is
// created empty first. Without a lock `change` may run more than once (on the file as another
// writer left it), and the result is Overwritten when the change did not stay in the file.
FileStatus ModifyRecords(const std::string& path, const RecordFormat& format,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath = "",
                         std::chrono::milliseconds patience = kDefaultLockPatience);

// ModifyRecords keeping, in file order, the records for which `keep` returns true.
// `keptCount` receives how many records were kept.
FileStatus RewriteRecords(const std::string& path, const RecordFormat& format,
                          const std::function<bool(const std::string&)>& keep,
                          const std::string& scratchPath = "", long* keptCount = nullptr,
                          std::chrono::milliseconds patience = kDefaultLockPatience);

// Empties the file (creating it when missing), under the exclusive lock.
bool TruncateFile(const std::string& path, FileStatus* status = nullptr,
                  std::chrono::milliseconds patience = kDefaultLockPatience);

// Why the last call of this thread that did not succeed failed, in words for the user: the
// system's reason ("No space left on device") or what happened ("another computer changed the
// file at the same moment"). Empty when there is nothing more to say than its status.
std::string LastFileProblem();

// Called, after the call has finished, with the path of every file that a writing call changed
// without a lock because the file system refused it; nullptr for none.
void SetLockRefusedNotice(std::function<void(const std::string& path)> notice);

// Called by ResolvePath whenever more than one spelling of a name holds data: every such file
// (in byte order) and the one used; nullptr for none.
void SetSpellingsNotice(
    std::function<void(const std::vector<std::string>& paths, const std::string& used)> notice);

// For tests: behave as on a file system that refuses byte-range locks (fcntl fails with ENOLCK).
void SetLocksRefusedForTesting(bool refused);

}  // namespace vb
