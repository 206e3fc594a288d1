#pragma once

// A whole file's bytes, read or written at once ("" for a file that cannot be read).

#include <string>

namespace testing_support {

std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A record of a fixed-length record file for tests: `tag`, `n` in six digits, then dots up to
// `length` (25, as session records), so that every tag and number gives another record.
std::string TaggedRecord(char tag, int n, int length = 25);

}  // namespace testing_support
