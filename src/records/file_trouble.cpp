#include "records/file_trouble.h"

#include "platform/recordfile.h"

std::string Because() { return Because(vb::LastFileProblem()); }

std::string Because(const std::string& why) { return why.empty() ? "" : " (" + why + ")"; }

std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done) {
  return vb::CouldNotBe(what, path, done, vb::LastFileProblem());
}
