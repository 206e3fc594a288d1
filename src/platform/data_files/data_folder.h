#pragma once

// One walk to a data folder for one operation (a store, an erase, a login's lists): its handle,
// whose it is, and its names, listed once. Every file of the operation is looked up and opened
// through it (data_file_trust.h), so that the path is walked from "/" once and the folder listed
// once, whatever the number of files and spellings.

#include <memory>
#include <string>
#include <vector>

#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/file_names.h"

namespace vb {

class DataFolder {
 public:
  // Walks to the folder `folderPath` (ending in "/" or not; ".." segments as the system resolves
  // them). A folder the walk cannot reach gives a folder every look-up and opening through which
  // fails as a walk of the whole path would.
  static std::shared_ptr<const DataFolder> Walk(const std::string& folderPath);

  // The path of `name` in it, for messages and as the data-file calls' paths: the folder as the
  // walk followed it, then the name.
  std::string PathOf(const std::string& name) const;

  // The spelling of `name` to use (file_names.h), from the one listing of the folder.
  Resolved Resolve(const std::string& name, MadeBy madeBy) const;

  // The walk from this folder to `name` in it (io::FollowFrom).
  io::PathWalk Follow(const std::string& name) const;

  // The names in the folder, listed at the first call.
  const std::vector<std::string>& Names() const;

 private:
  explicit DataFolder(const std::string& folderPath);

  io::PathWalk walk_;
  std::string prefix_;  // the folder's path as walked, ending in "/"
  mutable bool listed_ = false;
  mutable std::vector<std::string> names_;
};

// A data file of an operation: the name in a folder walked once. Made from a path (implicitly: any
// path names a data file of its own folder), it walks the path's folder itself.
struct DataFile {
  DataFile(const std::string& path);
  DataFile(const char* path) : DataFile(std::string(path)) {}
  DataFile(std::shared_ptr<const DataFolder> in, std::string name);

  std::shared_ptr<const DataFolder> folder;
  std::string name;
  std::string path;  // for messages: the folder's path and the name
};

}  // namespace vb
