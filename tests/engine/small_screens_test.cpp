// The help, technical-support and About screens.
#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "engine/frmAbout.h"
#include "engine/frmHelp.h"
#include "engine/frmTechSupport.h"
#include "engine/settings.h"
#include "platform/controls.h"
#include "platform/screen.h"
#include "support/scripted_user.h"

using testing_support::ScriptedUser;

namespace {

// Delivers the deferred-delete events still queued, so that widgets already marked for deletion
// are destroyed now rather than at a later turn of the event loop; every test calls it after an
// Unload, so that the next Get works on a fresh form.
void FlushScreenDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Shows the form modally and closes it by its button; true when Show came back with it unloaded.
template <class Form>
bool ClosesByItsButton(const QString& button) {
  // The script must be armed before Show, because a modal Show runs its own loop and comes back
  // only once the form has closed.
  ScriptedUser user;
  user.ClickInModal(button);
  user.Start();
  Form::Get().Show(vb::vbModal);
  // Read before the flush, so it reports the state that Show left behind.
  const bool unloaded = !Form::Loaded();
  FlushScreenDeletes();
  // True only when the form is unloaded and every scripted step ran; a click that never found its
  // button leaves the script unfinished.
  return unloaded && user.Finished();
}

// Halves each size after truncating it to a whole number, using integer division on each operand;
// for example, screen 19200 and form 4815 give 9600 - 2407 = 7193.
double Centre(double screen, double form) {
  return static_cast<double>(static_cast<long long>(screen) / 2 - static_cast<long long>(form) / 2);
}

}  // namespace

TEST(HelpScreen, WelcomeLineNamesTitleInCapitalsAndSeriesInQuotes) {
  auto& help = frmHelp::Get();
  EXPECT_EQ(vb::CaptionOf(&help), "Program Overview");
  EXPECT_EQ(vb::CaptionOf(help.lblOverview[0]), "Welcome to LUMARETH in the \"Tamberlin Series\".");
  EXPECT_EQ(vb::ForeColorOf(help.lblOverview[0]), 0xFF0000);
  EXPECT_EQ(vb::CaptionOf(help.lblOverview[1]),
            "This program will help you build problem-solving skills through drill and practice "
            "exercises.  In addition, you will be able to strengthen your understanding of the basic "
            "concepts and principles of trigonometry.");
  EXPECT_EQ(vb::CaptionOf(help.lblMenu[0]),
            "When you select \"Practice Mode\" on the main menu, you will see the Practice Mode Menu.");
  // A tolerance of 15 twips is one pixel at 1440 twips per inch and 96 pixels per inch.
  EXPECT_NEAR(help.Left(), Centre(vb::ScreenWidthTwips(), help.Width()), 15);
  help.Unload();
  FlushScreenDeletes();
}

// Only elements 1 to 3 of lblTest are checked for their parent tab page.
TEST(HelpScreen, ThreeTabsEachWithItsOwnLabelsAndOpensOnTheFirst) {
  auto& help = frmHelp::Get();
  ASSERT_EQ(help.sstabHelp->count(), 3);
  EXPECT_EQ(help.sstabHelp->tabText(0), "Overview");
  EXPECT_EQ(help.sstabHelp->tabText(1), "Practice Mode");
  EXPECT_EQ(help.sstabHelp->tabText(2), "Test Mode");
  for (QLabel* l : help.lblOverview) EXPECT_EQ(l->parentWidget(), help.sstabHelp->widget(0));
  for (QLabel* l : help.lblMenu) EXPECT_EQ(l->parentWidget(), help.sstabHelp->widget(1));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(help.lblTest[i]->parentWidget(), help.sstabHelp->widget(2));
  // Leaving the form on the last tab shows that the tab chosen is not carried over when the form
  // is loaded again.
  help.sstabHelp->setCurrentIndex(2);
  help.Unload();
  FlushScreenDeletes();
  // Get after the flush builds the form anew, and the new form must open on tab 0.
  EXPECT_EQ(frmHelp::Get().sstabHelp->currentIndex(), 0);
  frmHelp::Get().Unload();
  FlushScreenDeletes();
}

TEST(HelpScreen, ClosesByItsButton) { EXPECT_TRUE(ClosesByItsButton<frmHelp>("Close")); }

TEST(TechSupportScreen, ShowsTheInstallationsContactData) {
  // The global is copied here and restored at the end, so that the contacts set here do not reach
  // later tests; they are set before Get, so the form it builds shows them.
  const InstallSettings saved = gInstallSettings;
  gInstallSettings.supportWeb = "support.example.org";
  gInstallSettings.supportPhone = "555-0100";
  auto& support = frmTechSupport::Get();
  EXPECT_EQ(vb::CaptionOf(&support), "Technical Support");
  EXPECT_EQ(vb::CaptionOf(support.Label1[0]),
            "If you are experiencing problems using your Corrastel software, please visit our web "
            "site for support hints and tips:");
  EXPECT_EQ(vb::CaptionOf(support.Label1[1]), "support.example.org");
  EXPECT_EQ(vb::CaptionOf(support.Label1[3]), "555-0100");
  // 2745 twips is the window's inside height when both contacts fit on their lines.
  EXPECT_EQ(support.ScaleHeight(), 2745) << "short contacts keep the window's own size";
  // Within the pixel the window can be placed on.
  EXPECT_NEAR(support.Left(), Centre(vb::ScreenWidthTwips(), support.Width()), 15);
  EXPECT_NEAR(support.Top(), Centre(vb::ScreenHeightTwips(), support.Height()), 15);
  support.Unload();
  FlushScreenDeletes();
  gInstallSettings = saved;
}

// Each text of the window is whole: every line fits its label, and no text runs into the next.
void ExpectEveryTextWhole(const frmTechSupport& support) {
  // heightForWidth gives the height the wrapped text needs at the label's width, so a shorter
  // label would clip its last line.
  for (QLabel* label : support.Label1)
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
  // The label wraps only at blanks itself: a line without one must fit as it stands.
  for (QLabel* contact : {support.Label1[1], support.Label1[3]})
    for (const QString& line : contact->text().split('\n'))
      EXPECT_LE(contact->fontMetrics().horizontalAdvance(line), contact->width()) << line.toStdString();
  // The + 1 lets each label start one unit above the end of the text before it without failing.
  for (int i = 1; i <= 3; ++i) {
    const QLabel* above = support.Label1[i - 1];
    EXPECT_GE(support.Label1[i]->y() + 1, above->y() + above->heightForWidth(above->width()))
        << "label " << i << " starts below the text above it";
  }
  // The OK button must begin below the last label and end inside the window; its bottom is in
  // pixels, so it is scaled to twips before it is compared with ScaleHeight.
  EXPECT_GE(support.cmdOK->y(), support.Label1[3]->y() + support.Label1[3]->height());
  EXPECT_LE((support.cmdOK->y() + support.cmdOK->height()) * vb::kTwipsPerPixel, support.ScaleHeight());
}

// Without contacts each line says so and where the installer sets it, instead of a blank.
TEST(TechSupportScreen, AContactNotSetSaysWhereTheInstallerSetsIt) {
  const InstallSettings saved = gInstallSettings;
  gInstallSettings.supportWeb.clear();
  gInstallSettings.supportPhone.clear();
  auto& support = frmTechSupport::Get();
  // Wrap breaks are replaced by blanks, so the sentence is compared whole, wherever its lines
  // happen to break.
  const auto words = [](const QLabel* l) { return l->text().replace('\n', ' ').toStdString(); };
  EXPECT_EQ(words(support.Label1[1]),
            "Not set. The installer sets the web address (WebAddress) in lumareth.ini.");
  EXPECT_EQ(words(support.Label1[3]),
            "Not set. The installer sets the telephone number (Telephone) in lumareth.ini.");
  ExpectEveryTextWhole(support);
  support.Unload();
  FlushScreenDeletes();
  gInstallSettings = saved;
}

// A web address longer than a line wraps at any character and is shown whole.
TEST(TechSupportScreen, ALongAddressWrapsWhole) {
  const InstallSettings saved = gInstallSettings;
  const std::string address =
      "https://support.example-school-district.org/technical-help/mathematics/lumareth/index.html";
  gInstallSettings.supportWeb = address;
  gInstallSettings.supportPhone = "555-0100";
  auto& support = frmTechSupport::Get();
  const QString shown = support.Label1[1]->text();
  EXPECT_GE(shown.count('\n'), 1) << "on more than one line";
  // Joining the lines with nothing between them must give back the exact address, which proves
  // that the wrapping only added line breaks and dropped no character.
  EXPECT_EQ(shown.split('\n').join("").toStdString(), address);
  EXPECT_EQ(vb::CaptionOf(support.Label1[3]), "555-0100");
  ExpectEveryTextWhole(support);
  EXPECT_GT(support.ScaleHeight(), 2745) << "the window grows by what the address needs";
  support.Unload();
  FlushScreenDeletes();
  gInstallSettings = saved;
}

// The & marks the button's keyboard mnemonic, so it is part of the caption that the script looks
// for.
TEST(TechSupportScreen, ClosesByItsButton) { EXPECT_TRUE(ClosesByItsButton<frmTechSupport>("&OK")); }

TEST(AboutBox, TitleInCaptionAndBlueLabelBetweenSeriesAndRelease) {
  auto& about = frmAbout::Get();
  EXPECT_EQ(vb::CaptionOf(&about), "About Zorvane Lumareth");
  EXPECT_EQ(vb::CaptionOf(about.Label1[0]), "Zorvane Software Series");
  EXPECT_EQ(vb::CaptionOf(about.Label1[2]), "Tamberlin Series");
  EXPECT_EQ(vb::CaptionOf(about.Label1[1]), "Lumareth");
  EXPECT_EQ(vb::ForeColorOf(about.Label1[1]), 0xFF0000);
  EXPECT_TRUE(about.Label1[1]->font().bold());
  EXPECT_EQ(vb::CaptionOf(about.Label1[5]), "Release 5.0");
  // The label indices do not follow the screen order: label 2 is at the top, then label 1, then
  // label 5.
  EXPECT_LT(vb::TopOf(about.Label1[2]), vb::TopOf(about.Label1[1]));
  EXPECT_LT(vb::TopOf(about.Label1[1]), vb::TopOf(about.Label1[5]));
  for (int i : {0, 1, 2, 5}) EXPECT_TRUE(about.Label1[i]->alignment() & Qt::AlignHCenter) << i;
  about.Unload();
  FlushScreenDeletes();
}

TEST(AboutBox, ClosesByItsButton) { EXPECT_TRUE(ClosesByItsButton<frmAbout>("&OK")); }
