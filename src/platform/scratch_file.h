#pragma once

// The scratch files of rewrites. A rewrite never changes a file in place: it writes a complete new
// file beside it under a scratch name, flushes it and renames it over the old one. A scratch name
// is the scratch base (RECORDS.TMP, say) followed by a mark that no person would type, with the
// computer and the process that write it and six random characters:
//   RECORDS.TMP.~scratch~<computer>~<process id>~<process start>~<random>
// Only files with exactly that mark are ever removed, and only once plainly stale: left by a
// process of this computer that is gone, or (another computer's) unchanged for a while.

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/record_slots.h"

namespace vb::io {

// Who writes a scratch file.
struct ScratchMark {
  std::string host;              // the computer's name
  long pid = 0;                  // the process
  unsigned long long start = 0;  // when the process started (0 when the system does not say)
};

// This computer's mark for process `pid` (whether it runs or not).
ScratchMark MarkOf(long pid);

// The scratch name of `basePath` for `mark`, without its six random characters.
std::string ScratchPrefix(const std::string& basePath, const ScratchMark& mark);

// Whether `entry` (a name in the folder) is a scratch file of `base` (matched without regard to
// case), and whose.
bool IsScratchOf(std::string_view entry, std::string_view base, ScratchMark* mark = nullptr);

// The base of a rewrite of `path`: `scratchPath`, or path + ".new" when none is given. When the
// path is a symbolic link leading to `target`, the same name beside the target: a new file is
// renamed over the target, which only works within its file system.
std::string ScratchBase(const std::string& path, const std::string& scratchPath,
                        const std::string& target);

// A complete new file beside the old one, under a scratch name of its own, flushed to disk.
struct Scratch {
  FileStatus status = FileStatus::Ok;
  std::string path;
  timespec made{};  // its time by the folder's clock
};

// Writes `contents` to a new scratch file of `basePath` with the group, mode and (where the system
// lets this process give it) owner of the file `oldFd` holds, then removes the scratch files of the
// base that are plainly stale (processes of this computer that are gone; another computer's ten
// minutes old). On failure nothing is left behind. Fails (CannotOpen) when the new file could not
// keep the old one's group or owner and they would then be refused what they could do before.
Scratch WriteScratch(const std::string& basePath, int oldFd, const std::string& contents);

// Renames the scratch file over `path`. When it fails the scratch file is removed; `vanished` is
// set when it was gone already (another rewrite took it for a crashed one's).
FileStatus RenameOver(const Scratch& scratch, const std::string& path, bool* vanished = nullptr);

// Whether the file at `path` is still the one `read` describes: no rename over it, no append.
bool StillTheFileRead(const std::string& path, const struct stat& read);

// After a rewrite without a lock: waits (at most `patience`) until no other rewrite of the file
// is still writing its scratch file (one that read the file before ours was renamed in could
// still rename its own over it), removing those plainly stale, then tells whether the change from
// `before` to `after` is in the file: Ok, or Overwritten. `carried`: records that reached the old
// file after it was read and were carried into the new one.
FileStatus CheckChangeStayed(const std::string& path, const RecordFormat& format,
                             const std::string& basePath, const std::vector<std::string>& before,
                             const std::vector<std::string>& after,
                             const std::vector<std::string>& carried,
                             std::chrono::milliseconds patience);

// The seal a rewrite without a lock puts at the end of the file it replaced, through a descriptor
// in append mode, once it has renamed its new file over it: what reached the old file before the
// seal it carries into the new one, what reaches it after is written again by its writer. Shorter
// than any record and of no record's shape. `at` receives where it landed.
bool Seal(int appendFd, off_t* at);

// Where the first seal stands in the file `fd` holds; -1 for none (or when it cannot be read).
off_t SealIn(int fd);

}  // namespace vb::io
