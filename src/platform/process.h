#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace vb {

// Why a program file is not safe to start: what is wrong, and the link or file at fault.
struct ProgramFault {
  enum class Kind {
    None,
    NoFileNamed,
    CannotOpen,         // `error` says why (a dangling link, too many links, a missing folder)
    LinkUnreadable,
    LinkOfAnotherUser,  // `owner` owns the link
    NotARegularFile,
    FileOfAnotherUser,  // `owner` owns the file
    WritableByOthers,
    NotExecutable,
  };
  Kind kind = Kind::None;
  std::string at;    // the link or file at fault, as the path was followed
  int error = 0;     // the system's error number, for CannotOpen
  uid_t owner = 0;   // for a link or file of another user
};

// What is wrong, with `subject` (the path at fault, or "it") as the subject of the sentence:
// "it may be written by its group or by others", "/x/gone cannot be opened (no such file or
// directory)". Causes are in small letters, to stand inside a line.
std::string DescribeFault(const ProgramFault& fault, const std::string& subject);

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
  const ProgramFault& Fault() const { return fault_; }
  // Why the file is not safe to start, naming the link or file at fault; empty when it is.
  std::string Why() const;
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  ProgramFile() = default;
  int fd_ = -1;
  std::string path_;
  ProgramFault fault_;
};

// Starts the checked file itself (no arguments) in the folder of the path it was opened by,
// without a shell and without waiting. False when it is not safe or could not be started; then
// `error` receives the system's error number of the step that failed (0 for a file not safe).
bool StartDetached(const ProgramFile& program, int* error = nullptr);

// Opens `program`, and starts it as above when it is safe to start.
bool StartDetached(const std::string& program);

// True for a file that ProgramFile finds safe to start.
bool IsSafeExecutable(const std::string& path, uid_t user = ::geteuid());

}  // namespace vb
