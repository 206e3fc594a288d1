#pragma once

// The results of a finished test: page 1 lists every problem with the student's and the correct
// answer and a summary; "Proceed" turns to page 2, the analysis by skill category, whose buttons
// close the window asking for the results again or for the main menu (gShowResultsAgain). The
// test driver loads it afresh for every showing.

#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>

#include "platform/form.h"
#include "platform/row_list.h"
#include "platform/picturebox.h"

inline constexpr int kSkillCategoryCount = 6;

class frmTestResults : public vb::FormOf<frmTestResults> {
  Q_OBJECT
 public:
  frmTestResults();

  // Page 1.
  QLabel* Label2;
  std::array<QLabel*, 6> Label1{};  // 0..5
  vb::RowList* List1;
  QLabel* Label5;
  vb::PictureBox* picSummary;
  QPushButton* cmdProceed;
  // Page 2.
  QLabel* Label3;
  std::array<QLabel*, 4> Label4{};  // 0..3
  vb::PictureBox* picSkillResults;
  QLabel* Label6;
  vb::PictureBox* picSkillSummary;
  QPushButton* cmdMainMenu;
  QPushButton* cmdShowAgain;

  // Page 1 from the answer log; sets gTestAttempted and gTestCorrect.
  void FillProblemPage();
  void cmdProceed_Click();
  void TallySkillCategories();
  void cmdShowAgain_Click();
  void cmdMainMenu_Click();

  // (c, 1): problems of the test counting toward category c; (c, 2): those answered correctly.
  int SkillStats(int c, int column) const { return mSkillStats[c][column]; }

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int mode) override;

 private:
  void CreateProblemPage(QWidget* c);
  void CreateAnalysisPage(QWidget* c);
  void ShowPage(int page);
  void FillSkillTables();
  void DrawSkillResults();
  void DrawSkillLegend();

  std::array<std::string, kSkillCategoryCount + 1> mSkillName;
  std::array<std::array<int, 4>, 28> mSkillCat{};  // [type 1..27][slot 1..3], 0 after the last
  std::array<std::array<int, 3>, kSkillCategoryCount + 1> mSkillStats{};
};
