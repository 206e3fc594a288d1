#pragma once

// Reading a data file with the patience of a session record's append: before a record is refused
// because the roster or a list says the student is gone, the file is given as long to answer as
// the records file is given to take the record.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_files/recordfile.h"

// A read that reports its status and waits for a lock at most `lockPatience`.
using RecordsRead = std::function<std::vector<std::string>(vb::FileStatus* status,
                                                           std::chrono::milliseconds lockPatience)>;

// Calls `read` again, a moment later, while it fails (a share that is reconnecting, a list being
// replaced), until `patience` has run out; the last status goes to `status`.
std::vector<std::string> ReadPatiently(const RecordsRead& read, vb::FileStatus* status,
                                       std::chrono::milliseconds patience);
