#pragma once

// DefinitionsTable: the 100 terms and definitions of "Concepts and Definitions" (problem type 1).
// Entry e fills the strings 3e - 2 (TERM), 3e - 1 (DEFINITION) and 3e (always empty) of a
// 300-string table indexed from 1. Texts are lesson-panel mark-up: "^" pairs and the symbol codes
// 129, 133, 248, 249 and 255. Code 250 is the table's own: a pair of them encloses a subscript
// of a DEFINITION and is never printed.

#include <array>
#include <string>
#include <utility>

inline constexpr int kDefinitionEntries = 100;
inline constexpr int kDefinitionTableSize = 3 * kDefinitionEntries;
inline constexpr char kSubscriptMarker = '\xFA';  // code 250

// Indexes 1..300; index 0 unused.
using DefinitionStrings = std::array<std::string, kDefinitionTableSize + 1>;

// Fills all 300 strings.
void FillDefinitionsTable(DefinitionStrings& table);

// Entries that must never be drawn into one problem: they share a DEFINITION, or one's
// DEFINITION is the other's TERM, so either could be the one whose definition is missing.
inline constexpr std::array<std::pair<int, int>, 3> kEntriesSharingText{{
    {41, 48},
    {54, 64},
    {81, 86},
}};

// Entries kept apart as well because one's DEFINITION also fits the other's TERM: any period
// against the fundamental one, and the partial sum of any sequence against those of the
// arithmetic and geometric ones.
inline constexpr std::array<std::pair<int, int>, 3> kEntriesOverlapping{{
    {30, 31},
    {91, 97},
    {91, 99},
}};

// Entries of the exponential (65-68) and logarithmic (69-73) families where a student could take
// one's DEFINITION for the other's TERM, because one names a kind of function of which the other
// is a case: the general function against every other of its family, and the increasing one
// against the natural and common ones (bases e and 10 are above 1). Neither is ever the answer
// while the other's DEFINITION is listed; drawn together otherwise, each can be matched with its
// own DEFINITION. Increasing against decreasing, natural against common, and an exponential
// against a logarithmic function are told apart by what the problem asks the student to know.
inline constexpr std::array<std::pair<int, int>, 10> kEntriesMistakenForEachOther{{
    {65, 66}, {65, 67}, {65, 68}, {66, 68},
    {69, 70}, {69, 71}, {69, 72}, {69, 73}, {70, 72}, {70, 73},
}};
