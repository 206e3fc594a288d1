#include "engine/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

#include "engine/program.h"
#include "platform/cp1252.h"

namespace {

// A password holds the capitals A-Z and the digits 0-9, and each of its characters is stored
// raised by the offset in one byte: "Z" (90) must stay at most 255.
constexpr int kMostScrambleOffset = 255 - 'Z';

// A value with commas comes back from an INI file as a list; put it together again.
QString Text(const QSettings& ini, const char* key) {
  const QVariant v = ini.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").trimmed();
  return v.toString().trimmed();
}

}  // namespace

InstallSettings ReadInstallSettings(const std::string& iniPath) {
  InstallSettings s;
  if (!QFileInfo::exists(QString::fromStdString(iniPath))) return s;
  QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);

  bool ok = false;
  const int mode = Text(ini, "Site/Mode").toInt(&ok);
  s.siteMode = (ok && mode >= 1 && mode <= 3) ? mode : 1;

  s.supportWeb = QStringToCp1252(Text(ini, "Support/WebAddress"));
  s.supportPhone = QStringToCp1252(Text(ini, "Support/Telephone"));

  if (ini.contains("Network/ScrambleOffset")) {
    const QString given = Text(ini, "Network/ScrambleOffset");
    const int offset = given.toInt(&ok);
    if (ok && offset >= 0 && offset <= kMostScrambleOffset) {
      s.scrambleOffset = offset;
    } else {
      std::fprintf(stderr,
                   "%s: %s: [Network] ScrambleOffset=%s is not a whole number from 0 to %d; the "
                   "program uses %d instead\n",
                   kProgramTitle.c_str(), iniPath.c_str(), given.toStdString().c_str(),
                   kMostScrambleOffset, s.scrambleOffset);
    }
  }
  return s;
}

std::string ProgramFolder() {
  if (!gProgramFolderForTesting.empty()) return gProgramFolderForTesting;
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir.toStdString();
}
