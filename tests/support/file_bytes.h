#pragma once

// A whole file's bytes, read or written at once ("" for a file that cannot be read).

#include <string>

namespace testing_support {

std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
