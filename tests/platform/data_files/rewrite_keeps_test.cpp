// What a change of a data file keeps: the symbolic links that lead to it (the change goes where
// they point), the old contents under a hard link's other name, and the file's mode, group and
// owner, or else the change is refused where the new file would lock out those who shared the old.

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/data_files/recordfile.h"
#include "support/problem_words.h"
#include "support/file_bytes.h"
#include "support/slot_changes.h"
#include "support/station.h"

namespace {

using testing_support::FileBytes;
using testing_support::UnusedGroup;
using testing_support::UnusedUser;
using testing_support::WriteFileBytes;
using vb::FileStatus;

constexpr int kKeptLen = 25;

std::string KeptRec(char tag, int n) {
  std::string r = tag + std::to_string(1000000 + n).substr(1);
  r.resize(kKeptLen, '.');
  return r;
}

const std::string kKeptBefore = KeptRec('A', 1) + KeptRec('B', 2) + KeptRec('A', 3);
const std::string kKeptAfterErase = KeptRec('A', 1) + KeptRec('A', 3);

// Erases the B records, as an erase of one student does.
FileStatus KeptErase(const std::string& path, const std::string& scratch) {
  return testing_support::KeepSlots(
      path, kKeptLen, [](const vb::RecordSlot& s) { return s.bytes[0] != 'B'; }, scratch);
}

// ---- symbolic and hard links ------------------------------------------------------------------

std::string KeptLinkText(const std::string& path) {
  char text[4096];
  const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  return n < 0 ? "(no link)" : std::string(text, static_cast<size_t>(n));
}

// Locks refused or not, for one scope.
class LinkedLocks {
 public:
  explicit LinkedLocks(bool refused) { vb::SetLocksRefusedForTesting(refused); }
  ~LinkedLocks() { vb::SetLocksRefusedForTesting(false); }
  LinkedLocks(const LinkedLocks&) = delete;
  LinkedLocks& operator=(const LinkedLocks&) = delete;
};

// A temporary folder with data/ (where the program looks), real/ and hop/ in it.
class LinkedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"data", "real", "hop"}) ASSERT_TRUE(QDir(dir_.path()).mkdir(sub));
  }
  std::string Top() const { return dir_.path().toStdString(); }
  std::string At(const std::string& relative) const { return Top() + "/" + relative; }
  void Link(const std::string& target, const std::string& relative) const {
    ASSERT_EQ(::symlink(target.c_str(), At(relative).c_str()), 0) << relative;
  }
  // Every entry below the top folder with what it is: a link's text or a file's bytes.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const char* sub : {"data", "real", "hop"}) {
      const auto names =
          QDir(dir_.path() + "/" + sub)
              .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
      for (const QString& name : names) {
        const std::string relative = std::string(sub) + "/" + name.toStdString();
        struct stat st {};
        ::lstat(At(relative).c_str(), &st);
        tree[relative] =
            S_ISLNK(st.st_mode) ? "-> " + KeptLinkText(At(relative)) : FileBytes(At(relative));
      }
    }
    return tree;
  }

  QTemporaryDir dir_;
};

// A change through data/RECORDS.DAT, and what it makes of the file's records A1 B2 A3.
struct LinkedChange {
  const char* what;
  std::function<FileStatus(const std::string& path, const std::string& scratch)> run;
  std::string after;
};

std::vector<LinkedChange> LinkedChanges() {
  return {
      {"an erase of one student", KeptErase, kKeptAfterErase},
      {"an erase of all",
       [](const std::string& path, const std::string& scratch) {
         return testing_support::KeepSlots(
             path, kKeptLen, [](const vb::RecordSlot&) { return false; }, scratch);
       },
       ""},
      {"a roster change",
       [](const std::string& path, const std::string& scratch) {
         return testing_support::ChangeRecords(
             path, kKeptLen,
             [](std::vector<std::string>& records) {
               records[1] = KeptRec('N', 2);
               return true;
             },
             scratch);
       },
       KeptRec('A', 1) + KeptRec('N', 2) + KeptRec('A', 3)},
      {"an append",
       [](const std::string& path, const std::string&) {
         return vb::AppendRecord(path, KeptRec('C', 4));
       },
       kKeptBefore + KeptRec('C', 4)},
  };
}

TEST_F(LinkedFileTest, AChangeThroughALinkGoesWhereItPointsAndTheLinksStay) {
  struct Chain {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // target text, link
    std::string file;                                        // where the links lead
  };
  const Chain chains[] = {
      {"relative link", {{"../real/records.dat", "data/RECORDS.DAT"}}, "real/records.dat"},
      {"absolute link", {{At("real/records.dat"), "data/RECORDS.DAT"}}, "real/records.dat"},
      // Each relative text is read from its own link's folder.
      {"chain of links",
       {{"../hop/step", "data/RECORDS.DAT"},
        {At("real/last"), "hop/step"},
        {"records.dat", "real/last"}},
       "real/records.dat"},
  };
  for (const bool refused : {false, true}) {
    for (const Chain& chain : chains) {
      for (const LinkedChange& change : LinkedChanges()) {
        SCOPED_TRACE(std::string(chain.what) + ", " + change.what +
                     (refused ? ", locks refused" : ""));
        for (const auto& entry : Tree()) ::unlink(At(entry.first).c_str());
        for (const auto& [target, link] : chain.links) Link(target, link);
        WriteFileBytes(At(chain.file), kKeptBefore);
        auto expected = Tree();
        expected[chain.file] = change.after;

        const LinkedLocks locks(refused);
        EXPECT_EQ(change.run(At("data/RECORDS.DAT"), At("data/RECORDS.TMP")), FileStatus::Ok)
            << LastFileProblemWords();
        EXPECT_EQ(Tree(), expected) << "the links stay, the file they lead to changes, no more";
      }
    }
  }
}

// A backup made with `ln` is another name of the old file: a change replaces the data file's name
// with a new file and writes nothing into the old one.
TEST_F(LinkedFileTest, AHardLinkKeepsTheOldBytes) {
  for (const bool refused : {false, true}) {
    for (const LinkedChange& change : LinkedChanges()) {
      if (change.what == std::string("an append")) continue;  // appends go into the file itself
      SCOPED_TRACE(std::string(change.what) + (refused ? ", locks refused" : ""));
      for (const auto& entry : Tree()) ::unlink(At(entry.first).c_str());
      WriteFileBytes(At("data/RECORDS.DAT"), kKeptBefore);
      ASSERT_EQ(::link(At("data/RECORDS.DAT").c_str(), At("real/RECORDS.BAK").c_str()), 0);

      const LinkedLocks locks(refused);
      EXPECT_EQ(change.run(At("data/RECORDS.DAT"), At("data/RECORDS.TMP")), FileStatus::Ok);
      EXPECT_EQ(vb::AppendRecord(At("data/RECORDS.DAT"), KeptRec('D', 5)), FileStatus::Ok);
      EXPECT_EQ(FileBytes(At("data/RECORDS.DAT")), change.after + KeptRec('D', 5));
      EXPECT_EQ(FileBytes(At("real/RECORDS.BAK")), kKeptBefore);
    }
  }
}

// A link to nothing is followed as opening it to create would: the file is made where it points.
// Links that go round, or a target folder that is missing, fail with the system's reason and
// leave everything as it was.
TEST_F(LinkedFileTest, LinksToNothingAndLinksThatGoRound) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;
    const char* made;  // the file the change creates; nullptr when it fails
    std::string why;
  };
  const Case cases[] = {
      {"link to nothing", {{"../real/records.dat", "data/RECORDS.DAT"}}, "real/records.dat", ""},
      {"link into a missing folder",
       {{"../real/gone/records.dat", "data/RECORDS.DAT"}},
       nullptr,
       // Named where the link leads, where the system refused it.
       "no such file or directory: it is a link to " + At("data") + "/../real/gone/records.dat"},
      {"link to itself",
       {{"RECORDS.DAT", "data/RECORDS.DAT"}},
       nullptr,
       "too many levels of symbolic links"},
      {"two links to each other",
       {{"../hop/step", "data/RECORDS.DAT"}, {"../data/RECORDS.DAT", "hop/step"}},
       nullptr,
       "too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    for (const LinkedChange& change : LinkedChanges()) {
      if (change.what == std::string("a roster change")) continue;  // it needs records to change
      SCOPED_TRACE(std::string(c.what) + ", " + change.what);
      for (const auto& entry : Tree()) ::unlink(At(entry.first).c_str());
      for (const auto& [target, link] : c.links) Link(target, link);
      auto expected = Tree();

      const FileStatus st = change.run(At("data/RECORDS.DAT"), At("data/RECORDS.TMP"));
      if (c.made) {
        EXPECT_EQ(st, FileStatus::Ok) << LastFileProblemWords();
        // An append writes its record into the new file; an erase leaves it empty.
        expected[c.made] = change.what == std::string("an append") ? KeptRec('C', 4) : "";
      } else {
        EXPECT_EQ(st, FileStatus::CannotOpen);
        EXPECT_EQ(LastFileProblemWords(), c.why);
      }
      EXPECT_EQ(Tree(), expected);
    }
  }
}

// ---- mode, group and owner --------------------------------------------------------------------

// The erase of RECORDS.DAT in `folder`.
FileStatus OwnerErase(const std::string& folder) {
  return KeptErase(folder + "/RECORDS.DAT", folder + "/RECORDS.TMP");
}

class FileOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Data() const { return Folder() + "/RECORDS.DAT"; }
  QStringList Names() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir_;
};

TEST_F(FileOwnerTest, TheModeIsKept) {
  for (const mode_t mode : {0664, 0640, 0600, 0606}) {
    SCOPED_TRACE(mode);
    WriteFileBytes(Data(), kKeptBefore);
    ASSERT_EQ(::chmod(Data().c_str(), mode), 0);
    struct stat was {}, now {};
    ASSERT_EQ(::stat(Data().c_str(), &was), 0);
    EXPECT_EQ(OwnerErase(Folder()), FileStatus::Ok);
    ASSERT_EQ(::stat(Data().c_str(), &now), 0);
    EXPECT_EQ(FileBytes(Data()), kKeptAfterErase);
    EXPECT_EQ(now.st_mode & 07777, mode);
    EXPECT_EQ(now.st_gid, was.st_gid);
    EXPECT_EQ(now.st_uid, was.st_uid);
  }
}

// Who writes: the user, the group and the further groups it runs with, and whether it may give
// files away (the superuser of a container often may not).
struct OwnerWriter {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
  bool mayChown = true;
};

// Runs the erase of RECORDS.DAT in `folder` as a station that is `writer`: its exit code, 0 when
// the erase gave `status` and `why`, 90 when the station could not become the writer.
int OwnerEraseAs(const OwnerWriter& writer, const std::string& folder, FileStatus status,
                 const std::string& why) {
  std::string groups;
  for (const gid_t g : writer.groups) groups += (groups.empty() ? "" : ",") + std::to_string(g);
  std::vector<std::string> args = {"--as", std::to_string(writer.uid), std::to_string(writer.gid),
                                   groups.empty() ? "-" : groups};
  if (!writer.mayChown) args.push_back("--no-chown");
  args.insert(args.end(), {"--expect", status == FileStatus::Ok ? "ok" : "cannot-open",
                           "--expect-problem", why, "erase", folder + "/RECORDS.DAT",
                           std::to_string(kKeptLen), KeptRec('B', 2)});
  return testing_support::Station(args).ExitCode();
}

// A file of group G erased by users of other groups, run as those users in stations.
TEST_F(FileOwnerTest, TheGroupAndOwnerAreKeptOrTheChangeIsRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "making files of another group and running a writer as another user needs "
                    "the superuser";
  const gid_t shared = UnusedGroup(54321);
  const gid_t own = UnusedGroup(shared + 1);
  const uid_t writer = UnusedUser(54321);
  const uid_t stranger = UnusedUser(writer + 1);  // an owner this computer does not know
  const struct passwd* nobody = ::getpwnam("nobody");
  const std::string group = std::to_string(shared);

  struct Case {
    const char* what;
    uid_t fileOwner;
    mode_t mode;
    OwnerWriter by;
    bool changed;
    uid_t ownerAfter;
    gid_t groupAfter;
    std::string why;
  };
  std::vector<Case> cases = {
      {"a member of the file's group, whose own group is another", 0, 0664,
       {writer, own, {shared}}, true, writer, shared, ""},
      {"the same with the file closed to others", 0, 0660, {writer, own, {shared}}, true, writer,
       shared, ""},
      // It may belong to any group: it keeps only what others may do, which here is less.
      {"an owner this computer does not know", stranger, 0664, {writer, own, {shared}}, false,
       stranger, shared,
       "the changed file could not keep its owner, user number " + std::to_string(stranger) +
           ", who would then be refused it"},
      {"an owner this computer does not know, others may do as much", stranger, 0666,
       {writer, own, {shared}}, true, writer, shared, ""},
      {"not a member, but others may do as much as the group", 0, 0666, {writer, own, {}}, true,
       writer, own, ""},
      {"not a member, and the group may do more than others", 0, 0660, {0, 0, {}, false}, false, 0,
       shared,
       "the changed file could not keep its group, " + group +
           ", whose members would then be refused it"},
      // Giving the owner or group, and writing, clears the set-group-id bit: the mode comes last.
      {"the superuser keeps owner, group and every bit", stranger, 02774, {0, 0, {}}, true,
       stranger, shared, ""},
      {"a member keeps the set-group-id bit", 0, 02774, {writer, own, {shared}}, true, writer,
       shared, ""},
  };
  if (nobody != nullptr)
    cases.push_back({"an owner who would be left only what others may do", nobody->pw_uid, 0664,
                     {writer, own, {shared}}, false, nobody->pw_uid, shared,
                     "the changed file could not keep its owner, nobody, who would then be "
                     "refused it"});

  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(Data().c_str());
    WriteFileBytes(Data(), kKeptBefore);
    ASSERT_EQ(::chown(Data().c_str(), c.fileOwner, shared), 0);
    ASSERT_EQ(::chmod(Data().c_str(), c.mode), 0);

    const int code =
        OwnerEraseAs(c.by, Folder(), c.changed ? FileStatus::Ok : FileStatus::CannotOpen, c.why);
    if (code == 90) GTEST_SKIP() << "this system does not let a station become another user";
    EXPECT_EQ(code, 0);
    struct stat now {};
    ASSERT_EQ(::stat(Data().c_str(), &now), 0);
    EXPECT_EQ(FileBytes(Data()), c.changed ? kKeptAfterErase : kKeptBefore);
    EXPECT_EQ(now.st_uid, c.ownerAfter);
    EXPECT_EQ(now.st_gid, c.groupAfter);
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(Names(), QStringList{"RECORDS.DAT"}) << "no scratch file is left";
  }
}

}  // namespace
