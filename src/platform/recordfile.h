#pragma once

// Fixed-length record files (no header, no separators, record n at byte (n - 1) * length): the
// locked reads and writes. Names are resolved by file_names.h, records found by record_slots.h,
// rewrites go through the scratch files of scratch_file.h.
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
// and its rename.
//
// Without a lock a rewrite makes sure the file is still the one it read just before the rename,
// and afterwards that its change is in the file; when another writer's rewrite replaced it, the
// call says so (Overwritten) instead of reporting success. An append can still reach the old file
// after that last look: the rewrite then seals the old file (see scratch_file.h) and carries what
// reached it before the seal into the new one, and an appender that finds its file replaced and
// its record after the seal writes the record again. Each record ends up in the file once.
//
// A partial last record (a file length that is not a multiple of the record length) is not a
// record: reads ignore it. Under the lock an append cuts the fragments after the last whole slot
// (see RecordSlots); without a lock, once the length has stopped changing, it fills the partial
// record up with blanks instead, since cutting could cut another station's record and writing
// after it would shift every later record. A rewrite drops fragments.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/record_slots.h"

namespace vb {

// Creates an empty file when none exists; an existing file is left as it is.
bool CreateIfMissing(const std::string& path);

// The file's slots (RecordSlots), read under a shared lock. A missing file gives none with status
// Missing; a failure gives none with its status.
std::vector<RecordSlot> ReadRecordSlots(const std::string& path, const RecordFormat& format,
                                        FileStatus* status = nullptr,
                                        std::chrono::milliseconds patience = kDefaultLockPatience);

// Every record (the slots of kind Record), in file order, read under a shared lock.
std::vector<std::string> ReadAllRecords(const std::string& path, const RecordFormat& format,
                                        FileStatus* status = nullptr,
                                        std::chrono::milliseconds patience = kDefaultLockPatience);

// Appends `record` (its length is the record length) at the first place after the file's end where
// a record belongs: opens or creates the file in append mode, takes the exclusive lock, deals with
// a partial last record (see the top of this file; `isRecord` is the file's check, if it has one),
// writes the record with one write, flushes it to disk, unlocks.
AppendResult AppendRecord(const std::string& path, const std::string& record,
                          std::chrono::milliseconds patience = kDefaultLockPatience,
                          const std::function<bool(std::string_view)>& isRecord = nullptr);

// Read, modify and write under one exclusive lock, so that no other writer's change can fall
// between the read and the write: reads every whole slot (records and Unknown slots; fragments are
// dropped), lets `change` edit the list (each record must keep the record length), and writes the
// result as a complete new file renamed over the old one. The new file is written under a scratch
// name of its own made from `scratchPath` (default: path + ".new"; see scratch_file.h), so it must
// lie in the same folder or at least on the same file system. When `change` returns false nothing
// is written and the result is Ok. A missing file is created empty first. Without a lock `change`
// may run more than once (on the file as another writer left it), and the result is Overwritten
// when the change did not stay in the file.
// A path that is a symbolic link is changed where it points (a link to nothing: created there), the
// scratch file going beside that file, so that the link stays.
FileStatus ModifyRecords(const std::string& path, const RecordFormat& format,
                         const std::function<bool(std::vector<std::string>&)>& change,
                         const std::string& scratchPath = "",
                         std::chrono::milliseconds patience = kDefaultLockPatience);

// ModifyRecords keeping, in file order, the whole slots for which `keep` returns true.
// `keptCount` receives how many were kept.
FileStatus RewriteRecords(const std::string& path, const RecordFormat& format,
                          const std::function<bool(const RecordSlot&)>& keep,
                          const std::string& scratchPath = "", long* keptCount = nullptr,
                          std::chrono::milliseconds patience = kDefaultLockPatience);

// Called, after the call has finished, with the path of every file that a writing call changed
// without a lock because the file system refused it; nullptr for none.
void SetLockRefusedNotice(std::function<void(const std::string& path)> notice);

// For tests: behave as on a file system that refuses byte-range locks (fcntl fails with ENOLCK).
void SetLocksRefusedForTesting(bool refused);

// For tests: called at these moments of appends and rewrites (not from inside the hook itself), so
// that a test can put another writer's step there.
enum class FileStep {
  AppendOpened,    // the file is open (and locked, where locks work); nothing written yet
  AppendWritten,   // the record is written and flushed
  RewriteRead,     // the file is read and the change made; no scratch file yet
  RewriteChecked,  // without a lock: the file is still the one read, just before the rename
  RewriteRenamed,  // without a lock: the new file is in place; the old one is not yet sealed
};
void SetFileStepHookForTesting(std::function<void(FileStep)> hook);

}  // namespace vb
