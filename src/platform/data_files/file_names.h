#pragma once

// Names of data files: one name resolver for every data file, so that every reader and writer
// reaches the same file whatever spelling of its name it asks for.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// Who puts a data file in its folder: the school (its tool writes the lists, under a spelling of
// its own), the school alone (the lists of a network, in a folder students write: only the
// school's own file is read, data_file_trust.h), or the program itself (the records file, made
// under the name in capitals by the first session that stores in it).
enum class MadeBy { School, SchoolOnly, Program };

// The path of the file called `name` in `folder`, matching the name without regard to case:
// - none exists: folder + the name in capitals, so that whoever creates the file creates it under
//   that one spelling ("records.dat" and "RECORDS.DAT" both give RECORDS.DAT);
// - several exist: whose each is decides first (data_file_trust.h): one of root's or the folder
//   owner's, then one of the user running the program, then one whose file has more than one name
//   (who gave it this one cannot be known), then another account's (in a folder students may
//   write, a student could otherwise plant a name that wins); then a regular file that holds data
//   before an empty one (a first start leaves empty files that must not hide full ones copied in
//   later), and among equals the first in byte order (so "RECORDS.DAT" before "Records.dat" before
//   "records.dat");
// - a file the program makes (`madeBy` Program) is never taken under another account's spelling
//   other than the name in capitals, not even when it is the only one: the name in capitals is
//   given, and the program makes its own file under it.
// - a file only the school makes (`madeBy` SchoolOnly) is taken only under a spelling that is the
//   school's own file (root's or the folder owner's, with one name, that neither its group nor
//   others may write); where none is, the first in the order above, which opening it refuses,
//   saying whose it is.
// When more than one holds data, or a spelling is passed over for whose it is, the notice set with
// SetSpellingsNotice is told.
// `folder` ends in "/" and may hold ".." segments; they are resolved by the system.
std::string ResolvePath(const std::string& folder, const std::string& name,
                        MadeBy madeBy = MadeBy::School);

// True when `folder` holds a regular file whose name matches `name` without regard to case.
bool FileExists(const std::string& folder, const std::string& name);

// The names of every entry of `folder` (files, folders, links, dangling ones too) that match `name`
// without regard to case: `name` as given first, then the others in byte order. Nobody is told of
// several spellings (see SetSpellingsNotice).
std::vector<std::string> Spellings(const std::string& folder, const std::string& name);

// Called by ResolvePath whenever more than one spelling of a name holds data, or a spelling is
// passed over for whose it is: every file holding data that is not passed over so (in the order
// they were ranked), the one used ("" when none can be, SchoolOnly: the one given, whose opening
// names it, is then left out of the notice), and each spelling passed over
// as "<path>, made by <account>" (for a school's file that is not its own: "..., which others may
// write", "..., a link to a file of <account>"), or, for a second name of a file, "<path>, a second
// name of a file, which anyone who may write the file could have made"; nullptr for none.
void SetSpellingsNotice(
    std::function<void(const std::vector<std::string>& paths, const std::string& used,
                       const std::vector<std::string>& strangers)>
        notice);

// Whether two names are the same but for the case of their ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vb
