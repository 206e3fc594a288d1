#pragma once

// What a lock or turn file says (lock_file.h): a line with the tag and the holder's mark; where its
// holder keeps a lock on the file itself, a line saying so, with the system and the file it holds
// it on; then the heartbeat's count, rewritten at every beat. For lock_file.h's parts only.
//
//   ~lock~<computer>~<process>~<process start>~<system>\n
//   ~held~<kernel>~<device>~<file number>\n         (only where the lock was taken)
//   0000000042\n

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/data_files/scratch_file.h"

namespace vb::io::locks {

inline constexpr std::string_view kLockTag = "~lock~";
inline constexpr std::string_view kHeldTag = "~held~";
inline constexpr std::string_view kTurnTag = "~turn~";
// What a remover renames a lock file to before it looks at it (see the top of lock_file.h).
inline constexpr std::string_view kAsideMark = ".~aside~";
// The name of its own that a lock or turn file is made under, whole, before it is linked into
// place (see the top of lock_file.h).
inline constexpr std::string_view kMadeMark = ".~made~";
// The breaking lock of an earlier version of the program.
inline constexpr std::string_view kBreakSuffix = ".~break~";
inline constexpr size_t kBeatDigits = 10;

// What a lock file's bytes are.
enum class Form {
  Marked,      // the tag and a whole mark (the lines after it, whole or cut short)
  Unfinished,  // the beginning of the tag and mark only: its station has not yet written them
  Other,       // not a lock file
};

// What a holder says of the lock it keeps on its lock file: on which system (the kernel that
// started, whatever process or time namespace the holder runs in: held locks are the kernel's) and
// on which file, as that system numbers it. Only a station on that system, seeing the same file
// under the same numbers, can look at that lock.
struct HeldClaim {
  std::string kernel;
  unsigned long long device = 0;
  unsigned long long file = 0;
};

// What `text` is, with the mark and (where it says one is held) the claim it holds.
Form FormOf(std::string_view text, ScratchMark* mark, std::optional<HeldClaim>* claim = nullptr);

// The name of a lock or turn file (`tag`) beside the data file `data` (a name or a path).
std::string NameBeside(const std::string& data, std::string_view tag);

// This process's mark: its start is read from the system once (a forked child is another process).
const ScratchMark& OwnMark();

// The first line of this process's lock and turn files.
std::string OwnText();

// The line saying that this process holds its lock on the file `st` (see above).
std::string HeldLine(const struct stat& st);

// Six random letters and digits, for names of this process's own.
std::string RandomSuffix();

// For tests: dates `fd` as a station whose share keeps its own clock's times would find it
// (SetLockFileTimesOffForTesting); nothing otherwise.
void DateAsTested(int fd);

}  // namespace vb::io::locks
