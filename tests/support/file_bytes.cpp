/*
 * Reads and writes whole files as raw bytes, and builds fixed-length tagged records for tests.
 */
#include "support/file_bytes.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testing_support {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// TaggedRecord('A', 42) gives "A000042" followed by 18 dots, 25 bytes in all; a length below 7
// cuts off the end of the number.
std::string TaggedRecord(char tag, int n, int length) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%06d", tag, n);
  std::string record(text);
  record.resize(static_cast<size_t>(length), '.');
  return record;
}

}  // namespace testing_support
