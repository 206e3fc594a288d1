/*
 * Builds the session results dialog: a title, five column headings, a fixed-font row list, and a
 * Return button that both Escape and Enter press. Each activation refills the list from
 * gSessionRecords, one line per record formatted by SessionResultLine. The button unloads the
 * dialog and then shows the main menu.
 */
#include "engine/frmSessionResults.h"

#include "engine/frmMainMenu.h"
#include "engine/results_lines.h"
#include "engine/session_list.h"
#include "engine/wrapped_caption.h"
#include "platform/controls.h"
#include "platform/cp1252.h"

using namespace vb;

namespace {
constexpr long kButtonFace = 0x8000000F;
constexpr long kWindowBackground = 0x80000005;
}  // namespace

frmSessionResults::frmSessionResults() {
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  SetClientSize(8610, 5085);
  SetBackColor(0x80FFFF);
  QWidget* c = Client();

  Label2 = MakeLabel(c, "Session Results", 2600, 120, 3135, 450);
  SetControlFont(Label2, "MS Sans Serif", 18);
  const struct {
    const char* caption;
    double left, top, width, height;
  } columns[] = {{"Problem Type #", 360, 650, 950, 450},
                 {"Problem Type Description", 1440, 870, 3400, 210},
                 {"Number Attempted", 5100, 645, 850, 450},
                 {"Number Correct", 6100, 645, 700, 450},
                 {"Percent Correct", 7000, 650, 750, 450}};
  for (int i = 0; i <= 4; ++i) {
    const auto& col = columns[i];
    Label1[i] = MakeLabel(c, col.caption, col.left, col.top, col.width, col.height);
    SetControlFont(Label1[i], "MS Sans Serif", 8.25);
    Label1[i]->setWordWrap(true);
  }

  lstSessionResults = new vb::RowList(c);
  Move(lstSessionResults, 360, 1200, 7815, 3300);
  // The list's bottom is 1200 + 3300 = 4500 and the button's top is 4560, so the room below is
  // (4560 - 4500) / 2 = 30 twips.
  lstSessionResults->SetRoomBelow((4560 - (1200 + 3300)) / 2.0);  // up to half way to the button
  SetControlFont(lstSessionResults, "Courier New", 12, true);

  cmdMainMenu = MakeButton(c, "", 3480, 4560, 1335, 495);
  SetControlFont(cmdMainMenu, "MS Sans Serif", 8.25, true);
  SetWrappedCaption(cmdMainMenu, " Return to Main Menu");
  // Labels, list and button keep the standard colours, not the form's.
  for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label1[0], Label1[1], Label1[2],
                                                    Label1[3], Label1[4], cmdMainMenu})
    vb::SetBackColor(w, kButtonFace);
  vb::SetBackColor(lstSessionResults, kWindowBackground);
  connect(cmdMainMenu, &QPushButton::clicked, this, [this] { cmdMainMenu_Click(); });
  SetEscapeButton(cmdMainMenu);
  // The one way on: Enter presses it from the list too.
  cmdMainMenu->setDefault(true);
}

void frmSessionResults::Form_Load() { CenterForm(*this); }

// The list is refilled on every activation, so records added since the last showing appear.
void frmSessionResults::Form_Activate() { ListSessionRecords(); }

void frmSessionResults::ListSessionRecords() {
  lstSessionResults->clear();
  // With no records, a single placeholder line is shown instead of an empty list.
  if (gSessionRecordCount == 0) {
    lstSessionResults->addItem(QStringLiteral("There are no records"));
    return;
  }
  // n counts from 1 but the record vector is indexed from 0, hence n - 1.
  for (int n = 1; n <= gSessionRecordCount; ++n)
    lstSessionResults->addItem(
        Cp1252ToQString(SessionResultLine(gSessionRecords[static_cast<size_t>(n - 1)])));
}

void frmSessionResults::cmdMainMenu_Click() {
  Unload();
  frmMainMenu::Get().Show();
}
