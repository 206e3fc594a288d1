// The program at another screen DPI. lumareth-screens starts in a process of its own as the
// program does and shows its main windows: at 120 or 144 dpi it reports that DPI (so the main menu
// warns about it) while every window keeps the layout it has at 96 dpi, all of it on a 1024 x 768
// screen and no text cut. Once on the offscreen platform with QT_FONT_DPI, once on an X server of
// its own (Xvfb, skipped where it is not installed) with the resource Xft.dpi as desktops set it.
// LUMARETH_TEST_XVFB_DISPLAY=N makes that server :N; by default it takes a free number.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x_resources_setter.h"

namespace {

struct Screens {
  bool ran = false;
  std::string error;
  int dpi = 0, logicalDpi = 0, windowDpi = 0;
  double pixelRatio = 0;
  QRect screen;
  std::vector<std::pair<std::string, QRect>> windows;
  std::vector<std::string> clipped;
};

// The environment of the program, without any scaling setting of the test's own.
QProcessEnvironment CleanEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                           "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
    env.remove(name);
  return env;
}

Screens RunScreens(const QProcessEnvironment& env) {
  Screens s;
  QProcess tool;
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(LUMARETH_SCREENS_TOOL), {});
  if (!tool.waitForFinished(20000) || tool.exitCode() != 0) {
    s.error = "the tool failed: " + tool.readAllStandardError().toStdString();
    return s;
  }
  const QJsonObject o = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
  if (o.isEmpty()) {
    s.error = "no JSON from the tool";
    return s;
  }
  s.ran = true;
  s.dpi = o["dpi"].toInt();
  s.logicalDpi = o["logicalDpi"].toInt();
  s.windowDpi = o["windowDpi"].toInt();
  s.pixelRatio = o["pixelRatio"].toDouble();
  const QJsonArray size = o["screen"].toArray();
  s.screen = QRect(0, 0, size[0].toInt(), size[1].toInt());
  for (const QJsonValue& w : o["windows"].toArray()) {
    const QJsonObject r = w.toObject();
    s.windows.emplace_back(r["name"].toString().toStdString(),
                           QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt()));
  }
  for (const QJsonValue& text : o["clipped"].toArray()) s.clipped.push_back(text.toString().toStdString());
  return s;
}

std::string Describe(const std::string& name, const QRect& r) {
  return name + " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// Each window's name, place and size.
std::vector<std::string> Places(const Screens& s) {
  std::vector<std::string> places;
  for (const auto& [name, place] : s.windows) places.push_back(Describe(name, place));
  return places;
}

// Laid out as at 96 dpi, every window whole on the screen, every text whole in its label.
void ExpectLaidOutAt96(const Screens& s) {
  EXPECT_EQ(s.logicalDpi, 96);
  EXPECT_EQ(s.windowDpi, 96) << "fonts are sized at 96 dpi too";
  EXPECT_EQ(s.pixelRatio, 1);
  EXPECT_EQ(s.screen.size(), QSize(1024, 768));
  EXPECT_GE(s.windows.size(), 12u);
  for (const auto& [name, place] : s.windows)
    EXPECT_TRUE(s.screen.contains(place)) << Describe(name, place);
  EXPECT_TRUE(s.clipped.empty()) << s.clipped.size() << " texts cut, the first: " << s.clipped.front();
}

TEST(ScreenDpi, OffscreenAtAnotherFontDpiTheWindowsKeepTheirLayoutAndTheDpiIsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,)"
             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  file.close();
  QProcessEnvironment env = CleanEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);

  const Screens at96 = RunScreens(env);
  ASSERT_TRUE(at96.ran) << at96.error;
  EXPECT_EQ(at96.dpi, 96);
  ExpectLaidOutAt96(at96);
  for (const char* dpi : {"120", "144"}) {
    SCOPED_TRACE(std::string("QT_FONT_DPI=") + dpi);
    env.insert("QT_FONT_DPI", dpi);
    const Screens s = RunScreens(env);
    ASSERT_TRUE(s.ran) << s.error;
    EXPECT_EQ(s.dpi, std::stoi(dpi));
    ExpectLaidOutAt96(s);
    EXPECT_EQ(Places(s), Places(at96)) << "the same places and sizes as at 96 dpi";
  }
}

// An X server of the test's own, on a free display unless LUMARETH_TEST_XVFB_DISPLAY names one.
class Xvfb {
 public:
  Xvfb() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) return;
    QStringList args;
    if (qEnvironmentVariableIsSet("LUMARETH_TEST_XVFB_DISPLAY"))
      args << ":" + qEnvironmentVariable("LUMARETH_TEST_XVFB_DISPLAY");
    // -displayfd: the server writes its display number once it accepts clients.
    args << "-displayfd" << "1" << "-screen" << "0" << "1024x768x24" << "-nolisten" << "tcp"
         << "-noreset";
    server_.start(program, args);
    if (!server_.waitForStarted(5000)) return;
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = ":" + number.toStdString();
  }
  ~Xvfb() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  bool Installed() const { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }
  const std::string& Display() const { return display_; }

 private:
  QProcess server_;
  std::string display_;
};

TEST(ScreenDpi, OnAnXServerAt120DpiTheWarningDpiIsReadAndEveryWindowStaysOnTheScreen) {
  Xvfb server;
  if (!server.Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  QProcessEnvironment env = CleanEnvironment();
  env.insert("DISPLAY", QString::fromStdString(server.Display()));
  env.insert("QT_QPA_PLATFORM", "xcb");

  ASSERT_TRUE(SetXResources(server.Display(), "Xft.antialias:\t1\nXft.dpi:\t120\n"));
  const Screens at120 = RunScreens(env);
  ASSERT_TRUE(at120.ran) << at120.error;
  EXPECT_EQ(at120.dpi, 120);
  ExpectLaidOutAt96(at120);

  ASSERT_TRUE(SetXResources(server.Display(), "Xft.dpi:\t96\n"));
  const Screens at96 = RunScreens(env);
  ASSERT_TRUE(at96.ran) << at96.error;
  EXPECT_EQ(at96.dpi, 96);
  EXPECT_EQ(Places(at96), Places(at120)) << "the same places and sizes at 96 and 120 dpi";
}

}  // namespace
