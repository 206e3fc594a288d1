#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace vb {

// A program file held open from the moment it is checked until it is started, so the program
// started is the one checked, whatever is renamed into its place in between.
class ProgramFile {
 public:
  // Opens `path`, following its symbolic links one at a time. The file is safe to start when it
  // and every link on the way to it belong to root or to `user` (the account running the
  // program), it is a regular file this process may execute, and neither its group nor others
  // may write it: nobody else could have put something else there.
  static ProgramFile Open(const std::string& path, uid_t user = ::geteuid());

  ProgramFile(ProgramFile&& other) noexcept;
  ProgramFile& operator=(ProgramFile&& other) noexcept;
  ~ProgramFile();

  bool Safe() const { return fd_ >= 0; }
  // Why the file is not safe to start, naming the link or file at fault; empty when it is.
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  ProgramFile() = default;
  int fd_ = -1;
  std::string path_, why_;
};

// Starts the checked file itself (no arguments) in the folder of the path it was opened by,
// without a shell and without waiting. False when it is not safe or could not be started.
bool StartDetached(const ProgramFile& program);

// Opens `program`, and starts it as above when it is safe to start.
bool StartDetached(const std::string& program);

// True for a file that ProgramFile finds safe to start.
bool IsSafeExecutable(const std::string& path, uid_t user = ::geteuid());

}  // namespace vb
