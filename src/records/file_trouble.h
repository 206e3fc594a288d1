#pragma once

// The words of the messages about a data file that could not be read or changed, so that every
// such message names the file and, where the file layer knows it, the cause.

#include <string>

// vb::CouldNotBe with the cause of this thread's last file call that failed (vb::LastFileProblem,
// in the program's words): "<what>\r<path>\rcould not be <done> (cause)", `what` as "The records
// file"; without a full stop, so that the caller can go on with what it did not do.
std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done);
