#pragma once

// The session records of this run, oldest first: record n is gSessionRecords[n - 1] and
// gSessionRecordCount always equals the number held. The list is never saved; the records file
// is written elsewhere.

#include <string>
#include <vector>

inline std::vector<std::string> gSessionRecords;
inline int gSessionRecordCount = 0;

inline void ClearSessionRecords() {
  gSessionRecords.clear();
  gSessionRecordCount = 0;
}
