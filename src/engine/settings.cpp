#include "engine/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/data_file_words.h"
#include "engine/program.h"
#include "platform/cp1252.h"
#include "platform/data_files/data_folder.h"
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

// One line of the file that is not blank, a comment or a section, as spelt there: a "key=value"
// line, or (`line` set) one that is none of these; `section` is empty before the first section.
struct Entry {
  QString section, key, value;
  bool known = false;
  QString line;  // a line the program cannot read, as the file spells it
};

bool IsKnown(const QString& section, const QString& key) {
  return !section.isNull() &&
         std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys), [&](const KnownKey& k) {
           return section == QLatin1String(k.section) && key == QLatin1String(k.key);
         });
}

// A key as the file spells it: "[Site] Mode"; a key before any section has no section to name.
std::string Shown(const Entry& e) {
  return (e.section.isNull() ? std::string() : "[" + e.section.toStdString() + "] ") +
         e.key.toStdString();
}

bool IsComment(const QString& text) { return text.startsWith(';') || text.startsWith('#'); }

// "[Site]", "[Site] ; set by the school": the name between the brackets, or a null string for a
// line that is not a section.
QString SectionName(const QString& line) {
  if (!line.startsWith('[')) return {};
  for (qsizetype close = line.indexOf(']'); close >= 0; close = line.indexOf(']', close + 1)) {
    const QString after = line.mid(close + 1).trimmed();
    if (after.isEmpty() || IsComment(after)) {
      QString name = line.mid(1, close - 1).trimmed();
      if (name.isNull()) name = QLatin1String("");
      return name;
    }
  }
  return {};
}

// The file's entries in file order. Sections and keys are taken as spelt (blanks around them
// aside); a value ends at a ";" outside double quotes (a comment) and loses the blanks and one pair
// of double quotes around it. Lines starting with ";" or "#" are comments, and so is what follows
// a section's "]" after a ";" or "#".
std::vector<Entry> ReadEntries(const std::string& bytes) {
  std::vector<Entry> entries;
  QString section;  // null before the first section
  QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // the mark some editors begin UTF-8 with
  for (const QString& raw : text.split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || IsComment(line)) continue;
    if (const QString name = SectionName(line); !name.isNull()) {
      section = name;
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    // "Mode 3", "Mode: 3", a section without its "]": named, or its setting would keep its
    // default without a word.
    if (equals < 0 || line.startsWith('[')) {
      entries.push_back(Entry{section, {}, {}, false, line});
      continue;
    }
    Entry e{section, line.left(equals).trimmed(), line.mid(equals + 1), false, {}};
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
    e.known = IsKnown(e.section, e.key);
    entries.push_back(e);
  }
  return entries;
}

std::string NotASetting(const Entry& e) {
  std::string known;
  for (std::size_t i = 0; i < std::size(kKnownKeys); ++i)
    known += std::string(i == 0 ? "" : i + 1 == std::size(kKnownKeys) ? " and " : ", ") + "[" +
             kKnownKeys[i].section + "] " + kKnownKeys[i].key;
  return Shown(e) + "=" + e.value.toStdString() +
         " is not a setting of the program and is left out (its settings are " + known + ")";
}

std::string Format(const char* format, auto... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(std::size_t(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

}  // namespace

InstallSettings ReadInstallSettings(const std::string& iniPath) {
  InstallSettings s;
  if (!QFileInfo::exists(QString::fromStdString(iniPath))) {
    // Said, since a school that copied the program without it would otherwise keep no records
    // and never learn why.
    std::fprintf(stderr,
                 "%s: %s: there is no setting file, so every setting keeps its default (Mode=%d: "
                 "no student records are kept)\n",
                 kProgramTitle.c_str(), iniPath.c_str(), s.siteMode);
    return s;
  }
  // Looked at as the data files are before it is read: a named pipe would hold up the start for
  // ever, another account's link could point it anywhere.
  vb::FileOutcome st;
  const vb::io::Fd checked = vb::io::OpenDataFile(iniPath, O_RDONLY, st);
  off_t size = 0;
  if (st.status == vb::FileStatus::Ok) st = vb::io::CheckReadableSize(checked.get(), size);
  std::string bytes;
  if (st.status == vb::FileStatus::Ok && !vb::io::ReadBytes(checked.get(), bytes, size))
    st = vb::io::FailedReading(vb::FileStatus::IoError);
  if (st.status != vb::FileStatus::Ok) {
    std::fprintf(stderr, "%s: %s: the settings are not read, and each keeps its default: %s\n",
                 kProgramTitle.c_str(), iniPath.c_str(), FileProblemWords(st.problem).c_str());
    return s;
  }
  const std::vector<Entry> entries = ReadEntries(bytes);
  // One line for every entry the program does not use, in file order; a line it cannot read names
  // the value its setting has once the whole file is read.
  std::vector<std::string> said(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry* e = &entries[i];
    if (!e->line.isNull()) continue;
    if (!e->known) {
      said[i] = NotASetting(*e);
      continue;
    }
    // A key given twice: the last one counts, as in other programs' settings files.
    if (std::any_of(entries.begin() + std::ptrdiff_t(i) + 1, entries.end(),
                    [e](const Entry& later) {
                      return later.known && later.section == e->section && later.key == e->key;
                    })) {
      said[i] = Shown(*e) + "=" + e->value.toStdString() +
                " is given again further down and is left out";
      continue;
    }
    bool ok = false;
    const int number = e->value.toInt(&ok);
    if (e->key == QLatin1String("Mode")) {
      if (ok && number >= 1 && number <= 3)
        s.siteMode = number;
      else
        said[i] = Format("[Site] Mode=%s is not 1, 2 or 3; the program uses %d instead",
                         e->value.toStdString().c_str(), s.siteMode);
    } else if (e->key == QLatin1String("ScrambleOffset")) {
      if (ok && number >= 0 && number <= kMostScrambleOffset)
        s.scrambleOffset = number;
      else
        said[i] = Format(
            "[Network] ScrambleOffset=%s is not a whole number from 0 to %d; the program uses "
            "%d instead",
            e->value.toStdString().c_str(), kMostScrambleOffset, s.scrambleOffset);
    } else if (e->key == QLatin1String("WebAddress")) {
      s.supportWeb = QStringToCp1252(e->value);
    } else {
      s.supportPhone = QStringToCp1252(e->value);
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.line.isNull()) continue;
    said[i] = "the line \"" + e.line.toStdString() + "\"" +
              (e.section.isNull() ? std::string() : " in [" + e.section.toStdString() + "]") +
              " is not a section, a comment or key=value and is left out";
    // "Mode 3", "Mode: 3": the key it seems to set, and the value the program uses for it.
    const QString key = e.line.section(QRegularExpression(QStringLiteral("[\\s:]")), 0, 0);
    if (IsKnown(e.section, key)) {
      const std::string used =
          key == QLatin1String("Mode")             ? std::to_string(s.siteMode)
          : key == QLatin1String("ScrambleOffset") ? std::to_string(s.scrambleOffset)
          : key == QLatin1String("WebAddress")     ? Cp1252ToQString(s.supportWeb).toStdString()
                                                   : Cp1252ToQString(s.supportPhone).toStdString();
      said[i] += "; the program uses [" + e.section.toStdString() + "] " + key.toStdString() + "=" +
                 used + " instead";
    }
  }
  for (const std::string& line : said)
    if (!line.empty())
      std::fprintf(stderr, "%s: %s: %s\n", kProgramTitle.c_str(), iniPath.c_str(), line.c_str());
  return s;
}

std::string ProgramFolder() {
  if (!gProgramFolderForTesting.empty()) return gProgramFolderForTesting;
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir.toStdString();
}
