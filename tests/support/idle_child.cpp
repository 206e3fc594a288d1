#include "support/idle_child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace testing_support {

namespace {

// The write ends of the children that run: a child forked later must not keep one open, or that
// child would never see its end.
std::vector<int> gReleases;

}  // namespace

IdleChild::IdleChild() {
  int release[2];
  if (::pipe2(release, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(release[1]);
    for (const int other : gReleases) ::close(other);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(release[0]);
  release_ = release[1];
  gReleases.push_back(release_);
}

void IdleChild::End() {
  std::erase(gReleases, release_);
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
