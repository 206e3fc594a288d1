// lumareth-screens
// Starts as the program does (reading the scale the desktop asks for before Qt scales by it),
// shows the program's main windows one after another and prints one JSON object: the DPI the
// program reads, the logical DPI and pixel ratio the windows are laid out with, the screen's size,
// each window's place and size, all in screen pixels, the texts of labels too small for them, and
// the scaling variables a program started from this one would get (null: not set). Run it on a
// display at another DPI (Xft.dpi or QT_FONT_DPI) or with a desktop's scale factors
// (QT_SCREEN_SCALE_FACTORS, QT_SCALE_FACTOR) to see whether every window stays on the screen.

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <string>

#include "display/routines.h"
#include "engine/contract.h"
#include "engine/frmAbout.h"
#include "engine/frmCorrect.h"
#include "engine/frmDPIAlert.h"
#include "engine/frmHelp.h"
#include "engine/frmMainMenu.h"
#include "engine/frmPracticeMenu.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTechSupport.h"
#include "engine/frmTestMnu2.h"
#include "engine/frmTestResults.h"
#include "engine/frmZel.h"
#include "engine/program.h"
#include "engine/site.h"
#include "platform/fonts.h"
#include "platform/numeric_locale.h"
#include "platform/screen.h"
#include "platform/wait.h"

namespace {

std::string Json(const char* name, const QRect& r) {
  return "{\"name\":\"" + std::string(name) + "\",\"x\":" + std::to_string(r.x()) +
         ",\"y\":" + std::to_string(r.y()) + ",\"width\":" + std::to_string(r.width()) +
         ",\"height\":" + std::to_string(r.height()) + "}";
}

QRect InScreenPixels(const QRect& r, double ratio) {
  return {static_cast<int>(std::lround(r.x() * ratio)), static_cast<int>(std::lround(r.y() * ratio)),
          static_cast<int>(std::lround(r.width() * ratio)),
          static_cast<int>(std::lround(r.height() * ratio))};
}

// The labels of the form whose text needs more room than they have, as JSON strings.
std::string ClippedLabels(const QWidget& form) {
  std::string clipped;
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&form) || label->text().isEmpty()) continue;
    const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                        : label->sizeHint().width() <= label->width();
    if (fits) continue;
    QString text = label->text().left(40);
    text.replace('"', '\'').replace('\n', ' ');
    clipped += (clipped.empty() ? "\"" : ",\"") + text.toStdString() + "\"";
  }
  return clipped;
}

// Shows the form without modality, notes where it is and which texts it cuts, and hides it again.
template <class Form>
std::string Measure(const char* name, double ratio, std::string& clipped) {
  Form& form = Form::Get();
  form.Show();
  vb::DoEvents();
  const std::string place = Json(name, InScreenPixels(form.frameGeometry(), ratio));
  if (const std::string cut = ClippedLabels(form); !cut.empty())
    clipped += (clipped.empty() ? "" : ",") + cut;
  form.Hide();
  vb::DoEvents();
  return place;
}

// The variables the program sets for Qt while it starts, as they are once it runs.
std::string ScalingEnvironment() {
  QJsonObject environment;
  for (const char* name :
       {"QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI"})
    environment[name] = qEnvironmentVariableIsSet(name) ? QJsonValue(qEnvironmentVariable(name))
                                                        : QJsonValue(QJsonValue::Null);
  return QJsonDocument(environment).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  vb::PrepareScreenScaling();
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  vb::RestoreScreenEnvironment();
  QApplication::setApplicationName(QString::fromStdString(kProgramTitle));
  QApplication::setQuitOnLastWindowClosed(false);
  vb::InstallFontSubstitutions();

  // No splash or login at start-up and no DPI warning over the main menu: each is measured alone.
  gSiteMode = 0;
  gDpiChecked = true;
  RegisterProblemScreen();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen->devicePixelRatio();

  frmMainMenu& menu = frmMainMenu::Get();
  menu.Show();
  vb::DoEvents();
  std::string windows = Json("frmMainMenu", InScreenPixels(menu.frameGeometry(), ratio));
  const int windowDpi = menu.logicalDpiX();
  menu.Hide();

  ClearTestAnswerLog();
  AppendTestAnswer("A", "A", "5");
  gTestProblemCount = 1;
  std::string clipped = ClippedLabels(menu);
  for (const std::string& place :
       {Measure<frmPracticeMenu>("frmPracticeMenu", ratio, clipped),
        Measure<frmTestMnu2>("frmTestMnu2", ratio, clipped), Measure<frmZel>("frmZel", ratio, clipped),
        Measure<frmCorrect>("frmCorrect", ratio, clipped),
        Measure<frmTestResults>("frmTestResults", ratio, clipped),
        Measure<frmSessionResults>("frmSessionResults", ratio, clipped),
        Measure<frmHelp>("frmHelp", ratio, clipped), Measure<frmTechSupport>("frmTechSupport", ratio, clipped),
        Measure<frmAbout>("frmAbout", ratio, clipped)})
    windows += "," + place;
  // The warning with the text of each version in turn.
  for (const std::string version : {"XP", "VISTA", "7"}) {
    gWindowsVersion = version;
    windows += "," + Measure<frmDPIAlert>("frmDPIAlert", ratio, clipped);
    frmDPIAlert::Get().Unload();
    vb::DoEvents();
  }

  const QRect s = InScreenPixels(screen->geometry(), ratio);
  std::printf("{\"dpi\":%d,\"logicalDpi\":%.0f,\"windowDpi\":%d,\"pixelRatio\":%g,"
              "\"screen\":[%d,%d],\"windows\":[%s],\"clipped\":[%s],\"environment\":%s}\n",
              GetScreenDpi(), screen->logicalDotsPerInchX(), windowDpi, ratio, s.width(), s.height(),
              windows.c_str(), clipped.c_str(), ScalingEnvironment().c_str());
  // Ends as the program does, with its forms still loaded: tearing the application down under
  // them crashed now and then on a busy machine, after the answer was written.
  vb::EndProgram(0);
}
