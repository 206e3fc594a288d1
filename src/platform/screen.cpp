#include "platform/screen.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/x_resources.h"

namespace vb {

namespace {

constexpr int kLayoutDpi = 96;
constexpr int kLayoutScreenWidthPx = 1024;
constexpr int kLayoutScreenHeightPx = 768;
constexpr char kFontDpiVariable[] = "QT_FONT_DPI";

int gDpiSetting = 0;                       // 0: none read
std::optional<QByteArray> gFontDpiAsFound;  // QT_FONT_DPI as the program found it
bool gFontDpiReplaced = false;

const QScreen* Primary() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::primaryScreen();
}

// A whole number of at least 1 written in decimal digits with nothing around them, else 0.
int PositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(text);
}

bool PlatformIsX11() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return !qEnvironmentVariableIsEmpty("DISPLAY") && (platform.isEmpty() || platform.startsWith("xcb"));
}

}  // namespace

double ScreenWidthTwips() {
  const QScreen* s = Primary();
  return s ? s->geometry().width() * TwipsPerPixelX() : 0;
}

double ScreenHeightTwips() {
  const QScreen* s = Primary();
  return s ? s->geometry().height() * TwipsPerPixelY() : 0;
}

int XftDpi(const std::string& resources) {
  std::istringstream lines(resources);
  const std::string key = "Xft.dpi:";
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    const auto first = line.find_first_not_of(" \t", key.size());
    if (first == std::string::npos) return 0;
    const auto last = line.find_last_not_of(" \t\r");
    std::string value = line.substr(first, last - first + 1);
    // xrdb keeps what the user wrote; a setting like "120.0" means 120.
    if (const auto point = value.find('.'); point != std::string::npos &&
        value.find_first_not_of('0', point + 1) == std::string::npos)
      value.erase(point);
    return PositiveNumber(value);
  }
  return 0;
}

int DpiSetting(const std::string& fontDpiVariable, const std::string& resources) {
  if (const int dpi = PositiveNumber(fontDpiVariable); dpi > 0) return dpi;
  return XftDpi(resources);
}

int WholeScaleFactor(int dpi, int screenWidthPx, int screenHeightPx) {
  if (screenWidthPx <= 0 || screenHeightPx <= 0) return 1;
  const int factor = std::min({dpi / kLayoutDpi, screenWidthPx / kLayoutScreenWidthPx,
                               screenHeightPx / kLayoutScreenHeightPx});
  return std::max(factor, 1);
}

void PrepareScreenScaling() {
  if (qEnvironmentVariableIsSet(kFontDpiVariable)) gFontDpiAsFound = qgetenv(kFontDpiVariable);
  XServerFacts x;
  if (PlatformIsX11()) x = ReadXServerFacts();
  gDpiSetting = DpiSetting(gFontDpiAsFound.value_or(QByteArray()).toStdString(), x.resources);
  // Qt takes QT_FONT_DPI for the screen's DPI: 96 (or a whole multiple) lays everything out at 96.
  const int factor = WholeScaleFactor(gDpiSetting, x.widthPx, x.heightPx);
  qputenv(kFontDpiVariable, QByteArray::number(kLayoutDpi * factor));
  gFontDpiReplaced = true;
  // A platform that scales by a measure of its own (not the DPI) may do so by whole factors only.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

void RestoreScreenEnvironment() {
  if (!gFontDpiReplaced) return;
  if (gFontDpiAsFound)
    qputenv(kFontDpiVariable, *gFontDpiAsFound);
  else
    qunsetenv(kFontDpiVariable);
  gFontDpiReplaced = false;
}

int ScreenDpi() {
  const QScreen* s = Primary();
  if (s == nullptr) return -1;
  if (gDpiSetting > 0) return gDpiSetting;
  return static_cast<int>(std::lround(s->logicalDotsPerInchX() * s->devicePixelRatio()));
}

}  // namespace vb
