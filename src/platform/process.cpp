#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace vb {

bool StartDetached(const std::string& program) {
  if (program.empty()) return false;
  const QString path = QString::fromStdString(program);
  return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

bool IsSafeExecutable(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;  // stat follows links to the final target
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace vb
