#include "engine/frmTechSupport.h"

#include "engine/settings.h"
#include "platform/controls.h"
#include "platform/screen.h"
#include "platform/vb.h"
#include "platform/wait.h"

using namespace vb;

frmTechSupport::frmTechSupport() {
  SetCaption("Technical Support");
  SetClientSize(5490, 2745);
  QWidget* c = Client();

  Label1[0] = MakeLabel(c,
                        "If you are experiencing problems using your Corrastel software, please visit "
                        "our web site for support hints and tips:",
                        120, 120, 5175, 735);
  SetControlFont(Label1[0], "MS Sans Serif", 9.75);
  // The contact data is the installation's; nothing is shown where it has none.
  Label1[1] = MakeLabel(c, gInstallSettings.supportWeb, 120, 840, 5295, 375);
  SetControlFont(Label1[1], "MS Sans Serif", 13.5, true);
  Label1[2] = MakeLabel(c, "Alternatively, you can also call our technical support telephone number:",
                        120, 1320, 5175, 495);
  SetControlFont(Label1[2], "MS Sans Serif", 9.75);
  Label1[3] = MakeLabel(c, gInstallSettings.supportPhone, 120, 1800, 5295, 375);
  SetControlFont(Label1[3], "MS Sans Serif", 13.5, true);

  cmdOK = MakeButton(c, "&OK", 4320, 2280, 975, 375);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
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
