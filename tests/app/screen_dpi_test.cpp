// The program under every scale a desktop asks for. lumareth-screens starts in a process of its own
// as the program does and shows its main windows: at 120 dpi, with a desktop's scale factor of
// 1.25 or any other such request it reports the DPI that stands for (so the main menu warns about
// it) while every window keeps the layout it has at 96 dpi, all of it on a 1024 x 768 screen and no
// text cut, and a program it starts gets the variables as they were. Once on the offscreen
// platform, once on an X server of its own (Xvfb, skipped where it is not installed) with the
// resource Xft.dpi and the variables as desktops set them, and once on a screen large enough for
// the windows to be enlarged twice. LUMARETH_TEST_XVFB_DISPLAY=N makes the first server :N; by
// default each takes a free number.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/hang_guard.h"
#include "x_resources_setter.h"
#include "xvfb.h"

namespace {

// The variables by which a desktop asks Qt to scale.
const char* const kScalingVariables[] = {"QT_FONT_DPI",
                                         "QT_SCALE_FACTOR",
                                         "QT_SCREEN_SCALE_FACTORS",
                                         "QT_USE_PHYSICAL_DPI",
                                         "QT_ENABLE_HIGHDPI_SCALING",
                                         "QT_SCALE_FACTOR_ROUNDING_POLICY"};

// The ones the program changes while it starts and puts back.
const char* const kRestoredVariables[] = {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                          "QT_USE_PHYSICAL_DPI"};

struct Screens {
  bool ran = false;
  std::string error;
  int dpi = 0, logicalDpi = 0, windowDpi = 0;
  double pixelRatio = 0;
  QRect screen;
  std::vector<std::pair<std::string, QRect>> windows;
  std::vector<std::string> clipped;
  QJsonObject environment;
};

// A run of the tool: what the desktop asks for and the DPI that stands for.
struct Request {
  std::vector<std::pair<const char*, const char*>> variables;
  int dpi;
};

std::string DescribeRequest(const Request& r) {
  std::string text;
  for (const auto& [name, value] : r.variables) text += std::string(name) + "=" + value + " ";
  return text.empty() ? "no variable" : text;
}

// The environment of the program: the test's own without any scaling setting, then the request's.
QProcessEnvironment EnvironmentOf(const QProcessEnvironment& base, const Request& r) {
  QProcessEnvironment env = base;
  for (const char* name : kScalingVariables) env.remove(name);
  for (const auto& [name, value] : r.variables) env.insert(name, value);
  return env;
}

Screens Read(QProcess& tool) {
  Screens s;
  if (!tool.waitForFinished(testing_support::kHangGuardMs) ||
      tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    s.error = "the tool failed (" +
              (tool.state() != QProcess::NotRunning ? std::string("still running")
               : tool.exitStatus() == QProcess::CrashExit
                   ? "crashed: " + tool.errorString().toStdString()
                   : "exit code " + std::to_string(tool.exitCode())) +
              "): " + tool.readAllStandardError().toStdString();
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
  s.environment = o["environment"].toObject();
  return s;
}

// Runs the tool once for each request, all at once.
std::vector<Screens> RunScreens(const QProcessEnvironment& base, const std::vector<Request>& requests) {
  std::vector<std::unique_ptr<QProcess>> tools;
  for (const Request& r : requests) {
    tools.push_back(std::make_unique<QProcess>());
    tools.back()->setProcessEnvironment(EnvironmentOf(base, r));
    tools.back()->start(QStringLiteral(LUMARETH_SCREENS_TOOL), {});
  }
  std::vector<Screens> runs;
  for (const auto& tool : tools) runs.push_back(Read(*tool));
  return runs;
}

std::string DescribePlace(const std::string& name, const QRect& r) {
  return name + " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// Each window's name, place and size.
std::vector<std::string> Places(const Screens& s) {
  std::vector<std::string> places;
  for (const auto& [name, place] : s.windows) places.push_back(DescribePlace(name, place));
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
    EXPECT_TRUE(s.screen.contains(place)) << DescribePlace(name, place);
  EXPECT_TRUE(s.clipped.empty()) << s.clipped.size() << " texts cut, the first: " << s.clipped.front();
}

// A program started from this one gets the variables as the request set them.
void ExpectEnvironmentPutBack(const Screens& s, const Request& r) {
  for (const char* name : kRestoredVariables) {
    QJsonValue given(QJsonValue::Null);
    for (const auto& [set, value] : r.variables)
      if (std::string(set) == name) given = QString(value);
    EXPECT_EQ(s.environment[name], given) << name;
  }
}

// Each request read as its DPI, laid out as at 96 dpi in the places `at96` has.
void ExpectEachAt96(const QProcessEnvironment& base, const std::vector<Request>& requests,
                    const std::vector<std::string>& at96) {
  const std::vector<Screens> runs = RunScreens(base, requests);
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(DescribeRequest(requests[i]));
    const Screens& s = runs[i];
    ASSERT_TRUE(s.ran) << s.error;
    EXPECT_EQ(s.dpi, requests[i].dpi);
    ExpectLaidOutAt96(s);
    EXPECT_EQ(Places(s), at96) << "the same places and sizes as at 96 dpi";
    ExpectEnvironmentPutBack(s, requests[i]);
  }
}

TEST(ScreenDpi, OffscreenAtAnotherDpiOrScaleTheWindowsKeepTheirLayoutAndTheDpiIsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,)"
             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  file.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);

  const Screens at96 = RunScreens(env, {{{}, 96}}).front();
  ASSERT_TRUE(at96.ran) << at96.error;
  EXPECT_EQ(at96.dpi, 96);
  ExpectLaidOutAt96(at96);
  ExpectEachAt96(env,
                 {{{{"QT_FONT_DPI", "120"}}, 120},
                  {{{"QT_FONT_DPI", "144"}}, 144},
                  {{{"QT_SCREEN_SCALE_FACTORS", "1.25"}}, 120},
                  {{{"QT_SCALE_FACTOR", "1.25"}}, 120},
                  {{{"QT_SCALE_FACTOR", "1.25"}, {"QT_FONT_DPI", "120"}}, 150}},
                 Places(at96));
}

TEST(ScreenDpi, OnAnXServerEveryScaleTheDesktopAsksForIsReadAndEveryWindowStaysOnTheScreen) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  Xvfb server("1024x768", qEnvironmentVariable("LUMARETH_TEST_XVFB_DISPLAY"));
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // A monitor named as a laptop's, with glass of 193 pixels per inch.
  ASSERT_TRUE(SetMonitor(server.Display(), "DP-1", 135, 101));
  const QProcessEnvironment env = server.Environment();

  ASSERT_TRUE(SetXResources(server.Display(), "Xft.dpi:\t96\n"));
  const Screens at96 = RunScreens(env, {{{}, 96}}).front();
  ASSERT_TRUE(at96.ran) << at96.error;
  EXPECT_EQ(at96.dpi, 96);
  ExpectLaidOutAt96(at96);
  ExpectEachAt96(env,
                 {{{{"QT_SCREEN_SCALE_FACTORS", "1.25"}}, 120},
                  {{{"QT_SCREEN_SCALE_FACTORS", "HDMI-1=1;DP-1=1.25"}}, 120},
                  {{{"QT_SCREEN_SCALE_FACTORS", "DP-1=1;HDMI-1=1.25"}}, 96},
                  {{{"QT_SCALE_FACTOR", "1.25"}}, 120},
                  {{{"QT_SCALE_FACTOR", "1.25"}, {"QT_SCREEN_SCALE_FACTORS", "1.25"}}, 150},
                  {{{"QT_SCALE_FACTOR", "1.25"}, {"QT_FONT_DPI", "120"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}},
                   150},
                  {{{"QT_SCALE_FACTOR", "0"}, {"QT_SCREEN_SCALE_FACTORS", "0;big"}}, 96},
                  {{{"QT_USE_PHYSICAL_DPI", "1"}}, 193},
                  {{{"QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"}, {"QT_FONT_DPI", "120"}}, 120}},
                 Places(at96));

  ASSERT_TRUE(SetXResources(server.Display(), "Xft.antialias:\t1\nXft.dpi:\t120\n"));
  ExpectEachAt96(env, {{{}, 120}}, Places(at96));

  ASSERT_TRUE(SetXResources(server.Display(), "Xft.dpi:\t124.8\n"));
  ExpectEachAt96(env,
                 {{{}, 125},
                  {{{"QT_SCREEN_SCALE_FACTORS", "1.25"}}, 120},
                  {{{"QT_SCALE_FACTOR", "1.25"}}, 156}},
                 Places(at96));
}

// On a screen that holds the 96-dpi layout twice over, a scale of 2 enlarges every window twice,
// however it is asked for.
TEST(ScreenDpi, OnAScreenTwiceTheLayoutAScaleOfTwoEnlargesEveryWindowTwice) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
  Xvfb server("2048x1536");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(SetXResources(server.Display(), "Xft.dpi:\t96\n"));
  const std::vector<Request> requests = {
      {{}, 96},
      {{{"QT_SCREEN_SCALE_FACTORS", "2"}}, 192},
      {{{"QT_SCALE_FACTOR", "1.6"}, {"QT_FONT_DPI", "120"}}, 192},
      {{{"QT_FONT_DPI", "192"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}}, 192},
  };
  const std::vector<Screens> runs = RunScreens(server.Environment(), requests);
  const Screens& at96 = runs.front();
  ASSERT_TRUE(at96.ran) << at96.error;
  EXPECT_EQ(at96.pixelRatio, 1);
  for (size_t i = 1; i < requests.size(); ++i) {
    SCOPED_TRACE(DescribeRequest(requests[i]));
    const Screens& s = runs[i];
    ASSERT_TRUE(s.ran) << s.error;
    EXPECT_EQ(s.dpi, requests[i].dpi);
    EXPECT_EQ(s.pixelRatio, 2);
    EXPECT_EQ(s.windowDpi, 96) << "fonts grow with the windows, not beyond";
    EXPECT_EQ(s.screen.size(), QSize(2048, 1536));
    ASSERT_EQ(s.windows.size(), at96.windows.size());
    for (size_t w = 0; w < s.windows.size(); ++w) {
      const auto& [name, place] = s.windows[w];
      EXPECT_EQ(place.size(), at96.windows[w].second.size() * 2) << DescribePlace(name, place);
      EXPECT_TRUE(s.screen.contains(place)) << DescribePlace(name, place);
    }
    EXPECT_TRUE(s.clipped.empty()) << s.clipped.front();
    ExpectEnvironmentPutBack(s, requests[i]);
  }
}

}  // namespace
