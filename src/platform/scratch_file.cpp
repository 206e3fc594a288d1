/*
 * Writes a rewrite's new contents to a uniquely named scratch file beside the base path, flushed
 * and closed, and then clears out other rewrites' stale scratch files of the same base. Each
 * scratch name carries a mark of host, process id and process start ticks. MarkText builds the
 * mark, and ParseMark and IsScratchOf read it back, so a later rewrite can tell whether the writer
 * still runs. WriteScratch must run first; RenameOver then takes the Scratch it returns and puts
 * the file in place.
 */
#include "platform/scratch_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <sstream>

#include "platform/file_names.h"

namespace vb::io {

namespace {

constexpr std::string_view kMark = ".~scratch~";
// IsScratchOf accepts a name only when the part after its last '~' has exactly this many letters
// or digits.
constexpr size_t kRandomLength = 6;  // what mkostemp puts in place of XXXXXX

// Another computer's scratch file this old is no longer being written: a rewrite renames its file
// within moments of writing it.
constexpr auto kForeignStaleAge = std::chrono::minutes(10);

// When this is non-empty, ThisHost returns it instead of the real host name.
std::string gHostForTesting;

// Every character other than a letter, digit, '-' or '.' becomes '-', so "my_host~x" yields
// "my-host-x". The name then passes IsHostChar and holds no '~' that would split the mark. A
// failed or empty gethostname gives "computer".
std::string HostName() {
  char name[256] = {};
  // Passing one byte less than the zeroed array keeps a terminating zero even if a long name is
  // cut short.
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  std::string host = name;
  for (char& c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.';
    if (!plain) c = '-';
  }
  return host.empty() ? "computer" : host;
}

// What the system says of process `pid` (its stat): when it started, in clock ticks since the
// system started (0 when the system does not say), and whether it has ended but is not yet
// reaped.
struct ProcessStat {
  unsigned long long start = 0;
  bool ended = false;
};

// The command name in parentheses may itself hold spaces or ')', so fields are counted after the
// last ')'. That text starts with field 3 (the state), and field 22 is the start time. A process
// with no stat file gives empty text and the zero result.
ProcessStat StatOf(long pid) {
  ProcessStat result;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto name = stat.rfind(')');
  if (name == std::string::npos) return result;
  std::istringstream fields(stat.substr(name + 1));
  std::string field;
  for (int i = 3; i <= 22 && (fields >> field); ++i) {
    if (i == 3) result.ended = field == "Z" || field == "X";
    if (i == 22) result.start = std::strtoull(field.c_str(), nullptr, 10);
  }
  return result;
}

// Empty text fails, so no part of a mark can be empty.
bool AllOf(std::string_view s, bool (*ok)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHostChar(char c) { return IsAlnum(c) || c == '-' || c == '.'; }

// The scratch files of `basePath`'s base in its folder: name, mark and what stat says.
struct Found {
  std::string name;
  ScratchMark mark;
  struct stat st;
};

// Gives an empty list when the folder cannot be opened. It skips names IsScratchOf rejects,
// entries gone before fstatat, and symbolic links or anything else that is not a regular file.
std::vector<Found> ScratchFiles(const std::string& basePath) {
  std::vector<Found> found;
  const std::string base = BaseName(basePath);
  DIR* dir = ::opendir(FolderOf(basePath).c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    Found f{entry->d_name, {}, {}};
    if (!IsScratchOf(f.name, base, &f.mark)) continue;
    if (::fstatat(::dirfd(dir), entry->d_name, &f.st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(f.st.st_mode))
      continue;
    found.push_back(std::move(f));
  }
  ::closedir(dir);
  return found;
}

// Removes a stale scratch file; one gone already was taken by another rewrite's cleaning.
void Remove(const std::string& basePath, const std::string& name) {
  ::unlink((FolderOf(basePath) + "/" + name).c_str());
}

}  // namespace

// The start is 0 when /proc says nothing of the pid; ProcessLives then skips comparing start
// times.
ScratchMark MarkOf(long pid) { return {ThisHost(), pid, StatOf(pid).start}; }

std::string MarkText(const ScratchMark& mark) {
  return mark.host + "~" + std::to_string(mark.pid) + "~" + std::to_string(mark.start);
}

// Needs exactly three '~'-separated parts: host characters, then at most 9 digits and at most 19
// digits, so strtol and strtoull stay in range. "box-1~4321~98765" gives host box-1, pid 4321 and
// start 98765; "a~b~c~d" fails. A null mark only validates.
bool ParseMark(std::string_view text, ScratchMark* mark) {
  std::vector<std::string_view> parts;
  for (std::string_view rest = text;;) {
    const auto tilde = rest.find('~');
    parts.push_back(rest.substr(0, tilde));
    if (tilde == std::string_view::npos) break;
    rest.remove_prefix(tilde + 1);
  }
  if (parts.size() != 3 || !AllOf(parts[0], IsHostChar) || !AllOf(parts[1], IsDigit) ||
      !AllOf(parts[2], IsDigit) || parts[1].size() > 9 || parts[2].size() > 19)
    return false;
  if (mark) {
    mark->host = std::string(parts[0]);
    mark->pid = std::strtol(std::string(parts[1]).c_str(), nullptr, 10);
    mark->start = std::strtoull(std::string(parts[2]).c_str(), nullptr, 10);
  }
  return true;
}

const std::string& ThisHost() {
  static const std::string host = HostName();
  return gHostForTesting.empty() ? host : gHostForTesting;
}

void SetHostNameForTesting(const std::string& host) { gHostForTesting = host; }

// Signal 0 only probes, and only ESRCH counts as gone; EPERM means the process exists under
// another user. A zombie is gone, and a different start time means the pid was reused. An unknown
// start (0) on either side counts as alive, so the file is kept.
bool ProcessLives(const ScratchMark& mark) {
  if (mark.pid <= 0) return false;
  if (::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH) return false;
  const ProcessStat now = StatOf(mark.pid);
  return !now.ended && (mark.start == 0 || now.start == 0 || now.start == mark.start);
}

bool Unchanged(const struct stat& was, const struct stat& now) {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return SameFile(was, now) && was.st_size == now.st_size && same(was.st_mtim, now.st_mtim) &&
         same(was.st_ctim, now.st_ctim);
}

// For "RECORDS.TMP" and mark box, 42, 7 this gives "RECORDS.TMP.~scratch~box~42~7~"; mkostemp
// fills the six characters after it.
std::string ScratchPrefix(const std::string& basePath, const ScratchMark& mark) {
  return basePath + std::string(kMark) + MarkText(mark) + "~";
}

// The base is matched ignoring case, but the mark text must match exactly. The last '~' splits off
// the random part, so "R.~scratch~box~42~7~aB3xYz" is a scratch file of "R" by pid 42.
bool IsScratchOf(std::string_view entry, std::string_view base, ScratchMark* mark) {
  const size_t head = base.size() + kMark.size();
  if (entry.size() <= head || !SameNameIgnoringCase(entry.substr(0, base.size()), base) ||
      entry.substr(base.size(), kMark.size()) != kMark)
    return false;
  const std::string_view rest = entry.substr(head);
  const auto tilde = rest.rfind('~');
  if (tilde == std::string_view::npos) return false;
  const std::string_view random = rest.substr(tilde + 1);
  return random.size() == kRandomLength && AllOf(random, IsAlnum) &&
         ParseMark(rest.substr(0, tilde), mark);
}

std::string ScratchBase(const std::string& path, const std::string& scratchPath) {
  return scratchPath.empty() ? path + ".new" : scratchPath;
}

Scratch WriteScratch(const std::string& basePath, int oldFd, const std::string& contents) {
  Scratch scratch;
  struct stat old {};
  if (::fstat(oldFd, &old) != 0) {
    scratch.status = FailedWithErrno(FileStatus::IoError);
    return scratch;
  }
  // mkostemp rewrites the trailing XXXXXX in place and creates the file exclusively, so name
  // becomes the real path. The call is retried only when a signal interrupted it.
  std::string name = ScratchPrefix(basePath, MarkOf(::getpid())) + "XXXXXX";
  int fd;
  do {
    fd = ::mkostemp(name.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    scratch.status = FailedWithErrno(FileStatus::CannotOpen);
    return scratch;
  }
  Fd out(fd);
  scratch.path = name;
  // The new file takes the old one's permissions (a shared data folder may rely on them).
  ::fchmod(out.get(), old.st_mode & 07777);
  bool written = WriteFully(out.get(), contents.data(), contents.size(), 0) && SyncFd(out.get());
  // errno is saved before fstat and close can overwrite the write's error.
  int err = errno;
  struct stat made {};
  // The new file's mtime is taken as "now" on the folder's file system, so another computer's file
  // is judged by that same clock rather than by this computer's.
  if (written && ::fstat(out.get(), &made) == 0) scratch.made = made.st_mtim;
  if (::close(out.Release()) != 0 && written) {  // a late write error shows up at close
    written = false;
    err = errno;
  }
  if (!written) {
    ::unlink(name.c_str());
    errno = err;
    scratch.status = FailedWithErrno(FileStatus::IoError);
    return scratch;
  }

  const std::string own = BaseName(name);
  // staleSeconds is 600. A foreign file whose mtime is 700 s before ours is removed, while one 599
  // s before is kept. Our own file is skipped by its name.
  const auto staleSeconds = std::chrono::seconds(kForeignStaleAge).count();
  for (const Found& f : ScratchFiles(basePath)) {
    if (f.name == own) continue;
    const bool stale = f.mark.host == ThisHost()
                           ? !ProcessLives(f.mark)
                           : scratch.made.tv_sec - f.st.st_mtim.tv_sec >= staleSeconds;
    if (stale) Remove(basePath, f.name);
  }
  return scratch;
}

FileStatus RenameOver(const Scratch& scratch, const std::string& path) {
  // On failure the scratch file is unlinked and the rename's errno is put back for
  // FailedWithErrno.
  if (::rename(scratch.path.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(scratch.path.c_str());
    errno = err;
    return FailedWithErrno(FileStatus::IoError);
  }
  return FileStatus::Ok;
}

}  // namespace vb::io
