#pragma once

// Names of data files: one name resolver for every data file, so that every reader and writer
// reaches the same file whatever spelling of its name it asks for.

#include <sys/types.h>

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
// - none exists: folder + the program's own spelling of the name, so that whoever creates the file
//   creates it under that one spelling ("records.dat" and "RECORDS.DAT" both give RECORDS.DAT).
//   The program's own spelling is the name in capitals, but for a list only the school makes
//   (`madeBy` SchoolOnly), whose spelling is the name as asked;
// - the program's own spelling is there and is the school's file (root's or the folder owner's,
//   or, for a file the program makes, the shared file of the folder's group as it makes it in a
//   set-group-id folder: data_file_trust.h), and for a file the program makes the folder's own (in
//   a folder others may write, another name of a file kept elsewhere is not, whoever owns it):
//   that one, whatever it holds and however many names it or any other spelling has, since
//   another account can control both;
// - otherwise, of several: whose each is decides first (data_file_trust.h): one of root's or the
//   folder owner's, then one of the user running the program, then another spelling that is a
//   second name of a file (who gave it this one cannot be known), then another account's (in a
//   folder students may write, a student could otherwise plant a name that wins); then a regular
//   file before anything else, the program's own spelling, and the first in byte order (so
//   "RECORDS.dat" before "Records.dat" before "records.dat"). What a file holds never decides;
// - a file the program makes (`madeBy` Program) is never taken under another account's spelling
//   other than its own, not even when it is the only one, nor under a second name of a file: the
//   program then makes its own file under its own spelling.
// - a file only the school makes (`madeBy` SchoolOnly) is taken only under a spelling that is the
//   school's own file (root's or the folder owner's, that neither its group nor others may write);
//   where none is, the first in the order above, which opening it refuses, saying whose it is.
// `found` says what else the look-up found, for people to be told (SpellingsFound).
// `folder` ends in "/" and may hold ".." segments; they are resolved by the system.
std::string ResolvePath(const std::string& folder, const std::string& name,
                        MadeBy madeBy = MadeBy::School);

// A spelling a look-up passed over, and why: another account made it (or, for a list, it is not
// the school's), it is a second name of a file, it is no file of data, it is a link to a file of
// `fileOwner`, or others may write it.
struct PassedOver {
  enum class Why { AnotherAccount, SecondName, NotAFile, LinkToAnother, OthersMayWrite };
  Why why = Why::AnotherAccount;
  std::string path;
  uid_t maker = 0;      // the name's owner (for a link, the link's own)
  uid_t fileOwner = 0;  // of the file it leads to
  bool operator==(const PassedOver&) const = default;
};

// What a look-up found beside the file it chose: every file holding data that was not passed over
// (in the order they were ranked), the one used ("" when none can be: for a list, whose opening
// then names the one given, which is left out here), and each spelling passed over.
struct SpellingsFound {
  std::vector<std::string> holding;
  std::string used;
  std::vector<PassedOver> passedOver;
  // Whether there is anything to tell: more than one spelling holds data, one that holds data is
  // not the one used (an empty file of the program's spelling is used beside it), or one was
  // passed over.
  bool WorthTelling() const {
    return holding.size() > 1 || (holding.size() == 1 && holding.front() != used) ||
           !passedOver.empty();
  }
};

// ResolvePath, with what else the look-up found.
struct Resolved {
  std::string path;
  SpellingsFound found;
};
Resolved ResolveName(const std::string& folder, const std::string& name,
                     MadeBy madeBy = MadeBy::School);

// True when `folder` holds a regular file whose name matches `name` without regard to case.
bool FileExists(const std::string& folder, const std::string& name);

// The names of every entry of `folder` (files, folders, links, dangling ones too) that match `name`
// without regard to case: `name` as given first, then the others in byte order.
std::vector<std::string> Spellings(const std::string& folder, const std::string& name);

// Whether two names are the same but for the case of their ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vb
