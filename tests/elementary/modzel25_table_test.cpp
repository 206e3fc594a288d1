// The definitions table as data, and the printing of its DEFINITIONs with subscripts.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "engine/frmZel.h"
#include "platform/picturebox.h"
#include "problems/elementary/definitions_table.h"
#include "problems/elementary/modzel25_definition.h"

namespace {

// The table is filled once, on first use, through a static initialised by an immediately invoked
// lambda; every later call returns the same reference, so FillDefinitionsTable runs only once per
// test binary.
const DefinitionStrings& Table() {
  static const DefinitionStrings table = [] {
    DefinitionStrings t;
    FillDefinitionsTable(t);
    return t;
  }();
  return table;
}
// Each entry e takes three consecutive slots: its TERM at 3e-2, its DEFINITION at 3e-1 and an
// empty string at 3e. Entry 1 uses slots 1, 2 and 3, and entry 100 uses 298, 299 and 300.
const std::string& Term(int e) { return Table()[3 * e - 2]; }
const std::string& Definition(int e) { return Table()[3 * e - 1]; }

// The count is cast to int so that it compares directly with the int literals in the expectations.
int CountOf(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

// The entries whose DEFINITIONs the table states in full; the others are plain phrases.
const std::set<int> kMarkedUp = {24, 27, 28, 29, 40, 41, 42, 43, 46, 48, 52, 53, 54, 64, 65, 66,
                                 67, 68, 69, 70, 71, 72, 73, 74, 75, 81, 85, 93, 97, 98, 99};

}  // namespace

// High bytes are limited to a separate allowed set for TERMs and for DEFINITIONs, and carets in a
// DEFINITION must come in pairs, as in "sin^2^".
TEST(Modzel25Table, EveryEntryIsWellFormed) {
  const std::set<unsigned char> termCodes = {249, 255, 248};
  const std::set<unsigned char> definitionCodes = {129, 133, 248, 249, 250};
  size_t longestTerm = 0, longestDefinition = 0;
  for (int e = 1; e <= kDefinitionEntries; ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const std::string& term = Term(e);
    const std::string& def = Definition(e);
    EXPECT_FALSE(term.empty());
    EXPECT_FALSE(def.empty());
    EXPECT_EQ(Table()[3 * e], "");
    EXPECT_EQ(CountOf(term, '^'), 0);
    EXPECT_EQ(CountOf(term, kSubscriptMarker), 0);
    EXPECT_EQ(CountOf(def, '^') % 2, 0);
    for (const std::string* s : {&term, &def}) {
      for (const char bad : {'\\', '~', '\r', '\n', '{', '}'})
        EXPECT_EQ(s->find(bad), std::string::npos) << *s;
      for (const char c : *s) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes below 127 pass unchecked. The allowed set is chosen by comparing the pointer s
        // with &term.
        if (code < 127) continue;
        EXPECT_TRUE((s == &term ? termCodes : definitionCodes).count(code)) << int(code);
      }
    }
    // Markers come in pairs that each enclose a subscript.
    const int markers = CountOf(def, kSubscriptMarker);
    EXPECT_EQ(markers % 2, 0);
    // The increment finds this opening marker's partner and searches past it, so p visits only
    // opening markers. For "\xFAk\xFA+x\xFAn\xFA" p is 0, then 5, then npos.
    for (size_t p = def.find(kSubscriptMarker); p != std::string::npos;
         p = def.find(kSubscriptMarker, def.find(kSubscriptMarker, p + 1) + 1)) {
      const size_t close = def.find(kSubscriptMarker, p + 1);
      // ASSERT ends the test at an unpaired marker. Otherwise the increment would search from npos
      // + 1, which wraps to 0, and the loop would start over from the beginning.
      ASSERT_NE(close, std::string::npos);
      // There must be at least one character between the two markers.
      EXPECT_GT(close, p + 1) << "an empty subscript";
    }
    // Entries outside kMarkedUp must be plain phrases: only bytes below 127, no caret and no
    // closing full stop.
    if (!kMarkedUp.count(e)) {
      for (const char c : def) EXPECT_LT(static_cast<unsigned char>(c), 127) << def;
      EXPECT_EQ(CountOf(def, '^'), 0) << def;
      EXPECT_NE(def.back(), '.') << def;
    }
    longestTerm = std::max(longestTerm, term.size());
    longestDefinition = std::max(longestDefinition, def.size());
  }
  // The longest TERM is exactly 75 characters, and both entries 39 and 40 reach it.
  EXPECT_EQ(longestTerm, 75u);
  EXPECT_EQ(Term(39).size(), 75u);
  EXPECT_EQ(Term(40).size(), 75u);
  EXPECT_LE(longestDefinition, 72u);
}

TEST(Modzel25Table, EntriesSitInTheirTriples) {
  // Literals such as "log\xFA" "a\xFA" are split because a hex escape takes every hex digit that
  // follows it. Written together, "\xFAa" or "\xFA10" would become one escape instead of a marker
  // followed by text.
  const struct {
    int entry;
    std::string term, definition;
  } rows[] = {
      {1, "Angle", "the figure formed by two rays with a common vertex"},
      {9, "Acute angle", "an angle less than a right angle"},
      {24, "A fundamental trigonometric identity", "sin^2^(\x81) + cos^2^(\x81) = 1"},
      {27, "\xF9 radians", "180 degrees"},
      {41, "The amplitude of the function y\xFF=\xFF(a)sin(bx)", "a"},
      {52, "(a+bi) \xF8 (c+di)", "(ac-bd) + (ad+bc)i"},
      {69, "General logarithmic function", "log\xFA" "a\xFA" "x with x real and a > 0"},
      {72, "Common logarithmic function", "log\xFA" "10\xFA" "x with x real"},
      {75, "DeMoivre's theorem", "[r(cos\x81 +isin\x81)]^n^ = r^n^[cosn\x81 + isinn\x81]"},
      {81, "Number of combinations of r elements of a set S", "n!/[(n-r)!r!]"},
      {86, "n!/[(n-r)!r!]", "the binomial coefficient C(n,r), read n choose r"},
      {100, "Sum of an infinite geometric sequence s(k)",
       "s(1)/(1-r) where r = s(k)/s(k-1) and -1 < r < 1"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Term(r.entry), r.term) << r.entry;
    EXPECT_EQ(Definition(r.entry), r.definition) << r.entry;
  }
  // Slots 298 to 300 are entry 100's triple, so the last entry also keeps the layout.
  EXPECT_EQ(Table()[298], Term(100));
  EXPECT_EQ(Table()[299], Definition(100));
  EXPECT_EQ(Table()[300], "");
}

// Two entries clash when they share a DEFINITION or one's DEFINITION is the other's TERM. The
// only clashes are the pairs that are never drawn together.
TEST(Modzel25Table, DefinitionsAreDistinctButForThePairsKeptApart) {
  // Every ordered pair is visited, and each clash is stored as (smaller, larger) so that a pair
  // found from both sides counts once.
  std::set<std::pair<int, int>> clashes;
  for (int e = 1; e <= kDefinitionEntries; ++e) {
    for (int f = 1; f <= kDefinitionEntries; ++f) {
      if (e == f) continue;
      EXPECT_NE(Term(e), Term(f)) << e << " " << f;
      // For example, entry 81's DEFINITION "n!/[(n-r)!r!]" is entry 86's TERM, which records the
      // pair (81, 86).
      if (Definition(e) == Definition(f) || Definition(e) == Term(f))
        clashes.insert({std::min(e, f), std::max(e, f)});
      EXPECT_NE(Definition(e), Term(e)) << e;
    }
  }
  const std::set<std::pair<int, int>> keptApart(kEntriesSharingText.begin(),
                                                kEntriesSharingText.end());
  // The clashes must equal kEntriesSharingText exactly: both a new clash and a listed pair that no
  // longer clashes fail the test.
  EXPECT_EQ(clashes, keptApart);
}

// ---- printing a DEFINITION ----------------------------------------------------------------------

namespace {

// Records each printer call as a tagged string: "same:" for text before a subscript, "subN:" for a
// subscript printed at size N, and "close:" for the final piece. The lambdas capture calls by
// reference and live only for this call.
std::vector<std::string> PrintedPieces(const std::string& definition) {
  std::vector<std::string> calls;
  const DefinitionPrinters spy{
      [&](const std::string& s) { calls.push_back("same:" + s); },
      [&](const std::string& s, int size) { calls.push_back("sub" + std::to_string(size) + ":" + s); },
      [&](const std::string& s) { calls.push_back("close:" + s); },
  };
  PrintDefinition(definition, spy);
  return calls;
}

}  // namespace

// The definition splits at its markers. Text before a marker goes to the first printer, the text
// between a pair goes to the subscript printer at 14, and the remainder goes to the closing
// printer. A definition without markers is a single close call. A leading marker yields an empty
// "same:" piece, and a trailing one an empty "close:" piece.
TEST(Modzel25Definition, SubscriptsArePrintedBetweenTheirMarkersInSizeFourteen) {
  using V = std::vector<std::string>;
  EXPECT_EQ(PrintedPieces(Definition(69)),
            (V{"same:log", "sub14:a", "close:x with x real and a > 0"}));
  EXPECT_EQ(PrintedPieces(Definition(72)), (V{"same:log", "sub14:10", "close:x with x real"}));
  EXPECT_EQ(PrintedPieces(Definition(9)), (V{"close:an angle less than a right angle"}));
  EXPECT_EQ(PrintedPieces("\xFAk\xFA+x\xFAn\xFA"), (V{"same:", "sub14:k", "same:+x", "sub14:n", "close:"}));
}

// A marker without a partner ends the process with exit code 3, and its output must match the
// given message.
TEST(Modzel25DefinitionDeathTest, AnUnpairedMarkerStops) {
  EXPECT_EXIT(PrintedPieces("log\xFA" "a x"), ::testing::ExitedWithCode(3),
              "unpaired subscript marker");
}

// Each test registers the problem screen and loads the main form. Teardown unloads the form and
// delivers the pending deleteLater events, so the next test starts with no leftover widgets.
class Modzel25Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProblemScreen();
    frmZel::Get();
  }
  void TearDown() override {
    frmZel::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Four listed DEFINITIONs with their half-line gaps must end above the answer boxes (row 17.8):
// none may take more than two lines.
TEST_F(Modzel25Panel, EveryDefinitionTakesAtMostTwoLinesOfTheList) {
  // Every entry is printed from the same spot (row 6.5, column 1) after a bullet. The cursor may
  // drop at most two line heights and must end at the left margin.
  for (int e = 1; e <= kDefinitionEntries; ++e) {
    Locate(6.5, 1);
    const int top = gCursorY;
    PrintPlainSameLine("\xFD ");
    PrintDefinition(Definition(e), LessonDefinitionPrinters());
    EXPECT_LE(gCursorY - top, 2 * gLineHeight) << "entry " << e;
    EXPECT_EQ(gCursorX, gLeftMargin) << "entry " << e;
  }
}

TEST_F(Modzel25Panel, ATwoCharacterSubscriptIsLoweredCellByCellAndTheTextGoesOnAfterIt) {
  vb::PictureBox& panel = *Zel().pnlLesson;
  panel.Cls();
  Locate(6, 1);
  const int baseY = gCursorY;
  PrintDefinition(Definition(72), LessonDefinitionPrinters());
  std::vector<const vb::DrawOp*> texts;
  for (const vb::DrawOp& op : panel.DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) texts.push_back(&op);
  // find returns the first text draw with exactly this string, so a repeated string matches its
  // earliest draw.
  auto find = [&](const std::string& s) -> const vb::DrawOp* {
    for (const vb::DrawOp* op : texts)
      if (op->text == s) return op;
    return nullptr;
  };
  const vb::DrawOp* one = find("1");
  const vb::DrawOp* zero = find("0");
  const vb::DrawOp* rest = find("x with x real");
  ASSERT_TRUE(one && zero && rest);
  EXPECT_EQ(one->fontSize, 14);
  EXPECT_EQ(zero->fontSize, 14);
  EXPECT_GT(one->px.top(), baseY + 10);  // lowered
  EXPECT_EQ(zero->px.top(), one->px.top());
  EXPECT_EQ(zero->x1 - one->x1, 16);  // a cell each
  // "log" takes three 16-pixel cells and "10" takes two, so the rest starts 80 pixels right of the
  // margin.
  EXPECT_EQ(rest->x1, gLeftMargin + 16 * 5);  // "log", two cells of subscript, then the rest
  EXPECT_LT(rest->px.top(), one->px.top());
}
