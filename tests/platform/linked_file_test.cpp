// A data file reached through symbolic links, or with a hard link beside it: every change goes to
// the file the name leads to, and the links stay as they were.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/recordfile.h"

namespace {

using namespace std::chrono_literals;
using vb::FileStatus;

constexpr int kLinkedLen = 25;

std::string LinkedRec(char tag, int n) {
  std::string r = tag + std::to_string(1000000 + n).substr(1);
  r.resize(kLinkedLen, '.');
  return r;
}

std::string LinkedRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void LinkedWrite(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string LinkText(const std::string& path) {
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
      const auto names = QDir(dir_.path() + "/" + sub).entryList(QDir::AllEntries | QDir::System |
                                                                 QDir::Hidden | QDir::NoDotAndDotDot);
      for (const QString& name : names) {
        const std::string relative = std::string(sub) + "/" + name.toStdString();
        struct stat st {};
        ::lstat(At(relative).c_str(), &st);
        tree[relative] = S_ISLNK(st.st_mode) ? "-> " + LinkText(At(relative)) : LinkedRead(At(relative));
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
  const auto kept = [](const std::vector<std::string>& records) {
    std::string joined;
    for (const auto& r : records) joined += r;
    return joined;
  };
  return {
      {"an erase of one student",
       [](const std::string& path, const std::string& scratch) {
         return vb::RewriteRecords(
             path, kLinkedLen, [](const vb::RecordSlot& s) { return s.bytes[0] != 'B'; }, scratch);
       },
       kept({LinkedRec('A', 1), LinkedRec('A', 3)})},
      {"an erase of all",
       [](const std::string& path, const std::string& scratch) {
         return vb::RewriteRecords(
             path, kLinkedLen, [](const vb::RecordSlot&) { return false; }, scratch);
       },
       ""},
      {"a roster change",
       [](const std::string& path, const std::string& scratch) {
         return vb::ModifyRecords(
             path, kLinkedLen,
             [](std::vector<std::string>& records) {
               records[1] = LinkedRec('N', 2);
               return true;
             },
             scratch);
       },
       kept({LinkedRec('A', 1), LinkedRec('N', 2), LinkedRec('A', 3)})},
      {"an append",
       [](const std::string& path, const std::string&) {
         return vb::AppendRecord(path, LinkedRec('C', 4));
       },
       kept({LinkedRec('A', 1), LinkedRec('B', 2), LinkedRec('A', 3), LinkedRec('C', 4)})},
  };
}

const std::string kLinkedBefore = LinkedRec('A', 1) + LinkedRec('B', 2) + LinkedRec('A', 3);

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
        LinkedWrite(At(chain.file), kLinkedBefore);
        auto expected = Tree();
        expected[chain.file] = change.after;

        const LinkedLocks locks(refused);
        EXPECT_EQ(change.run(At("data/RECORDS.DAT"), At("data/RECORDS.TMP")), FileStatus::Ok)
            << vb::LastFileProblem();
        EXPECT_EQ(Tree(), expected) << "the links stay, the file they lead to changes, no more";
      }
    }
  }
}

// A backup made with `ln` is another name of the old file: a change replaces the data file's name
// with a new file and writes nothing into the old one.
TEST_F(LinkedFileTest, AHardLinkKeepsTheOldBytes) {
  for (const LinkedChange& change : LinkedChanges()) {
    if (change.what == std::string("an append")) continue;  // appends go into the file itself
    SCOPED_TRACE(change.what);
    for (const auto& entry : Tree()) ::unlink(At(entry.first).c_str());
    LinkedWrite(At("data/RECORDS.DAT"), kLinkedBefore);
    ASSERT_EQ(::link(At("data/RECORDS.DAT").c_str(), At("real/RECORDS.BAK").c_str()), 0);

    EXPECT_EQ(change.run(At("data/RECORDS.DAT"), At("data/RECORDS.TMP")), FileStatus::Ok);
    EXPECT_EQ(vb::AppendRecord(At("data/RECORDS.DAT"), LinkedRec('D', 5)), FileStatus::Ok);
    EXPECT_EQ(LinkedRead(At("data/RECORDS.DAT")), change.after + LinkedRec('D', 5));
    EXPECT_EQ(LinkedRead(At("real/RECORDS.BAK")), kLinkedBefore);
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
    const char* why;
  };
  const Case cases[] = {
      {"link to nothing", {{"../real/records.dat", "data/RECORDS.DAT"}}, "real/records.dat", ""},
      {"link into a missing folder",
       {{"../real/gone/records.dat", "data/RECORDS.DAT"}},
       nullptr,
       "no such file or directory"},
      {"link to itself", {{"RECORDS.DAT", "data/RECORDS.DAT"}}, nullptr,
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
        EXPECT_EQ(st, FileStatus::Ok) << vb::LastFileProblem();
        // An append writes its record into the new file; an erase leaves it empty.
        expected[c.made] = change.what == std::string("an append") ? LinkedRec('C', 4) : "";
      } else {
        EXPECT_EQ(st, FileStatus::CannotOpen);
        EXPECT_EQ(vb::LastFileProblem(), c.why);
      }
      EXPECT_EQ(Tree(), expected);
    }
  }
}

}  // namespace
