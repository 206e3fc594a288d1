/*
 * Reads one chunk of up to 255 bytes from the pipe after waiting at most the hang guard for it,
 * and drops one trailing newline.
 */
#include "support/started_program.h"

#include <poll.h>
#include <unistd.h>

#include "support/hang_guard.h"

namespace testing_support {

std::string LineFromStartedProgram(int reader) {
  pollfd p{reader, POLLIN, 0};
  if (::poll(&p, 1, kHangGuardMs) != 1) return "";
  char buf[256] = {};
  const ssize_t n = ::read(reader, buf, sizeof buf - 1);
  std::string line(buf, n > 0 ? static_cast<size_t>(n) : 0);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace testing_support
