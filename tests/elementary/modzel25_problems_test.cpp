// Problem type 1 over thousands of seeded problems, read back from what the screen showed: the
// list under the question is parsed from the panel, each box's TERM is looked up in the
// definitions table (read as data), and the odd one out is worked out from those alone. No
// DEFINITION listed against an answer of the exponential or logarithmic family could be taken for
// it, judged from the texts of the TERMs and DEFINITIONs.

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

const std::string kQuestion25 =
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

// The exponential and logarithmic functions, judged from their texts: the bases a TERM names
// (general: any, increasing: above 1, decreasing: below 1, natural: e, common: 10) and the bases a
// DEFINITION allows, among the samples 1/2, 2, e and 10. A DEFINITION fits another TERM of its
// family when every base it allows is one that TERM names.
enum Base { kHalf = 1, kTwo = 2, kE = 4, kTen = 8, kAboveOne = kTwo | kE | kTen, kAnyBase = kHalf | kAboveOne };

struct FamilyMember {
  std::string family;  // "exponential" or "logarithmic"; empty for every other entry
  int termBases = 0, definitionBases = 0;
};

FamilyMember ReadFamilyMember(const std::string& term, const std::string& definition) {
  FamilyMember m;
  for (const char* family : {"exponential", "logarithmic"})
    if (term.find(std::string(family) + " function") != std::string::npos) m.family = family;
  if (m.family.empty()) return m;
  const auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
  m.termBases = has(term, "increasing") ? kAboveOne
                : has(term, "decreasing") ? kHalf
                : has(term, "General")    ? kAnyBase
                : has(term, "Natural")    ? kE
                                          : kTen;
  m.definitionBases = has(definition, "0 < a < 1") ? kHalf
                      : has(definition, "a > 1")   ? kAboveOne
                      : has(definition, "a > 0")   ? kAnyBase
                      : has(definition, "10")      ? kTen
                                                   : kE;
  return m;
}

// One's DEFINITION could be taken for the other's TERM, either way.
bool MistakableForEachOther(const FamilyMember& a, const FamilyMember& b) {
  const auto fits = [](int definitionBases, int termBases) { return (definitionBases & ~termBases) == 0; };
  return !a.family.empty() && a.family == b.family &&
         (fits(a.definitionBases, b.termBases) || fits(b.definitionBases, a.termBases));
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

  std::vector<FamilyMember> members(kDefinitionEntries + 1);
  for (int e = 1; e <= kDefinitionEntries; ++e)
    members[e] = ReadFamilyMember(table.term[e], table.listedDefinition[e]);
  int mistakablePairsListed = 0;

  std::map<std::string, int> letters;
  std::set<int> entriesInBoxes;
  std::set<std::string> listed;
  for (const ProblemTranscript& p : problems) {
    SCOPED_TRACE("problem " + std::to_string(p.index));
    ASSERT_GE(p.panel.size(), 2u);
    EXPECT_EQ(p.panel[0], "PROBLEM TYPE 1");
    EXPECT_EQ(p.panel[1], kQuestion25);
    const std::vector<std::string> items = ListedItems(p.panel);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), 4u) << "an item twice";
    ASSERT_EQ(p.boxes.size(), 4u);

    std::string oddOneOut;
    std::set<std::string> matchedItems;
    std::set<int> shownEntries, listedEntries;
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
        if (table.listedDefinition[e] == item) shownEntries.insert(e), listedEntries.insert(e);
    for (const auto& [first, second] : kEntriesOverlapping)
      EXPECT_FALSE(shownEntries.count(first) && shownEntries.count(second)) << first << " " << second;
    // No listed DEFINITION of the answer's family may be taken for the answer's TERM or the other
    // way round; listed beside one another, such entries are fine.
    const int answer = table.entryOfBoxTerm.at(p.boxes[p.correct[0] - 'A']);
    for (const int listedEntry : listedEntries) {
      EXPECT_FALSE(MistakableForEachOther(members[answer], members[listedEntry]))
          << "the answer " << table.term[answer] << " against the listed " << table.listedDefinition[listedEntry];
      for (const int other : listedEntries)
        mistakablePairsListed += other < listedEntry && MistakableForEachOther(members[other], members[listedEntry]);
    }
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
  EXPECT_GT(mistakablePairsListed, 0) << "entries of a family are kept apart beyond the answer";
}

// The pairs the module keeps from the answer are exactly those the texts make mistakable.
TEST(Modzel25Problems, TheFamilyPairsKeptFromTheAnswerAreTheMistakableOnes) {
  const ShownTable table;
  std::set<std::pair<int, int>> mistakable;
  for (int a = 1; a <= kDefinitionEntries; ++a)
    for (int b = a + 1; b <= kDefinitionEntries; ++b)
      if (MistakableForEachOther(ReadFamilyMember(table.term[a], table.listedDefinition[a]),
                                 ReadFamilyMember(table.term[b], table.listedDefinition[b])))
        mistakable.insert({a, b});
  const std::set<std::pair<int, int>> keptFromTheAnswer(kEntriesMistakenForEachOther.begin(),
                                                       kEntriesMistakenForEachOther.end());
  EXPECT_EQ(mistakable, keptFromTheAnswer);
}
