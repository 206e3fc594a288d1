#include "engine/frmTechSupport.h"

#include <QFontMetrics>

#include "engine/settings.h"
#include "engine/wrapped_caption.h"
#include "platform/cp1252.h"
#include "platform/controls.h"
#include "platform/screen.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

namespace {

// Said where the installation has no contact of that kind.
const std::string kWebNotSet =
    "Not set. The installer sets the web address (WebAddress) in lumareth.ini.";
const std::string kPhoneNotSet =
    "Not set. The installer sets the telephone number (Telephone) in lumareth.ini.";

// The label of one contact at `top` (+ `grown`, twips the labels above have grown): the contact in
// bold 13.5, else the note that it is not set. A contact too long for one line wraps, a web
// address at any character, so that it is shown whole; the label grows by what it needs and
// `grown` with it.
QLabel* MakeContactLabel(QWidget* parent, const std::string& contact, const std::string& notSet,
                         double top, double& grown) {
  constexpr double kHeight = 375;
  QLabel* label = MakeLabel(parent, "", 120, top + grown, 5295, kHeight);
  if (contact.empty())
    SetControlFont(label, "MS Sans Serif", 9.75);
  else
    SetControlFont(label, "MS Sans Serif", 13.5, true);
  const QString text = Cp1252ToQString(contact.empty() ? notSet : contact);
  label->setText(WrapLines(QFontMetrics(label->font()), text, label->width(), true).join('\n'));
  const double needed = label->heightForWidth(label->width()) * kTwipsPerPixel;
  if (needed > kHeight) {
    SetHeight(label, needed);
    grown += needed - kHeight;
  }
  return label;
}

}  // namespace

frmTechSupport::frmTechSupport() {
  SetCaption("Technical Support");
  SetClientSize(5490, 2745);
  QWidget* c = Client();

  Label1[0] = MakeLabel(c,
                        "If you are experiencing problems using your Corrastel software, please visit "
                        "our web site for support hints and tips:",
                        120, 120, 5175, 735);
  SetControlFont(Label1[0], "MS Sans Serif", 9.75);
  // The contacts are the installation's; a long one wraps and moves what follows down.
  double grown = 0;
  Label1[1] = MakeContactLabel(c, gInstallSettings.supportWeb, kWebNotSet, 840, grown);
  Label1[2] = MakeLabel(c, "Alternatively, you can also call our technical support telephone number:",
                        120, 1320 + grown, 5175, 495);
  SetControlFont(Label1[2], "MS Sans Serif", 9.75);
  Label1[3] = MakeContactLabel(c, gInstallSettings.supportPhone, kPhoneNotSet, 1800, grown);
  SetClientSize(5490, 2745 + grown);

  cmdOK = MakeButton(c, "&OK", 4320, 2280 + grown, 975, 375);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  SetEscapeButton(cmdOK);
}

void frmTechSupport::Form_Load() {
  // Centred by hand, as CenterForm would.
  const auto whole = [](double twips) { return static_cast<long long>(std::nearbyint(twips)); };
  SetLeft(static_cast<double>(whole(ScreenWidthTwips()) / 2 - whole(Width()) / 2));
  SetTop(static_cast<double>(whole(ScreenHeightTwips()) / 2 - whole(Height()) / 2));
}

void frmTechSupport::cmdOK_Click() {
  Unload();
  DoEvents();
}
