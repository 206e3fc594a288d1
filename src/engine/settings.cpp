#include "engine/settings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/program.h"
#include "platform/cp1252.h"
#include "platform/data_files/file_io.h"

namespace {

// A password holds the capitals A-Z and the digits 0-9, and each of its characters is stored
// raised by the offset in one byte: "Z" (90) must stay at most 255.
constexpr int kMostScrambleOffset = 255 - 'Z';

// Every key the program reads, by section. Any other is named at start-up: a misspelt key or
// section would otherwise leave its setting at the default without a word.
struct KnownKey {
  const char* section;
  const char* key;
};
constexpr KnownKey kKnownKeys[] = {
    {"Site", "Mode"}, {"Support", "WebAddress"}, {"Support", "Telephone"},
    {"Network", "ScrambleOffset"}};

// One "key=value" line of the file, as spelt there; `section` is empty before the first one.
struct Entry {
  QString section, key, value;
  bool known = false;
};

// A key as the file spells it: "[Site] Mode"; a key before any section has no section to name.
std::string Shown(const Entry& e) {
  return (e.section.isNull() ? std::string() : "[" + e.section.toStdString() + "] ") +
         e.key.toStdString();
}

// The file's entries in file order. Sections and keys are taken as spelt (blanks around them
// aside); a value ends at a ";" outside double quotes (a comment) and loses the blanks and one pair
// of double quotes around it. Lines starting with ";" or "#" are comments.
std::vector<Entry> ReadEntries(const std::string& bytes) {
  std::vector<Entry> entries;
  QString section;  // null before the first section
  for (const QString& raw : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed();
      if (section.isNull()) section = QLatin1String("");
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    Entry e{section, line.left(equals).trimmed(), line.mid(equals + 1)};
    bool quoted = false;
    for (qsizetype i = 0; i < e.value.size(); ++i) {
      if (e.value[i] == '"') quoted = !quoted;
      if (e.value[i] == ';' && !quoted) {
        e.value.truncate(i);
        break;
      }
    }
    e.value = e.value.trimmed();
    if (e.value.size() >= 2 && e.value.startsWith('"') && e.value.endsWith('"'))
      e.value = e.value.mid(1, e.value.size() - 2);
    e.known = std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys), [&e](const KnownKey& k) {
      return !e.section.isNull() && e.section == QLatin1String(k.section) &&
             e.key == QLatin1String(k.key);
    });
    entries.push_back(e);
  }
  return entries;
}

void SayNotUsed(const std::string& iniPath, const Entry& e) {
  std::string known;
  for (std::size_t i = 0; i < std::size(kKnownKeys); ++i)
    known += std::string(i == 0 ? "" : i + 1 == std::size(kKnownKeys) ? " and " : ", ") + "[" +
             kKnownKeys[i].section + "] " + kKnownKeys[i].key;
  std::fprintf(stderr, "%s: %s: %s=%s is not a setting of the program and is left out (its "
                       "settings are %s)\n",
               kProgramTitle.c_str(), iniPath.c_str(), Shown(e).c_str(),
               e.value.toStdString().c_str(), known.c_str());
}

}  // namespace

InstallSettings ReadInstallSettings(const std::string& iniPath) {
  InstallSettings s;
  if (!QFileInfo::exists(QString::fromStdString(iniPath))) return s;
  // Looked at as the data files are before it is read: a named pipe would hold up the start for
  // ever, another account's link could point it anywhere.
  vb::FileStatus st = vb::FileStatus::Ok;
  const vb::io::Fd checked = vb::io::OpenDataFile(iniPath, O_RDONLY, st);
  off_t size = 0;
  if (st == vb::FileStatus::Ok) st = vb::io::CheckReadableSize(checked.get(), size);
  std::string bytes;
  if (st == vb::FileStatus::Ok && !vb::io::ReadBytes(checked.get(), bytes, size))
    st = vb::io::FailedReading(vb::FileStatus::IoError);
  if (st != vb::FileStatus::Ok) {
    std::fprintf(stderr, "%s: %s: the settings are not read, and each keeps its default: %s\n",
                 kProgramTitle.c_str(), iniPath.c_str(), vb::LastFileProblem().c_str());
    return s;
  }
  const std::vector<Entry> entries = ReadEntries(bytes);
  // In file order: every entry the program does not use is named where it stands.
  for (auto e = entries.begin(); e != entries.end(); ++e) {
    if (!e->known) {
      SayNotUsed(iniPath, *e);
      continue;
    }
    // A key given twice: the last one counts, as in other programs' settings files.
    if (std::any_of(e + 1, entries.end(), [&e](const Entry& later) {
          return later.known && later.section == e->section && later.key == e->key;
        })) {
      std::fprintf(stderr, "%s: %s: %s=%s is given again further down and is left out\n",
                   kProgramTitle.c_str(), iniPath.c_str(), Shown(*e).c_str(),
                   e->value.toStdString().c_str());
      continue;
    }
    bool ok = false;
    const int number = e->value.toInt(&ok);
    if (e->key == QLatin1String("Mode")) {
      if (ok && number >= 1 && number <= 3) {
        s.siteMode = number;
      } else {
        std::fprintf(stderr,
                     "%s: %s: [Site] Mode=%s is not 1, 2 or 3; the program uses %d instead\n",
                     kProgramTitle.c_str(), iniPath.c_str(), e->value.toStdString().c_str(),
                     s.siteMode);
      }
    } else if (e->key == QLatin1String("ScrambleOffset")) {
      if (ok && number >= 0 && number <= kMostScrambleOffset) {
        s.scrambleOffset = number;
      } else {
        std::fprintf(stderr,
                     "%s: %s: [Network] ScrambleOffset=%s is not a whole number from 0 to %d; "
                     "the program uses %d instead\n",
                     kProgramTitle.c_str(), iniPath.c_str(), e->value.toStdString().c_str(),
                     kMostScrambleOffset, s.scrambleOffset);
      }
    } else if (e->key == QLatin1String("WebAddress")) {
      s.supportWeb = QStringToCp1252(e->value);
    } else {
      s.supportPhone = QStringToCp1252(e->value);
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
