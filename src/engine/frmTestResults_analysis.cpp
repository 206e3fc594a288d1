// Page 2 of the test results: the analysis by skill category.

#include "engine/frmTestResults.h"

#include "engine/contract.h"
#include "engine/package_data.h"
#include "engine/results_lines.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

const std::array<std::string, kSkillCategoryCount + 1> kSkillNames = {
    "",
    "Elementary Trigonometry",
    "Advanced Trigonometry",
    "Algebraic Skills",
    "Vectors, Complex Nos., Exponents",
    "Miscellaneous Topics",
    "Reading Comprehension",
};

// The categories each problem type counts toward.
struct TypeCategories {
  // Entries after the listed types are zero-filled by the initializer, which ends the list.
  std::array<int, 10> types;  // 0 ends the list
  // A second value of 0 means the types count toward one category only.
  int first, second;
};
// For example, type 3 counts toward categories 1 and 3, and type 26 toward 5 only.
constexpr TypeCategories kCategoriesOfTypes[] = {
    {{1, 2, 4, 5, 6, 8}, 1, 0}, {{3, 7}, 1, 3},      {{9, 13, 14, 15}, 2, 3},
    {{10, 11}, 2, 0},           {{12}, 2, 6},        {{16, 19}, 4, 0},
    {{17}, 4, 6},               {{18, 20, 21}, 1, 4}, {{22, 23, 27}, 5, 6},
    {{24, 25, 26}, 5, 0},
};

// The legend names, for each category, exactly the types the table above counts toward it (type
// 26, number bases, counts only under "Miscellaneous Topics").
const char* const kLegend[] = {
    " Elementary Trigonometry...............................Prob. Types 1, 2,3,4,5,6,7,8,18,20,21",
    " Advanced Trigonometry.................................Prob. Types 9,10,11,12,13,14,15",
    " Algebraic Skills...............................................Prob. Types 3,7,9,13,14,15",
    " Vectors, Complex Nos., Exponents...............Prob. Types 16,17,18,19,20,21",
    " Miscellaneous Topics....................................Prob. Types 22,23,24,25,26,27",
    " Reading Comprehension...............................Prob. Types 12,17,22,23,27",
};

}  // namespace

// Only slots 1 and 2 are written, so slot 3 of every type stays 0 and ends the tally's slot loop.
// A type missing from the table keeps all zeros and counts toward no category.
void frmTestResults::FillSkillTables() {
  mSkillName = kSkillNames;
  for (auto& categories : mSkillCat) categories.fill(0);
  for (const TypeCategories& row : kCategoriesOfTypes) {
    for (int t : row.types) {
      if (t == 0) break;
      mSkillCat[t][1] = row.first;
      mSkillCat[t][2] = row.second;
    }
  }
}

// Every test problem is counted in each of its categories, so the category totals can sum to more
// than the test length. For example, types 3 and 24 answered correctly give 1/1 in categories 1, 3
// and 5.
void frmTestResults::TallySkillCategories() {
  for (auto& stats : mSkillStats) stats.fill(0);
  for (int k = 1; k <= gTestProblemCount; ++k) {
    const auto i = static_cast<size_t>(k);
    // The type is stored as text and read back with Val.
    const int t = CInt(Val(gTestProblemTypes[i]));
    if (t < 1 || t > kProblemTypeCount)
      StopProgram("No skill categories for problem type " + CStr(t) + ".");
    for (int slot = 1; slot <= 3; ++slot) {
      const int category = mSkillCat[t][slot];
      if (category == 0) break;
      ++mSkillStats[category][1];
      if (gTestStudentAnswers[i] == gTestCorrectAnswers[i]) ++mSkillStats[category][2];
    }
  }
}

void frmTestResults::cmdProceed_Click() {
  TallySkillCategories();
  // The page is shown before the focus moves, because a hidden button cannot take the focus.
  ShowPage(2);
  // The focus went with "Proceed"; the usual way on from here is back to the main menu.
  cmdMainMenu->setFocus(Qt::OtherFocusReason);
  DrawSkillResults();
  DrawSkillLegend();
}

void frmTestResults::DrawSkillResults() {
  PictureBox& box = *picSkillResults;
  box.Cls();
  const auto printAt = [&box](double x, double y, const std::string& text) {
    box.CurrentX = x;
    box.CurrentY = y;
    box.Print(text);
  };
  for (int c = 1; c <= kSkillCategoryCount; ++c) {
    // Rows are 325 apart from 40 down, so category 6 sits at 1665.
    const double y = (c - 1) * 325 + 40;
    const int m = mSkillStats[c][1];
    const int r = mSkillStats[c][2];
    printAt(95, y, Trim(mSkillName[c]));
    // A one-digit count is moved 25 to the right, so its digit lines up with the last digit of a
    // two-digit count.
    printAt(m < 10 ? 5025 : 5000, y, CStr(m));
    printAt(r < 10 ? 6750 : 6725, y, CStr(r));
    // A category with no problems shows dashes, since it has no percentage.
    if (m == 0) {
      printAt(7700, y, "----");
      continue;
    }
    const std::string percent = CStr(WholePercent(r, m));
    // The x position depends on the digit count, keeping the percentages right-aligned: "7" at
    // 7820, "75" at 7715, "100" at 7600.
    switch (percent.size()) {
      case 1: printAt(7820, y, percent); break;
      case 2: printAt(7715, y, percent); break;
      case 3: printAt(7600, y, percent); break;
      default: StopProgram("A percentage of " + percent + " cannot be shown.");
    }
  }
}

void frmTestResults::DrawSkillLegend() {
  PictureBox& box = *picSkillSummary;
  box.Cls();
  box.CurrentX = 0;
  box.CurrentY = 70;
  for (const char* line : kLegend) box.Print(line);
}
