#include "platform/screen.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/x_resources.h"

namespace vb {

namespace {

constexpr int kLayoutDpi = 96;
constexpr int kLayoutScreenWidthPx = 1024;
constexpr int kLayoutScreenHeightPx = 768;
constexpr double kMostDpi = 1e6;  // keeps an absurd factor a number

// The variables by which the desktop asks Qt to scale, in the order of gAsFound.
enum Variable { kFontDpi, kScreenScaleFactors, kScaleFactor, kUsePhysicalDpi, kVariableCount };
constexpr std::array<const char*, kVariableCount> kVariableNames = {
    "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI"};

std::array<std::optional<QByteArray>, kVariableCount> gAsFound;  // as the program found them
bool gEnvironmentReplaced = false;
double gScreenDpiAsked = 0;  // before QT_SCALE_FACTOR; 0: the platform's, read once Qt runs
double gScaleFactor = 1;     // QT_SCALE_FACTOR
int gWholeFactor = 1;        // what Qt scales the windows by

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

// A number as Qt reads a scale factor (blanks around it allowed), if it is one above 0.
std::optional<double> PositiveReal(const std::string& text) {
  bool ok = false;
  const double value = QByteArray::fromStdString(text).toDouble(&ok);
  if (!ok || !(value > 0)) return std::nullopt;
  return value;
}

// A factor Qt could scale by: 0, a negative or an infinite one would lose the windows.
double UsableFactor(const std::string& text) {
  const std::optional<double> factor = PositiveReal(text);
  return factor && std::isfinite(*factor) ? *factor : 0;
}

int ToDpi(double dpi) { return static_cast<int>(std::lround(std::min(dpi, kMostDpi))); }

// The factor QT_SCREEN_SCALE_FACTORS gives the screen the windows open on, 0 if none. Qt gives
// the n-th entry without a name to its n-th screen, the one used being the first, and an entry
// "name=factor" to the screen of that name; entries it cannot read do not count, the last wins.
double ScreenScaleFactor(const std::string& variable, const std::string& screenName) {
  double factor = 0;
  int counted = 0;
  std::istringstream entries(variable);
  for (std::string entry; std::getline(entries, entry, ';');) {
    const auto equals = entry.rfind('=');
    const std::string value = equals == std::string::npos ? entry : entry.substr(equals + 1);
    if (!PositiveReal(value)) continue;
    const bool forScreenUsed =
        equals == std::string::npos
            ? counted == 0
            : !screenName.empty() && entry.compare(0, equals, screenName) == 0;
    if (const double usable = UsableFactor(value); forScreenUsed && usable > 0) factor = usable;
    ++counted;
  }
  return factor;
}

// Qt reads the variable as a number (0x1 too) and uses the physical DPI when it is not 0.
bool UsesPhysicalDpi(const std::string& variable) {
  bool ok = false;
  const int value = QByteArray::fromStdString(variable).toInt(&ok, 0);
  return ok && value != 0;
}

// Pixels per inch of glass, the mean of both directions as Qt takes it; 0 for an unknown size.
int PhysicalDpi(int widthPx, int heightPx, int widthMm, int heightMm) {
  if (widthPx <= 0 || heightPx <= 0 || widthMm <= 0 || heightMm <= 0) return 0;
  return ToDpi((double(widthPx) / widthMm + double(heightPx) / heightMm) * 25.4 / 2);
}

// The DPI the screen used is asked to have before QT_SCALE_FACTOR; 0 when nothing names one.
double ScreenDpiAsked(const ScaleRequest& r) {
  if (const double factor = ScreenScaleFactor(r.screenScaleFactors, r.screenName); factor > 0)
    return kLayoutDpi * factor;
  if (UsesPhysicalDpi(r.usePhysicalDpi) && r.physicalDpi > 0) return r.physicalDpi;
  return DpiSetting(r.fontDpi, r.resources);
}

double ScaleFactor(const std::string& variable) {
  const double factor = UsableFactor(variable);
  return factor > 0 ? factor : 1;
}

std::string AsFound(Variable v) { return gAsFound[v].value_or(QByteArray()).toStdString(); }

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
    // xrdb keeps what the user wrote, and some desktops write a fraction ("124.8").
    const std::optional<double> dpi = PositiveReal(line.substr(key.size()));
    return dpi && std::isfinite(*dpi) ? ToDpi(*dpi) : 0;
  }
  return 0;
}

int DpiSetting(const std::string& fontDpiVariable, const std::string& resources) {
  if (const int dpi = PositiveNumber(fontDpiVariable); dpi > 0) return dpi;
  return XftDpi(resources);
}

int RequestedDpi(const ScaleRequest& request) {
  const double screenDpi = ScreenDpiAsked(request);
  return ToDpi((screenDpi > 0 ? screenDpi : kLayoutDpi) * ScaleFactor(request.scaleFactor));
}

int WholeScaleFactor(int dpi, int screenWidthPx, int screenHeightPx) {
  if (screenWidthPx <= 0 || screenHeightPx <= 0) return 1;
  const int factor = std::min({dpi / kLayoutDpi, screenWidthPx / kLayoutScreenWidthPx,
                               screenHeightPx / kLayoutScreenHeightPx});
  return std::max(factor, 1);
}

void PrepareScreenScaling() {
  for (int v = 0; v < kVariableCount; ++v)
    if (qEnvironmentVariableIsSet(kVariableNames[v])) gAsFound[v] = qgetenv(kVariableNames[v]);
  XServerFacts x;
  if (PlatformIsX11()) x = ReadXServerFacts();
  const ScaleRequest request{AsFound(kFontDpi),
                             x.resources,
                             AsFound(kScreenScaleFactors),
                             AsFound(kScaleFactor),
                             AsFound(kUsePhysicalDpi),
                             x.screenName,
                             PhysicalDpi(x.widthPx, x.heightPx, x.widthMm, x.heightMm)};
  gScreenDpiAsked = ScreenDpiAsked(request);
  gScaleFactor = ScaleFactor(request.scaleFactor);
  gWholeFactor = WholeScaleFactor(RequestedDpi(request), x.widthPx, x.heightPx);

  // Qt takes QT_FONT_DPI for the screen's DPI: at 96 neither the windows nor the fonts grow with
  // it. The whole factor goes into QT_SCALE_FACTOR, which Qt applies to both even with its
  // high-DPI scaling turned off (QT_ENABLE_HIGHDPI_SCALING=0).
  qputenv(kVariableNames[kFontDpi], QByteArray::number(kLayoutDpi));
  qunsetenv(kVariableNames[kScreenScaleFactors]);
  qunsetenv(kVariableNames[kUsePhysicalDpi]);
  if (gWholeFactor > 1)
    qputenv(kVariableNames[kScaleFactor], QByteArray::number(gWholeFactor));
  else
    qunsetenv(kVariableNames[kScaleFactor]);
  gEnvironmentReplaced = true;
  // A platform that scales by a measure of its own (not the DPI) may do so by whole factors only.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

void RestoreScreenEnvironment() {
  if (!gEnvironmentReplaced) return;
  for (int v = 0; v < kVariableCount; ++v) {
    if (gAsFound[v])
      qputenv(kVariableNames[v], *gAsFound[v]);
    else
      qunsetenv(kVariableNames[v]);
  }
  gEnvironmentReplaced = false;
}

int ScreenDpi() {
  const QScreen* s = Primary();
  if (s == nullptr) return -1;
  const double screenDpi = gScreenDpiAsked > 0
                               ? gScreenDpiAsked
                               : s->logicalDotsPerInchX() * s->devicePixelRatio() / gWholeFactor;
  return ToDpi(screenDpi * gScaleFactor);
}

}  // namespace vb
