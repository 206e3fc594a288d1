/*
 * The window of student records: column headings over a fixed-width list of record lines, option
 * groups for the sort key and direction, and a Done button that takes both Enter and Esc.
 * ShowRecordLines hands the list a formatter for its rows. Choosing another sort stores it in
 * gSortBy or gSortDirection and has DisplayStudentRecords show the records again.
 */
#include "records/frmDisplay.h"

#include "platform/cp1252.h"
#include "platform/fonts.h"
#include "records/dialog_keys.h"
#include "records/record_lines.h"
#include "records/records_display.h"

using namespace vb;

namespace {

// Control codes from a damaged file would break a row into lines; show them as blanks.
std::string Shown(std::string line) {
  for (char& ch : line)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return line;
}

QLabel* Heading(QWidget* parent, const char* caption, double left, double top, double width,
                double height) {
  QLabel* label = MakeLabel(parent, caption, left, top, width, height);
  SetControlFont(label, "MS Sans Serif", 8.25, true);
  return label;
}

}  // namespace

frmDisplay::frmDisplay() {
  SetCaption("Student Records");
  SetClosable(false);
  SetClientSize(9090, 5115);
  QWidget* c = Client();
  c->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8.25));

  lblName = Heading(c, "Name", 240, 255, 1935, 255);
  lblDate = Heading(c, "Date", 2280, 255, 855, 255);
  lblTopic = Heading(c, "Problem Type", 3480, 250, 1455, 250);
  lblAttempted = Heading(c, "Probs Att.", 5600, 120, 650, 375);
  lblCorrect = Heading(c, "Probs Corr.", 6240, 120, 645, 375);
  lblPercent = Heading(c, "Pct. Corr.", 6950, 120, 645, 375);
  lblGrade = Heading(c, "Grd", 7550, 300, 375, 250);
  lblMinutes = Heading(c, "Mins.", 8050, 300, 450, 250);

  lstRecords = new LineList(c);
  Move(lstRecords, 120, 600, 8775, 3660);
  SetControlFont(lstRecords, "Courier New", 9.75, true);
  // Lines are not shortened with an ellipsis, so the fixed-width columns stay under their
  // headings.
  lstRecords->setTextElideMode(Qt::ElideNone);
  // Only trailing blanks of a line pass the right edge.
  lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  Frame2 = new QGroupBox(QStringLiteral("Sort By:"), c);
  Move(Frame2, 120, 4440, 3855, 615);
  const struct {
    const char* caption;
    double left, width;
  } sorts[] = {{"Name", 120, 800}, {"Percent", 960, 1020}, {"Date", 2040, 780}, {"Lesson", 2880, 900}};
  // Indices start at 1, so that each option's Index is the gSortBy value it sets; sorts[i - 1]
  // holds its caption and place.
  for (int i = 1; i <= 4; ++i) {
    optSort[i] = new OptionButton(Frame2);
    vb::SetCaption(optSort[i], sorts[i - 1].caption);
    Move(optSort[i], sorts[i - 1].left, 240, sorts[i - 1].width, 255);
    optSort[i]->Click = [this, i] { optSort_Click(i); };
  }

  Frame3 = new QGroupBox(QStringLiteral("Sort Direction:"), c);
  Move(Frame3, 4560, 4440, 2655, 615);
  const char* const directions[] = {"Increasing", "Decreasing"};
  // Index 1 is Increasing and 2 Decreasing, the values gSortDirection holds.
  for (int i = 1; i <= 2; ++i) {
    optSortDir[i] = new OptionButton(Frame3);
    vb::SetCaption(optSortDir[i], directions[i - 1]);
    Move(optSortDir[i], i == 1 ? 120 : 1320, 240, 1200, 255);
    optSortDir[i]->Click = [this, i] { optSortDir_Click(i); };
  }

  cmdOK = MakeButton(c, "Done", 7560, 4560, 735, 375);
  SetDefaultButton(cmdOK);
  // Esc clicks Done as well, since the window cannot be closed from its frame.
  SetCancelButton(this, cmdOK);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmDisplay::Form_Load() {
  CenterForm(*this);
  // The options show the sort in force, which outlives the window while the records manager is
  // open. Their clicks change nothing here, since each equals the setting.
  optSort[gSortBy >= 1 && gSortBy <= 4 ? static_cast<size_t>(gSortBy) : 1]->SetValue(true);
  optSortDir[gSortDirection == 2 ? 2 : 1]->SetValue(true);
}

void frmDisplay::ShowRecordLines(const KeptRecords& records) {
  // The list formats the lines it shows, from its own copy of the records.
  lstRecords->SetLines(static_cast<int>(records.size()), [records](int row) {
    return Shown(FormatRecordLine(records.Named(static_cast<size_t>(row))));
  });
}

std::vector<std::string> frmDisplay::RecordLines() const {
  std::vector<std::string> lines;
  // The shown text is read back as Windows-1252, so each line comes back as displayed, with its
  // control codes already blanked.
  for (int i = 0; i < lstRecords->count(); ++i) lines.push_back(QStringToCp1252(lstRecords->Text(i)));
  return lines;
}

void frmDisplay::cmdOK_Click() { Unload(); }

void frmDisplay::optSort_Click(int Index) {
  // A new choice is stored in the global setting before the redraw, so DisplayStudentRecords sorts
  // by it and a later opening of the window shows it.
  if (Index == gSortBy) return;
  gSortBy = Index;
  DisplayStudentRecords(-99);
}

void frmDisplay::optSortDir_Click(int Index) {
  if (Index == gSortDirection) return;
  gSortDirection = Index;
  DisplayStudentRecords(-99);
}
