// Problem type 1 over thousands of seeded problems, read back from what the screen showed: the
// list under the question is parsed from the panel, each box's TERM is looked up in the
// definitions table (read as data), and the odd one out is worked out from those alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/picturebox.h"
#include "problems/cycle/transcript.h"
#include "problems/elementary/definitions_table.h"
#include "support/quick_transcript.h"
#include "support/transcript.h"

using namespace testing_support;

namespace {

const std::string kQuestion =
    "Which of the answer choices (A,B,C,D) does not match any item in the following list?";
const std::string kBulletItem = "\u25A0 ";  // the bullet code and a blank, as the panel got it

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

// The table as the screen shows it: a TERM in a box (hard spaces as blanks), a DEFINITION in
// the list (without its subscript markers).
struct ShownTable {
  std::map<std::string, int> entryOfBoxTerm;
  std::vector<std::string> term, listedDefinition;  // 1..100

  ShownTable() : term(kDefinitionEntries + 1), listedDefinition(kDefinitionEntries + 1) {
    DefinitionStrings t;
    FillDefinitionsTable(t);
    for (int e = 1; e <= kDefinitionEntries; ++e) {
      term[e] = TranscriptText(t[3 * e - 2], kAnswerBoxes);
      std::string d = t[3 * e - 1];
      d.erase(std::remove(d.begin(), d.end(), kSubscriptMarker), d.end());
      listedDefinition[e] = TranscriptText(d, kLessonPanel);
      entryOfBoxTerm[ReplaceAll(term[e], "\u00A0", " ")] = e;
    }
  }
};

// The list under the question: the pieces printed after each bullet, joined.
std::vector<std::string> ListedItems(const std::vector<std::string>& panel) {
  std::vector<std::string> items;
  for (size_t i = 2; i < panel.size(); ++i) {
    if (panel[i] == kBulletItem)
      items.emplace_back();
    else if (!items.empty())
      items.back() += panel[i];
  }
  return items;
}

double WidthInBoxFont(const std::string& utf8) {
  static vb::PictureBox* box = [] {
    auto* b = new vb::PictureBox;
    b->SetScaleMode(vb::ScaleMode::Pixels);
    b->SetFont(vb::MakeFont("Times New Roman", 15, true));
    return b;
  }();
  return box->TextWidth(QString::fromStdString(utf8).toLatin1().toStdString());
}

}  // namespace

TEST(Modzel25Problems, TheMarkedBoxIsTheOnlyTermWhoseDefinitionIsMissing) {
  const ShownTable table;
  const std::vector<ProblemTranscript> problems = RunProblemsOnly(1, 2000, 2024);
  ASSERT_EQ(problems.size(), 2000u);
  ExpectSoundBoxes(problems);

  std::map<std::string, int> letters;
  std::set<int> entriesInBoxes;
  std::set<std::string> listed;
  for (const ProblemTranscript& p : problems) {
    SCOPED_TRACE("problem " + std::to_string(p.index));
    ASSERT_GE(p.panel.size(), 2u);
    EXPECT_EQ(p.panel[0], "PROBLEM TYPE 1");
    EXPECT_EQ(p.panel[1], kQuestion);
    const std::vector<std::string> items = ListedItems(p.panel);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), 4u) << "an item twice";
    ASSERT_EQ(p.boxes.size(), 4u);

    std::string oddOneOut;
    std::set<std::string> matchedItems;
    std::set<int> shownEntries;
    for (int b = 0; b < 4; ++b) {
      const auto found = table.entryOfBoxTerm.find(p.boxes[b]);
      ASSERT_NE(found, table.entryOfBoxTerm.end()) << "box " << char('A' + b) << ": " << p.boxes[b];
      const int entry = found->second;
      entriesInBoxes.insert(entry);
      shownEntries.insert(entry);
      EXPECT_EQ(p.boxes[b].find("\u03C0"), std::string::npos);
      EXPECT_LE(WidthInBoxFont(p.boxes[b]), 575) << p.boxes[b];
      // A listed item that spells a box's TERM would match that box as well.
      EXPECT_EQ(std::count(items.begin(), items.end(), table.term[entry]), 0) << p.boxes[b];
      if (std::count(items.begin(), items.end(), table.listedDefinition[entry]) == 1)
        matchedItems.insert(table.listedDefinition[entry]);
      else
        oddOneOut += static_cast<char>('A' + b);
    }
    EXPECT_EQ(oddOneOut, p.correct);
    EXPECT_EQ(matchedItems.size(), 3u);
    // Entries whose DEFINITION also fits the other's TERM never stand in one problem.
    for (const std::string& item : items)
      for (int e = 1; e <= kDefinitionEntries; ++e)
        if (table.listedDefinition[e] == item) shownEntries.insert(e);
    for (const auto& [first, second] : kEntriesOverlapping)
      EXPECT_FALSE(shownEntries.count(first) && shownEntries.count(second)) << first << " " << second;
    for (const std::string& item : items) {
      listed.insert(item);
      if (matchedItems.count(item)) continue;
      // The fifth entry's: a DEFINITION of the table whose TERM is in no box.
      bool known = false;
      for (int e = 1; e <= kDefinitionEntries; ++e)
        known = known || table.listedDefinition[e] == item;
      EXPECT_TRUE(known) << item;
    }
    ++letters[p.correct];
  }

  for (const char* letter : {"A", "B", "C", "D"}) {
    EXPECT_GT(letters[letter], 420) << letter;
    EXPECT_LT(letters[letter], 580) << letter;
  }
  // Every TERM that fits reaches a box; the pi TERMs and the two widest never do, but their
  // DEFINITIONs are listed.
  for (const int e : {27, 28, 29, 39, 40}) {
    EXPECT_EQ(entriesInBoxes.count(e), 0u) << e;
    EXPECT_EQ(listed.count(table.listedDefinition[e]), 1u) << e;
  }
  EXPECT_EQ(entriesInBoxes.size(), 95u);
}
