#pragma once

// Work that waits on another program (the print server) runs on a thread of its own, so the
// windows keep being drawn meanwhile; they show a busy cursor and ignore clicks and keys, which
// would otherwise act on a screen the user cannot yet see the outcome of.

#include <chrono>
#include <functional>

namespace vb {

// Runs `work` and returns true once it has finished, or false when it has not finished within
// `limit`. Then it is left to finish on its own: `work` must own everything it touches.
bool RunWhileBusy(std::function<void()> work, std::chrono::milliseconds limit);
// The same, waiting until `until` says, asked again whenever that time comes (the work may move
// it on: a server still taking a document is still answering).
bool RunWhileBusy(std::function<void()> work,
                  std::function<std::chrono::steady_clock::time_point()> until);

// Whether the program is waiting in RunWhileBusy (with its busy cursor, ignoring the user).
bool BusyWaiting();

}  // namespace vb
