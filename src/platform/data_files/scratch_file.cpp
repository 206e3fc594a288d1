#include "platform/data_files/scratch_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "platform/data_files/file_names.h"

namespace vb::io {

namespace {

constexpr std::string_view kMark = ".~scratch~";
constexpr size_t kRandomLength = 6;

// Another computer's scratch file this old is no longer being written: a rewrite renames its file
// within moments of writing it.
constexpr auto kForeignStaleAge = std::chrono::minutes(10);

std::string gHostForTesting;
std::string gSystemForTesting;
std::string gKernelForTesting;

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  std::string host = name;
  for (char& c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.';
    if (!plain) c = '-';
  }
  return host.empty() ? "computer" : host;
}

// The first bytes of a small system file (at most `most`), read with plain calls: a file of
// /proc vanishes with its process, mid-read too, and that must read as nothing rather than throw.
// `missing` (when given) is set when the file, or its process, is gone.
std::string ReadSmallFile(const char* path, size_t most, bool* missing = nullptr) {
  if (missing) *missing = false;
  std::string bytes;
  Fd fd(OpenRetrying(path, O_RDONLY));
  if (!fd.valid()) {
    if (missing) *missing = errno == ENOENT || errno == ESRCH;
    return bytes;
  }
  char buffer[512];
  while (bytes.size() < most) {
    const ssize_t n = ::read(fd.get(), buffer, std::min(sizeof buffer, most - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (missing) *missing = errno == ESRCH;
      return {};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// What the system says of process `pid` (its stat): when it started, in clock ticks since the
// system started (0 when the system does not say), whether it has ended but is not yet reaped,
// and whether it is gone (its stat vanished before or while it was read).
struct ProcessStat {
  unsigned long long start = 0;
  bool ended = false;
  bool gone = false;
};

ProcessStat StatOf(long pid) {
  ProcessStat result;
  // A process's stat is a few hundred bytes: its name (at most 64 bytes, in parentheses) and
  // fields of numbers.
  constexpr size_t kLongestStat = 4096;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const std::string stat = ReadSmallFile(path.c_str(), kLongestStat, &result.gone);
  const auto name = stat.rfind(')');
  if (name == std::string::npos) return result;
  // The fields after the name, separated by single spaces: 3 the state, 22 the start.
  size_t at = name + 1;
  for (int i = 3; i <= 22; ++i) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const size_t end = std::min(stat.find(' ', at), stat.size());
    const std::string_view field(stat.data() + at, end - at);
    if (i == 3) result.ended = field == "Z" || field == "X";
    if (i == 22) result.start = std::strtoull(std::string(field).c_str(), nullptr, 10);
    at = end;
  }
  return result;
}

bool AllOf(std::string_view s, bool (*ok)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHostChar(char c) { return IsAlnum(c) || c == '-' || c == '.'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

constexpr size_t kSystemLength = 16;

bool IsSystemText(std::string_view s) { return s.size() == kSystemLength && AllOf(s, IsHexDigit); }

std::string ReadFirstLine(const char* path) {
  const std::string bytes = ReadSmallFile(path, 256);
  return bytes.substr(0, bytes.find('\n'));
}

// The process-number space this process lives in, as the system names it ("pid:[4026531836]").
std::string ProcessSpace() {
  char link[128] = {};
  const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

// A short fixed-width name for a system: a hash of the boot and the process space (FNV-1a, 64
// bits), "" when the system does not tell its boot or the space: two processes that could not
// read their spaces may live in different ones.
std::string SystemOf(const std::string& boot, const std::string& space) {
  if (boot.empty() || space.empty()) return "";
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : boot + "/" + space) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  char text[kSystemLength + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The scratch files of `basePath`'s base in its folder: name, mark and what stat says.
struct Found {
  std::string name;
  ScratchMark mark;
  struct stat st;
};

std::vector<Found> ScratchFiles(int folder, const std::string& base,
                                const std::vector<std::string>* listed) {
  std::vector<Found> found;
  for (std::string& name : NamesIn(folder, listed)) {
    Found f{std::move(name), {}, {}};
    if (!IsScratchOf(f.name, base, &f.mark)) continue;
    if (::fstatat(folder, f.name.c_str(), &f.st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(f.st.st_mode))
      continue;
    found.push_back(std::move(f));
  }
  return found;
}

// The read and write bits of a file's owner, group or others (shift 6, 3 or 0).
mode_t ReadWrite(mode_t mode, int shift) { return (mode >> shift) & 06; }

// Asks for a change of owner or group that the system may refuse (not the superuser, not a member
// of the group); what the file got is looked at afterwards.
void TryChown(int fd, uid_t uid, gid_t gid) {
  if (::fchown(fd, uid, gid) != 0) errno = 0;
}

// Gives the new file `fd` the old file's group, owner (where the system lets us) and mode: group
// and owner first, as giving them may clear the set-group-id bit. A new file that the old one's group
// or owner could no longer use is not put in its place; the reason is returned (None when it may
// go in). Editors in that case write the old file over in place; a data file is not, since one
// left half-written loses records and every hard link of it would change too.
FileProblem TakeOwnership(int fd, const struct stat& old) {
  TryChown(fd, static_cast<uid_t>(-1), old.st_gid);
  TryChown(fd, old.st_uid, static_cast<gid_t>(-1));
  ::fchmod(fd, old.st_mode & 07777);
  struct stat made {};
  // Judged by what the file got: some shares show every file with one owner and group anyway.
  if (::fstat(fd, &made) != 0) return {};
  if (made.st_gid != old.st_gid &&
      (ReadWrite(old.st_mode, 3) & ~ReadWrite(made.st_mode, 0)) != 0) {
    FileProblem problem{FileCause::NewFileLosesGroup};
    problem.group = old.st_gid;
    return problem;
  }
  // The superuser needs no bits. A user this computer has no name for (one of another computer
  // sharing the folder, say) may belong to any group: only what others may do is sure to be left.
  if (made.st_uid != old.st_uid && old.st_uid != 0) {
    const bool known = AccountName(old.st_uid).has_value();
    const mode_t left =
        ReadWrite(made.st_mode, known && ListedInGroup(old.st_uid, made.st_gid) ? 3 : 0);
    if ((ReadWrite(old.st_mode, 6) & ~left) != 0) {
      FileProblem problem{FileCause::NewFileLosesOwner};
      problem.owner = old.st_uid;
      problem.ownerKnown = known;
      return problem;
    }
  }
  return {};
}

}  // namespace

ScratchMark MarkOf(long pid) { return {ThisHost(), pid, StatOf(pid).start, ThisSystem()}; }

std::string MarkText(const ScratchMark& mark) {
  return mark.host + "~" + std::to_string(mark.pid) + "~" + std::to_string(mark.start) +
         (mark.system.empty() ? "" : "~" + mark.system);
}

bool ParseMark(std::string_view text, ScratchMark* mark) {
  std::vector<std::string_view> parts;
  for (std::string_view rest = text;;) {
    const auto tilde = rest.find('~');
    parts.push_back(rest.substr(0, tilde));
    if (tilde == std::string_view::npos) break;
    rest.remove_prefix(tilde + 1);
  }
  if ((parts.size() != 3 && parts.size() != 4) || !AllOf(parts[0], IsHostChar) ||
      !AllOf(parts[1], IsDigit) || !AllOf(parts[2], IsDigit) || parts[1].size() > 9 ||
      parts[2].size() > 19 || (parts.size() == 4 && !IsSystemText(parts[3])))
    return false;
  if (mark) {
    mark->host = std::string(parts[0]);
    mark->pid = std::strtol(std::string(parts[1]).c_str(), nullptr, 10);
    mark->start = std::strtoull(std::string(parts[2]).c_str(), nullptr, 10);
    mark->system = parts.size() == 4 ? std::string(parts[3]) : std::string();
  }
  return true;
}

const std::string& ThisHost() {
  static const std::string host = HostName();
  return gHostForTesting.empty() ? host : gHostForTesting;
}

const std::string& ThisSystem() {
  static const std::string system = SystemOf(ReadFirstLine("/proc/sys/kernel/random/boot_id"),
                                             ProcessSpace());
  return gHostForTesting.empty() ? system : gSystemForTesting;
}

const std::string& ThisKernel() {
  static const std::string kernel =
      SystemOf(ReadFirstLine("/proc/sys/kernel/random/boot_id"), "kernel");
  return gHostForTesting.empty() ? kernel : gKernelForTesting;
}

bool IsThisSystem(const ScratchMark& mark) {
  return !mark.system.empty() && mark.system == ThisSystem();
}

void SetHostNameForTesting(const std::string& host) {
  gHostForTesting = host;
  gSystemForTesting = host.empty() ? "" : SystemOf("testing", host);
  gKernelForTesting = host.empty() ? "" : SystemOf("testing kernel", host);
}

bool ProcessLives(const ScratchMark& mark) {
  if (mark.pid <= 0) return false;
  if (::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH) return false;
  const ProcessStat now = StatOf(mark.pid);
  // Its stat gone while the process is still there for kill: hidden from us (hidepid), not ended.
  if (now.gone) return !(::kill(static_cast<pid_t>(mark.pid), 0) != 0 && errno == ESRCH);
  return !now.ended && (mark.start == 0 || now.start == 0 || now.start == mark.start);
}

bool Unchanged(const struct stat& was, const struct stat& now) {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return SameFile(was, now) && was.st_size == now.st_size && same(was.st_mtim, now.st_mtim) &&
         same(was.st_ctim, now.st_ctim);
}

std::string ScratchPrefix(const std::string& basePath, const ScratchMark& mark) {
  return basePath + std::string(kMark) + MarkText(mark) + "~";
}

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
  return BaseName(scratchPath.empty() ? path + ".new" : scratchPath);
}

Fd MakeScratchFile(int folder, const std::string& base, int flags, mode_t mode,
                   std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  const std::string prefix = ScratchPrefix(base, MarkOf(::getpid()));
  for (int tries = 0;; ++tries) {
    name = prefix;
    for (size_t i = 0; i < kRandomLength; ++i) name += kLetters[pick(random)];
    Fd fd(OpenRetrying(name.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, mode, folder));
    if (fd.valid() || errno != EEXIST || tries >= 100) return fd;
  }
}

void RemoveStaleScratchFiles(int folder, const std::string& base, const timespec& now,
                             const std::string& keep, const std::vector<std::string>* listed) {
  const auto staleSeconds = std::chrono::seconds(kForeignStaleAge).count();
  for (const Found& f : ScratchFiles(folder, base, listed)) {
    if (f.name == keep) continue;
    const bool stale = IsThisSystem(f.mark) ? !ProcessLives(f.mark)
                                            : now.tv_sec - f.st.st_mtim.tv_sec >= staleSeconds;
    // One gone already was taken by another's cleaning.
    if (stale) ::unlinkat(folder, f.name.c_str(), 0);
  }
}

Scratch WriteScratch(int folder, const std::string& folderPath, const std::string& base, int oldFd,
                     const std::string& contents, const std::vector<std::string>* listed) {
  Scratch scratch;
  struct stat old {};
  if (::fstat(oldFd, &old) != 0) {
    scratch.outcome = FailedWithErrno(FileStatus::IoError);
    return scratch;
  }
  scratch.folder = Fd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!scratch.folder.valid()) {
    scratch.outcome = FailedWithErrno(FileStatus::CannotOpen);
    return scratch;
  }
  // Readable and writable by this user alone until its owner and mode are given.
  Fd out = MakeScratchFile(folder, base, O_RDWR, 0600, scratch.name);
  if (!out.valid()) {
    const int err = errno;
    if (FolderRefuses(err)) {
      FileProblem problem{FileCause::FolderRefusesNewFile};
      problem.at = folderPath;
      problem.err = err;
      scratch.outcome = Failed(FileStatus::CannotOpen, std::move(problem));
    } else {
      scratch.outcome = FailedWithErrno(FileStatus::CannotOpen);
    }
    return scratch;
  }
  scratch.path = folderPath + "/" + scratch.name;
  // The bytes before the owner and mode: a write by anyone but the superuser clears the
  // set-group-id bit.
  bool written = WriteFully(out.get(), contents.data(), contents.size(), 0);
  FileProblem refused = written ? TakeOwnership(out.get(), old) : FileProblem{};
  written = written && refused.cause == FileCause::None && SyncFd(out.get());
  int err = errno;
  struct stat made {};
  if (written && ::fstat(out.get(), &made) == 0) scratch.made = made.st_mtim;
  if (::close(out.Release()) != 0 && written) {  // a late write error shows up at close
    written = false;
    err = errno;
  }
  if (!written) {
    RemoveScratch(scratch);
    errno = err;
    scratch.outcome = refused.cause == FileCause::None
                          ? FailedWithErrno(FileStatus::IoError)
                          : Failed(FileStatus::CannotOpen, std::move(refused));
    return scratch;
  }

  RemoveStaleScratchFiles(folder, base, scratch.made, scratch.name, listed);
  return scratch;
}

FileOutcome RenameOver(const Scratch& scratch, const std::string& name) {
  const int folder = scratch.folder.get();
  if (::renameat(folder, scratch.name.c_str(), folder, name.c_str()) != 0) {
    const int err = errno;
    RemoveScratch(scratch);
    errno = err;
    return FailedWithErrno(FileStatus::IoError);
  }
  return {};
}

void RemoveScratch(const Scratch& scratch) {
  if (scratch.folder.valid() && !scratch.name.empty())
    ::unlinkat(scratch.folder.get(), scratch.name.c_str(), 0);
}

}  // namespace vb::io
