#include "engine/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/program.h"
#include "platform/cp1252.h"
#include "platform/data_files/file_io.h"

namespace {

// A password holds the capitals A-Z and the digits 0-9, and each of its characters is stored
// raised by the offset in one byte: "Z" (90) must stay at most 255.
constexpr int kMostScrambleOffset = 255 - 'Z';

// Every key the program reads. Any other is named at start-up: a misspelt key or section would
// otherwise leave its setting at the default without a word.
constexpr const char* kKnownKeys[] = {"Site/Mode", "Support/WebAddress", "Support/Telephone",
                                      "Network/ScrambleOffset"};

// A key as the file spells it: "[Site] Mode". A key before any section has no section to name.
std::string Shown(const QString& key) {
  const qsizetype slash = key.indexOf('/');
  if (slash < 0) return key.toStdString();
  return "[" + key.left(slash).toStdString() + "] " + key.mid(slash + 1).toStdString();
}

bool Known(const QString& key) {
  return std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys),
                     [&key](const char* known) { return key == QLatin1String(known); });
}

void SayNotUsed(const std::string& iniPath, const QString& key, const QString& value) {
  std::string known;
  for (std::size_t i = 0; i < std::size(kKnownKeys); ++i)
    known += std::string(i == 0 ? "" : i + 1 == std::size(kKnownKeys) ? " and " : ", ") +
             Shown(QLatin1String(kKnownKeys[i]));
  std::fprintf(stderr, "%s: %s: %s=%s is not a setting of the program and is left out (its "
                       "settings are %s)\n",
               kProgramTitle.c_str(), iniPath.c_str(), Shown(key).c_str(),
               value.toStdString().c_str(), known.c_str());
}

// A value with commas comes back from an INI file as a list; put it together again.
QString Text(const QSettings& ini, const QString& key) {
  const QVariant v = ini.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").trimmed();
  return v.toString().trimmed();
}

}  // namespace

InstallSettings ReadInstallSettings(const std::string& iniPath) {
  InstallSettings s;
  if (!QFileInfo::exists(QString::fromStdString(iniPath))) return s;
  // Looked at as the data files are before the settings reader opens it: a named pipe would hold
  // up the start for ever, another account's link could point it anywhere.
  vb::FileStatus st = vb::FileStatus::Ok;
  const vb::io::Fd checked = vb::io::OpenDataFile(iniPath, O_RDONLY, st);
  off_t size = 0;
  if (st == vb::FileStatus::Ok) st = vb::io::CheckReadableSize(checked.get(), size);
  if (st != vb::FileStatus::Ok) {
    std::fprintf(stderr, "%s: %s: the settings are not read, and each keeps its default: %s\n",
                 kProgramTitle.c_str(), iniPath.c_str(), vb::LastFileProblem().c_str());
    return s;
  }
  QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);

  bool ok = false;
  if (ini.contains("Site/Mode")) {
    const QString given = Text(ini, "Site/Mode");
    const int mode = given.toInt(&ok);
    if (ok && mode >= 1 && mode <= 3) {
      s.siteMode = mode;
    } else {
      std::fprintf(stderr, "%s: %s: [Site] Mode=%s is not 1, 2 or 3; the program uses %d instead\n",
                   kProgramTitle.c_str(), iniPath.c_str(), given.toStdString().c_str(),
                   s.siteMode);
    }
  }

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

  for (const QString& key : ini.allKeys())
    if (!Known(key)) SayNotUsed(iniPath, key, Text(ini, key));
  return s;
}

std::string ProgramFolder() {
  if (!gProgramFolderForTesting.empty()) return gProgramFolderForTesting;
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir.toStdString();
}
