#pragma once

// Names of data files: one name resolver for every data file, so that every reader and writer
// reaches the same file whatever spelling of its name it asks for.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// The path of the file called `name` in `folder`, matching the name without regard to case:
// - none exists: folder + the name in capitals, so that whoever creates the file creates it under
//   that one spelling ("records.dat" and "RECORDS.DAT" both give RECORDS.DAT);
// - several exist: one made by root, the folder's owner or the user running the program before one
//   another account made (in a folder students may write, a student could otherwise plant a name
//   that wins); then a regular file that holds data before an empty one (a first start leaves
//   empty files that must not hide full ones copied in later), and among equals the first in byte
//   order (so "RECORDS.DAT" before "Records.dat" before "records.dat"). When more than one holds
//   data, or another account's spelling is passed over, the notice set with SetSpellingsNotice is
//   told.
// `folder` ends in "/" and may hold ".." segments; they are resolved by the system.
std::string ResolvePath(const std::string& folder, const std::string& name);

// True when `folder` holds a regular file whose name matches `name` without regard to case.
bool FileExists(const std::string& folder, const std::string& name);

// The names of every entry of `folder` (files, folders, links, dangling ones too) that match `name`
// without regard to case: `name` as given first, then the others in byte order. Nobody is told of
// several spellings (see SetSpellingsNotice).
std::vector<std::string> Spellings(const std::string& folder, const std::string& name);

// Called by ResolvePath whenever more than one spelling of a name holds data, or a spelling that
// another account made is passed over: every file holding data that is not passed over for its
// owner (in the order they were ranked), the one used, and each spelling passed over for its
// owner as "<path>, made by <account>"; nullptr for none.
void SetSpellingsNotice(
    std::function<void(const std::vector<std::string>& paths, const std::string& used,
                       const std::vector<std::string>& strangers)>
        notice);

// Whether two names are the same but for the case of their ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vb
