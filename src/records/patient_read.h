#pragma once

// Reading a data file with the patience of a session record's append: before a record is refused
// because the roster or a list says the student is gone, the file is given as long to answer as
// the records file is given to take the record.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_files/recordfile.h"

// A read that reports what it gave and waits for a lock at most `lockPatience`.
using RecordsRead = std::function<std::vector<std::string>(
    vb::FileOutcome& outcome, std::chrono::milliseconds lockPatience)>;

// Calls `read` again, a moment later, while what stopped it may pass (vb::MayPass: the file
// missing or not yet a file of data, as while it is put back; a share answering late), until
// `patience` has run out; the last outcome goes to `outcome`. A refusal that waiting cannot change
// (a permission, a file that is not the school's) comes back at once.
std::vector<std::string> ReadPatiently(const RecordsRead& read, vb::FileOutcome& outcome,
                                       std::chrono::milliseconds patience);
