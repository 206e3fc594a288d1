#include "platform/data_files/lock_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/data_files/lock_judge.h"

namespace vb::io::locks {

namespace {

// The length of the tag that begins `rest` (after a lock or turn file's name) when it names a file
// moved aside or one being made: 0 for anything else.
size_t MarkedHead(std::string_view rest) {
  for (const std::string_view tag : {kAsideMark, kMadeMark})
    if (rest.substr(0, tag.size()) == tag) return tag.size();
  return 0;
}

// The files left beside lock files that this process has seen, each with what it was and since
// when by our clock, so that one is removed only once this station has itself seen it unchanged
// for the leftover age: no file's time counts, as a share may keep each computer's own.
struct Seen {
  struct stat folder {};
  std::string name;
  struct stat st {};
  Clock::time_point since{};
};
std::mutex gSeenMutex;
std::vector<Seen> gSeen;
constexpr size_t kMostSeen = 64;  // a few waiting writers of a few data files

// Whether `name` in `folder`, now `st`, has stayed unchanged for the leftover age as this process
// has watched it (its watch starts now when it is new or changed).
bool UnchangedLongEnough(const struct stat& folder, const std::string& name,
                         const struct stat& st) {
  const auto now = Clock::now();
  std::lock_guard<std::mutex> lock(gSeenMutex);
  for (Seen& seen : gSeen) {
    if (seen.name != name || !SameFile(seen.folder, folder)) continue;
    if (!Unchanged(seen.st, st)) {
      seen.st = st;
      seen.since = now;
      return false;
    }
    return now - seen.since >= LeftoverAge();
  }
  if (gSeen.size() >= kMostSeen) gSeen.erase(gSeen.begin());
  gSeen.push_back({folder, name, st, now});
  return false;
}

// Whether the file `entry` beside a lock file, named with the mark `mark` of the writer that made
// or moved it, was left by one that died: what it is (a lock or turn file being made, or moved
// aside) says whose lock it holds, and that lock whether its holder lives.
bool LeftByTheDead(int folder, const struct stat& folderSt, const std::string& entry,
                   const ScratchMark* mark) {
  const Look look = LookAt(folder, entry);
  if (look.what == Look::Missing) return false;
  if (look.held == Held::Yes) return false;
  if (look.held == Held::No) return true;
  if (mark && ProcessGone(*mark)) return true;
  return UnchangedLongEnough(folderSt, entry, look.st);
}

}  // namespace

std::chrono::milliseconds LeftoverAge() { return StaleLockAge() * 12; }

Removal RemoveIfItIs(int folder, const std::string& name,
                     const std::function<bool(const struct stat&, const std::string&)>& isIt) {
  const auto isItAt = [&isIt, folder](const std::string& at) {
    const Look look = LookAt(folder, at);
    return look.what == Look::Read && isIt(look.st, look.text);
  };
  // Looked at first, so that a lock file made since the judging (the usual case when two stations
  // meet) is not even moved: its holder would find its lock gone for that moment.
  if (!isItAt(name)) return Removal::Kept;
  Step(FileStep::LockFileMoving);
  const std::string aside =
      name + std::string(kAsideMark) + MarkText(OwnMark()) + "~" + RandomSuffix();
  if (::renameat(folder, name.c_str(), folder, aside.c_str()) != 0)
    return FolderRefuses(errno) ? Removal::Refused : Removal::Kept;
  Step(FileStep::LockFileMoved);
  // Only what was moved tells: the name may have changed hands between the look and the rename.
  const bool it = isItAt(aside);
  // Not the one meant: back under its name, unless a new lock file has taken the name meanwhile
  // (its holder will find its lock gone and act on nothing).
  if (!it) (void)::linkat(folder, aside.c_str(), folder, name.c_str(), 0);
  ::unlinkat(folder, aside.c_str(), 0);
  return it ? Removal::Removed : Removal::Kept;
}

Removal RemoveOtherName(int folder, const std::string& name, const struct stat& judged) {
  return RemoveIfItIs(folder, name, [&judged](const struct stat& st, const std::string&) {
    return SameFile(judged, st) && st.st_nlink > 1;
  });
}

void RemoveLeftovers(int folder, const std::string& base, const std::string& own,
                     const std::vector<std::string>* listed) {
  struct stat folderSt {};
  if (::fstat(folder, &folderSt) != 0) return;
  for (const std::string& entry : NamesIn(folder, listed)) {
    const std::string_view name = entry;
    if (entry == own || name.size() <= base.size() || name.substr(0, base.size()) != base)
      continue;
    const std::string_view rest = name.substr(base.size());
    struct stat st {};
    if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    bool left = false;
    if (rest == kBreakSuffix) {
      left = LeftByTheDead(folder, folderSt, entry, nullptr);
    } else if (const size_t head = MarkedHead(rest); head > 0) {
      const std::string_view marked = rest.substr(head);
      const auto tilde = marked.rfind('~');
      ScratchMark mark;
      if (tilde == std::string_view::npos || marked.size() - tilde != 7 ||
          !ParseMark(marked.substr(0, tilde), &mark))
        continue;
      left = LeftByTheDead(folder, folderSt, entry, &mark);
    }
    if (left) ::unlinkat(folder, entry.c_str(), 0);
  }
}

}  // namespace vb::io::locks
