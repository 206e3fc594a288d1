#pragma once

#include <string>

namespace vb {

// Starts `program` (a path, no arguments) in its own folder, without a shell and without waiting.
// False when it could not be started.
bool StartDetached(const std::string& program);

// True for a file that is safe to start: after following symbolic links it is a regular file that
// we may execute and that neither its group nor others may write (so nobody else could have put
// something else there). Callers check this before StartDetached.
bool IsSafeExecutable(const std::string& path);

}  // namespace vb
