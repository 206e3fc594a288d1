#include "records/file_trouble.h"

#include "platform/data_files/recordfile.h"

std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done) {
  return vb::CouldNotBe(what, path, done, vb::LastFileProblem());
}
