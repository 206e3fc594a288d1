#pragma once

// What the program removes beside a data file, and how (see the top of lock_file.h): a lock or
// turn file only once it is looked at under a name of the remover's own, and what makers and
// takers that died left there only on what this station can see of them itself. For lock_file.h's
// parts only.

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vb::io::locks {

enum class Removal { Removed, Kept, Refused };

// Removes the lock file `name` in `folder` when `isIt` says the file there is the one meant (see
// the top of lock_file.h): moved aside to a name of our own first, looked at there, removed or put
// back. Refused (errno says why) when the folder does not let us rename in it.
Removal RemoveIfItIs(int folder, const std::string& name,
                     const std::function<bool(const struct stat&, const std::string&)>& isIt);

// Removes `name` in `folder`, judged another name of a file as `judged`, when it is still that file
// and the file still has another name: nothing of the file is lost.
Removal RemoveOtherName(int folder, const std::string& name, const struct stat& judged);

// Removes what takers, makers and breakers of earlier versions left beside the lock or turn file
// `base` in `folder` when they died at the wrong moment, found among `listed` where the operation
// has listed the folder already: a file moved aside or being made whose holder this station sees
// gone (the lock it kept on it free, or its process gone from the process space both live in), or
// any such file once this station has itself seen it unchanged for the leftover age. `own`, the
// file this writer is making, stays.
void RemoveLeftovers(int folder, const std::string& base, const std::string& own,
                     const std::vector<std::string>* listed);

// How long this station watches such a file unchanged before it removes it: far longer than a
// writer keeps one (a moment for a file moved aside, its patience for one being made), twelve stale
// ages (a minute).
std::chrono::milliseconds LeftoverAge();

}  // namespace vb::io::locks
