#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/line_list.h"
#include "records/kept_records.h"

// "Student Records": the table of session records that DisplayStudentRecords fills, re-sorted by
// its options. The records manager shows it modally; "Done" unloads it.
class frmDisplay : public vb::FormOf<frmDisplay> {
  Q_OBJECT
 public:
  frmDisplay();

  QLabel* lblName;
  QLabel* lblDate;
  QLabel* lblTopic;
  QLabel* lblAttempted;
  QLabel* lblCorrect;
  QLabel* lblPercent;
  QLabel* lblGrade;
  QLabel* lblMinutes;
  vb::LineList* lstRecords;
  QGroupBox* Frame2;
  std::array<vb::OptionButton*, 5> optSort{};  // 1 Name, 2 Percent, 3 Date, 4 Lesson
  QGroupBox* Frame3;
  std::array<vb::OptionButton*, 3> optSortDir{};  // 1 Increasing, 2 Decreasing
  QPushButton* cmdOK;

  // Replaces the list by the screen lines of these records, in their order.
  void ShowRecordLines(const KeptRecords& records);
  // The list's lines as program bytes.
  std::vector<std::string> RecordLines() const;

 protected:
  void Form_Load() override;

 private:
  void cmdOK_Click();
  void optSort_Click(int Index);
  void optSortDir_Click(int Index);
};
