/*
 * Reads and writes the text of lock and turn files. FormOf grades bytes against the lock tag, a
 * mark line, an optional held line and a heartbeat line as Marked, Other or Unfinished (a prefix
 * of a valid form, still being written); ClaimOf turns a held line into kernel, device and file
 * numbers. OwnText and HeldLine build those lines for this writer, with OwnMark cached per thread.
 * A testing offset kept in an atomic shifts the times DateAsTested sets.
 */
#include "platform/data_files/lock_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/data_files/lock_file.h"

namespace vb::io::locks {

namespace {

// Seconds added to the present time by DateAsTested; zero leaves file times as the file system
// sets them.
std::atomic<long long> gTimesOff{0};

bool AllDigits(std::string_view s, size_t most) {
  return !s.empty() && s.size() <= most &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Exactly sixteen characters of digits and lowercase a to f: an uppercase letter or any other
// length is no claim.
bool IsKernelText(std::string_view s) {
  return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The claim of a whole held line (without its line end), or nothing.
std::optional<HeldClaim> ClaimOf(std::string_view line) {
  if (line.substr(0, kHeldTag.size()) != kHeldTag) return std::nullopt;
  line.remove_prefix(kHeldTag.size());
  std::vector<std::string_view> parts;
  // Splits at every '~': after the tag, sixteen kernel characters then "~2049~131" give the parts
  // kernel, 2049 and 131. A trailing '~' leaves an empty last part, which AllDigits refuses.
  for (;;) {
    const auto tilde = line.find('~');
    parts.push_back(line.substr(0, tilde));
    if (tilde == std::string_view::npos) break;
    line.remove_prefix(tilde + 1);
  }
  if (parts.size() != 3 || !IsKernelText(parts[0]) || !AllDigits(parts[1], 20) ||
      !AllDigits(parts[2], 20))
    return std::nullopt;
  HeldClaim claim;
  claim.kernel = std::string(parts[0]);
  // Twenty digits may say more than a number of 64 bits holds: no claim then.
  const auto number = [](std::string_view digits, auto& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
  };
  // from_chars fails on digits past the field's range, and `end` must reach the last digit, so no
  // part is taken only in part.
  if (!number(parts[1], claim.device) || !number(parts[2], claim.file)) return std::nullopt;
  return claim;
}

}  // namespace

Form FormOf(std::string_view text, ScratchMark* mark, std::optional<HeldClaim>* claim) {
  if (claim) claim->reset();
  // Empty text, or text shorter than the tag that matches its start, is a file caught while being
  // written.
  if (text.size() < kLockTag.size())
    return kLockTag.substr(0, text.size()) == text ? Form::Unfinished : Form::Other;
  if (text.substr(0, kLockTag.size()) != kLockTag) return Form::Other;
  text.remove_prefix(kLockTag.size());
  const auto end = text.find('\n');
  // The mark line has no line end yet: its writer may not have finished it.
  if (end == std::string_view::npos) return Form::Unfinished;
  if (!ParseMark(text.substr(0, end), mark)) return Form::Other;
  text.remove_prefix(end + 1);
  // The held line, where there is one: a station writes its lines whole, but one made where the
  // file system makes no second names can be caught while it writes them.
  if (!text.empty() && text.front() == '~') {
    const auto held = text.find('\n');
    // A held line with no line end is unfinished only while what is there matches the start of the
    // held tag.
    if (held == std::string_view::npos)
      return kHeldTag.substr(0, std::min(text.size(), kHeldTag.size())) ==
                     text.substr(0, kHeldTag.size())
                 ? Form::Unfinished
                 : Form::Other;
    const std::optional<HeldClaim> said = ClaimOf(text.substr(0, held));
    if (!said) return Form::Other;
    if (claim) *claim = said;
    text.remove_prefix(held + 1);
  }
  // The heartbeat's line: up to its digits and its line end, as far as it got.
  const std::string_view digits = text.substr(0, std::min(text.size(), kBeatDigits));
  // The heartbeat may have any number of digits up to kBeatDigits, none included, and a line end
  // only after all of them: kBeatDigits digits and "\n" pass, fewer digits and "\n" do not.
  const bool ok =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      (text.size() <= kBeatDigits || (text.size() == kBeatDigits + 1 && text.back() == '\n'));
  return ok ? Form::Marked : Form::Other;
}

std::string NameBeside(const std::string& data, std::string_view tag) {
  return data + "." + std::string(tag);
}

const ScratchMark& OwnMark() {
  thread_local ScratchMark mark;
  // A forked child inherits the thread's mark but has a new pid, so the mark is remade there.
  if (mark.pid != ::getpid() || mark.host != ThisHost() || mark.system != ThisSystem())
    mark = MarkOf(::getpid());
  return mark;
}

std::string OwnText() { return std::string(kLockTag) + MarkText(OwnMark()) + "\n"; }

std::string HeldLine(const struct stat& st) {
  return std::string(kHeldTag) + ThisKernel() + "~" +
         std::to_string(static_cast<unsigned long long>(st.st_dev)) + "~" +
         std::to_string(static_cast<unsigned long long>(st.st_ino)) + "\n";
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string suffix(6, 'a');
  // `sizeof kChars - 1` leaves out the terminating NUL: each of the six characters is one of 62.
  for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
  return suffix;
}

void DateAsTested(int fd) {
  const long long off = gTimesOff.load();
  if (off == 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += static_cast<time_t>(off);
  // futimens takes the access time then the modification time; both get the shifted present.
  const timespec times[2] = {now, now};
  (void)::futimens(fd, times);
}

}  // namespace vb::io::locks

void vb::SetLockFileTimesOffForTesting(std::chrono::seconds off) {
  io::locks::gTimesOff = off.count();
}
