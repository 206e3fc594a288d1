/*
 * Writes a printout's bytes to a newly created PDF file through a raw file descriptor, behind Qt's
 * device interface so a PDF writer can stream into it. Claim finds a free timestamped name and
 * creates the file exclusively. writeData keeps the first system error and refuses every write
 * after it. Finish closes the file and removes it after any error; Discard removes a file that is
 * not to be kept. SaveAsPdf chains Claim, one write and Finish, and returns the path, or "" with
 * Problem's sentence.
 */
#include "platform/printing/pdf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/data_files/file_io.h"

namespace vb {

PdfFile::~PdfFile() { Discard(); }

bool PdfFile::Create(const std::string& path) {
  Discard();
  // O_EXCL makes the open fail with EEXIST when the name is taken, which is what lets Claim go on
  // to the next suffix.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  error_ = fd_ < 0 ? errno : 0;
  path_ = path;
  if (fd_ < 0) return false;
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  return true;
}

bool PdfFile::Claim(const std::string& folder, const std::string& name) {
  const std::string stem =
      folder + name + "_" + Now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
  constexpr int kMaxSameSecond = 1000;
  for (int n = 1; n <= kMaxSameSecond; ++n) {
    // n == 1 adds no suffix, n == 2 adds "_2", and so on.
    if (Create(stem + (n > 1 ? "_" + std::to_string(n) : "") + ".pdf")) return true;
    // Any failure other than a taken name ends the search, and so do 1000 taken names.
    if (error_ != EEXIST) break;
  }
  problemDone_ = "created";
  return false;
}

bool PdfFile::Finish() {
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  QIODevice::close();
  if (error_ != 0) ::unlink(path_.c_str());
  problemDone_ = "written";
  return error_ == 0;
}

void PdfFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  fd_ = -1;
  QIODevice::close();
}

std::string PdfFile::Problem(const std::string& done, const std::string& why) const {
  const bool systemSays = error_ != 0;
  return CouldNotBe("The file", path_, systemSays ? problemDone_ : done,
                    systemSays ? SystemReason(error_) : why) +
         ".";
}

qint64 PdfFile::writeData(const char* data, qint64 size) {
  if (fd_ < 0 || error_ != 0) return -1;
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
    // A write interrupted before it wrote anything is retried; a zero return counts as EIO, so the
    // loop cannot spin without progress.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return -1;
    }
    done += n;
  }
  return done;
}

std::string SaveAsPdf(const std::string& folder, const std::string& name,
                      const std::string& document, std::string* problem) {
  PdfFile file;
  if (!file.Claim(folder, name)) {
    *problem = file.Problem();
    return {};
  }
  file.write(document.data(), static_cast<qint64>(document.size()));
  if (!file.Finish()) {
    *problem = file.Problem();
    return {};
  }
  return file.Path();
}

}  // namespace vb
