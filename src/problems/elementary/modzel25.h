#pragma once

// MODZEL25, problem type 1 "Concepts and Definitions": an odd-one-out question over the
// definitions table. Five entries are drawn; boxes A-D show the TERMs of the first four, and the
// DEFINITIONs of all five but the one in box mCorrectIndex are listed under the question. The
// explanation pages through the whole table, four entries a page.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"
#include "problems/elementary/definitions_table.h"

class MODZEL25 : public ProblemCycle {
 public:
  MODZEL25();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string MapBoxCodes(const std::string& text) override;

  // The entries of the content package in use and the reading position at the first of them.
  void SelectEntryRange();
  bool DrewEntriesThatClash() const;
  bool TermFitsItsBox(int box);
  void WriteExplanationPage();

  DefinitionStrings mDefinitionsTable;
  int mEntryCount = 0;
  int mReadPosition = 1;  // the TERM string of the next entry to read
  std::array<int, 6> mEntry{};                // 1..5
  std::array<std::string, 6> mDefinitions{};  // 1..5
  std::array<int, 6> mListOrder{};            // 1..5
  int mPageFirst = 0;
  int mPageLast = 0;
};
