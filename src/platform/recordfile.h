#pragma once

// Fixed-length record files (no header, no separators, record n at byte (n - 1) * length).
//
// Locking: whole-file fcntl locks, which other processes and other stations on a network share
// see. Writers take F_WRLCK, readers F_RDLCK; a lock is tried again and again until the caller's
// patience runs out, never waited for without limit. On a file system that refuses locks (some
// network shares) the calls go ahead unlocked, and every writing call that did so is reported to
// the notice set with SetLockRefusedNotice. Appends are safe even then: each record goes with one
// write in append mode, so no record can land on another. fcntl locks belong to the process, not
// the descriptor, so every call keeps one descriptor per file from lock to unlock (closing another
// descriptor of the same file would drop the lock).
//
// Rewrites never change a file in place: a complete new file is written beside it, flushed to disk
// and renamed over the old one, while the old file is held under the exclusive lock. An appender
// that was waiting for that lock then holds a lock on a file that is no longer in the folder; it
// notices (its descriptor no longer names the file at the path), opens the path again and appends
// to the new file, so no record is lost between a rewrite's read and its rename.
//
// A partial last record (a file length that is not a multiple of the record length) is not a record:
// counts and reads ignore it, an append or write of record count + 1 overwrites it, a rewrite drops
// it. (An append without a lock leaves it: while other stations append, a length that is not a
// whole number of records may only mean that one of their records is being copied in.)
//
// Nothing here throws or shows anything; every call reports its outcome.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vb {

enum class FileStatus {
  Ok,
  Missing,      // the file does not exist (reads only; writers create it)
  Locked,       // another process held the lock for longer than the patience
  CannotOpen,   // the file (or its folder) cannot be opened or created
  IoError,      // reading, writing, flushing or renaming failed
  BadArgument,  // record of the wrong length, record number out of range, ...
};

using AppendResult = FileStatus;

inline constexpr std::chrono::milliseconds kDefaultLockPatience{3000};

// The path of the file called `name` in `folder`, matching the name without regard to case, the
// one name resolver for every data file: of the existing entries whose names match, the first in
// byte order (so "RECORDS.DAT" before "Records.dat" before "records.dat"), whatever spelling is
// asked for, so that every reader and writer reaches the same file and none makes a second
// spelling beside it; folder + name as given when none exists, for creating it. `folder` ends in
// "/" and may hold ".." segments; they are resolved by the system.
std::string ResolvePath(const std::string& folder, const std::string& name);

// True when `folder` holds a regular file whose name matches `name` without regard to case.
bool FileExists(const std::string& folder, const std::string& name);

// Creates an empty file when none exists; an existing file is left as it is.
bool CreateIfMissing(const std::string& path);

// Whole records in the file; 0 for a missing or unreadable file.
long RecordCount(const std::string& path, int recordLength);

// Record n (1-based), or nothing when the file has no whole record n or cannot be read.
std::optional<std::string> ReadRecord(const std::string& path, int recordLength, long n,
                                      FileStatus* status = nullptr,
                                      std::chrono::milliseconds patience = kDefaultLockPatience);

// Every whole record, in file order, read under a shared lock. A missing file gives an empty list
// with status Missing; a failure gives an empty list with its status.
std::vector<std::string> ReadAllRecords(const std::string& path, int recordLength,
                                        FileStatus* status = nullptr,
                                        std::chrono::milliseconds patience = kDefaultLockPatience);

// Writes record n (1-based, at most one past the last whole record) under the exclusive lock,
// creating the file when missing. `record` must be exactly `recordLength` bytes.
FileStatus WriteRecord(const std::string& path, int recordLength, long n, const std::string& record,
                       std::chrono::milliseconds patience = kDefaultLockPatience);

// Appends `record` (its length is the record length) after the last whole record: opens or creates
// the file in append mode, takes the exclusive lock, writes the record with one write, flushes it
// to disk, unlocks.
AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience = kDefaultLockPatience);

// Replaces the file's contents by `records`, joined without separators: writes them to
// `scratchPath` (default: path + ".new"), flushes, renames it over `path`. The scratch file must lie
// in the same folder or at least on the same file system. On any failure before the rename the old
// file is exactly as it was, the scratch file is removed and the result is false.
bool RewriteFile(const std::string& path, const std::vector<std::string>& records,
                 const std::string& scratchPath = "", FileStatus* status = nullptr,
                 std::chrono::milliseconds patience = kDefaultLockPatience);

// Read, modify and write under one exclusive lock, so that no other writer's change can fall
// between the read and the write: reads every whole record, lets `change` edit the list (each
// record must keep the record length), and writes the result as a complete new file renamed over
// the old one (scratch file as for RewriteFile). When `change` returns false nothing is written and
// the result is Ok. A missing file is created empty first.
FileStatus ModifyRecords(const std::string& path, int recordLength,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath = "",
                         std::chrono::milliseconds patience = kDefaultLockPatience);

// ModifyRecords keeping, in file order, the whole records for which `keep` returns true.
// `keptCount` receives how many records were kept.
FileStatus RewriteRecords(const std::string& path, int recordLength,
                          const std::function<bool(const std::string&)>& keep,
                          const std::string& scratchPath = "", long* keptCount = nullptr,
                          std::chrono::milliseconds patience = kDefaultLockPatience);

// Empties the file (creating it when missing), under the exclusive lock.
bool TruncateFile(const std::string& path, FileStatus* status = nullptr,
                  std::chrono::milliseconds patience = kDefaultLockPatience);

// Called, after the call has finished, with the path of every file that a writing call changed
// without a lock because the file system refused it; nullptr for none.
void SetLockRefusedNotice(std::function<void(const std::string& path)> notice);

// For tests: behave as on a file system that refuses byte-range locks (fcntl fails with ENOLCK).
void SetLocksRefusedForTesting(bool refused);

}  // namespace vb
