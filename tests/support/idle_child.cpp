#include "support/idle_child.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

IdleChild::IdleChild() {
  int release[2];
  if (::pipe(release) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(release[1]);
    char c;
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(release[0]);
  release_ = release[1];
}

void IdleChild::End() {
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
