#pragma once

// The scratch files of rewrites. A rewrite never changes a file in place: it writes a complete new
// file beside it under a scratch name, flushes it and renames it over the old one. A scratch name
// is the scratch base (RECORDS.TMP, say) followed by a mark that no person would type, with the
// computer and the process that write it and six random characters:
//   RECORDS.TMP.~scratch~<computer>~<process id>~<process start>~<random>
// Only files with exactly that mark are ever removed, and only once plainly stale: left by a
// process of this computer that is gone, or (another computer's) ten minutes old. The lock files
// of lock_file.h carry the same mark.

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files/file_io.h"

namespace vb::io {

// Who writes a scratch file.
struct ScratchMark {
  std::string host;              // the computer's name, for people to read
  long pid = 0;                  // the process
  unsigned long long start = 0;  // when the process started (0 when the system does not say)
  std::string system;            // the system it runs on (see above); "" when unknown
};

// This computer's mark for process `pid` (whether it runs or not).
ScratchMark MarkOf(long pid);

// The mark as text, "<computer>~<process id>~<process start>~<system>" (without "~<system>" when
// it is unknown), and back; false for any text that is not exactly such a mark.
std::string MarkText(const ScratchMark& mark);
bool ParseMark(std::string_view text, ScratchMark* mark);

// This computer's name as marks give it.
const std::string& ThisHost();

// This system as marks give it (see above), "" where the system does not say.
const std::string& ThisSystem();

// Whether a mark was made on this very system, so that its process can be looked at here.
bool IsThisSystem(const ScratchMark& mark);

// The kernel this process runs on, named as marks name a system but without the process space:
// every process and time namespace of one boot shares it, as it shares the locks the kernel holds.
// "" where the system does not say.
const std::string& ThisKernel();

// Whether the process of a mark of this computer still runs (the same process, not a later one
// given its number).
bool ProcessLives(const ScratchMark& mark);

// Whether a file is as it was: the same file, nothing written to it, nothing changed about it.
bool Unchanged(const struct stat& was, const struct stat& now);

// For tests: the computer's name in the marks this process makes ("" for the real one), so that
// a child process can stand for another computer: its system is then one of that name's own.
void SetHostNameForTesting(const std::string& host);

// The scratch name of `basePath` for `mark`, without its six random characters.
std::string ScratchPrefix(const std::string& basePath, const ScratchMark& mark);

// Whether `entry` (a name in the folder) is a scratch file of `base` (matched without regard to
// case), and whose.
bool IsScratchOf(std::string_view entry, std::string_view base, ScratchMark* mark = nullptr);

// The name of the scratch base of a rewrite of `path`: the last name of `scratchPath`, or of path +
// ".new" when none is given. Its scratch files go beside the file the path leads to, in the same
// folder: a new file is renamed over the old one, which only works within its file system.
std::string ScratchBase(const std::string& path, const std::string& scratchPath);

// Makes a new file in `folder` under a scratch name of the base `base` for this process,
// exclusively and never through a link, opened with `flags` and made with `mode` (less the umask):
// its name in `name`. Invalid, errno saying why, when it cannot be made.
Fd MakeScratchFile(int folder, const std::string& base, int flags, mode_t mode,
                   std::string& name);

// Removes the scratch files of the base `base` in `folder` that are plainly stale at `now` (a time
// by the folder's clock, a file's): processes of this computer that are gone, another computer's
// ten minutes old; all but `keep`, found among `listed` where the operation has listed the folder.
void RemoveStaleScratchFiles(int folder, const std::string& base, const timespec& now,
                             const std::string& keep,
                             const std::vector<std::string>* listed = nullptr);

// A complete new file beside the old one, under a scratch name of its own, flushed to disk.
struct Scratch {
  FileOutcome outcome;
  Fd folder;         // (O_PATH) the folder it is in
  std::string name;  // its name there
  std::string path;  // for people to read
  timespec made{};   // its time by the folder's clock
};

// Writes `contents` to a new scratch file of the base `base` in `folder` (a descriptor; its path,
// for messages, `folderPath`) with the group, mode and (where the system lets this process give it)
// owner of the file `oldFd` holds, then removes the scratch files of the base that are plainly
// stale (processes of this computer that are gone; another computer's ten minutes old), found
// among `listed` where the operation has listed the folder already. On failure
// nothing is left behind. Fails (CannotOpen) when the new file could not keep the old one's group
// or owner and they would then be refused what they could do before.
Scratch WriteScratch(int folder, const std::string& folderPath, const std::string& base, int oldFd,
                     const std::string& contents,
                     const std::vector<std::string>* listed = nullptr);

// Renames the scratch file over `name` in its folder. When it fails the scratch file is removed.
FileOutcome RenameOver(const Scratch& scratch, const std::string& name);

// Removes the scratch file of a change that does not go ahead.
void RemoveScratch(const Scratch& scratch);

}  // namespace vb::io
