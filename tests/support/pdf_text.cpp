/*
 * Extracts positioned text lines from a PDF using regular expressions over the raw bytes.
 * PdfPageLines follows the /Kids array to each page object. For each page, PageLines reads the
 * MediaBox height, decodes each font's ToUnicode CMap through ReadCMap, and walks the content
 * stream's operators. It tracks the cm and Tm scales, offsets and Td moves to place each line in
 * inches from the top left. PdfStreams finds stream bodies and inflates Flate data. PdfLineInside
 * tests a line's estimated extent against a rectangle.
 */
#include "support/pdf_text.h"

#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <map>

namespace testing_support {

namespace {

// The body of object `number` ("n 0 obj ... endobj"), empty when there is none.
QByteArray PdfObject(const QByteArray& pdf, int number) {
  // The leading whitespace or start-of-text stops object 1 from matching inside "11 0 obj".
  const QRegularExpression start(QStringLiteral("(?:^|\\s)%1 0 obj\\b").arg(number));
  // Latin-1 maps each byte to one char, so offsets in the QString equal byte offsets in pdf.
  const auto match = start.match(QString::fromLatin1(pdf));
  if (!match.hasMatch()) return {};
  const qsizetype end = pdf.indexOf("endobj", match.capturedEnd());
  // Without endobj, the rest of the file is taken.
  return pdf.mid(match.capturedEnd(), end < 0 ? -1 : end - match.capturedEnd());
}

// The number of the object `key` refers to ("/key n 0 R") in `body`, or -1.
int PdfReference(const QByteArray& body, const QString& key) {
  const QRegularExpression ref(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(key));
  const auto match = ref.match(QString::fromLatin1(body));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray UnpackStream(const QString& dictionary, QByteArray data) {
  // The end-of-line before endstream is not part of the data; "\r\n" loses both bytes.
  if (data.endsWith('\n')) data.chop(1);
  if (data.endsWith('\r')) data.chop(1);
  if (!dictionary.contains("FlateDecode")) return data;
  QByteArray sized(4, '\0');
  // qUncompress wants a 4-byte big-endian size ahead of the zlib data. The size given is a hint of
  // 50 times the input plus 4096, so a 100-byte stream announces 9096.
  qToBigEndian<quint32>(static_cast<quint32>(data.size() * 50 + 4096), sized.data());
  return qUncompress(sized + data);
}

// The stream of an object, unpacked.
QByteArray PdfObjectStream(const QByteArray& pdf, int number) {
  const std::vector<QByteArray> streams = PdfStreams(PdfObject(pdf, number));
  return streams.empty() ? QByteArray() : streams.front();
}

// A font's ToUnicode map: glyph code to text.
std::map<unsigned, QString> ReadCMap(const QByteArray& cmap) {
  std::map<unsigned, QString> map;
  const QString text = QString::fromLatin1(cmap);
  const auto hex = [](const QString& digits) { return digits.toUInt(nullptr, 16); };
  const auto chars = [&](const QString& digits) {
    QString s;
    // Destination strings are UTF-16 in groups of four hex digits. A trailing partial group is
    // dropped, and a surrogate pair comes through as two QChars.
    for (qsizetype i = 0; i + 4 <= digits.size(); i += 4)
      s += QChar(static_cast<char16_t>(hex(digits.mid(i, 4))));
    return s;
  };
  // The back-reference makes a bfchar block end at endbfchar and not at endbfrange.
  static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
  static const QRegularExpression range(
      QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
  static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
  for (auto s = section.globalMatch(text); s.hasNext();) {
    const auto block = s.next();
    if (block.captured(1) == "bfchar") {
      for (auto p = pair.globalMatch(block.captured(2)); p.hasNext();) {
        const auto m = p.next();
        map[hex(m.captured(1))] = chars(m.captured(2));
      }
      continue;
    }
    for (auto r = range.globalMatch(block.captured(2)); r.hasNext();) {
      const auto m = r.next();
      const unsigned lo = hex(m.captured(1)), hi = hex(m.captured(2));
      if (!m.captured(3).isEmpty()) {
        const QString first = chars(m.captured(3));
        // <0003> <0005> <start> maps codes 3, 4 and 5 to the start character and the two after it;
        // only the first code unit is advanced.
        for (unsigned code = lo; code <= hi; ++code)
          map[code] = QString(QChar(static_cast<char16_t>(first.at(0).unicode() + (code - lo))));
        continue;
      }
      unsigned code = lo;
      // The array form gives one string per code. Items past hi are ignored, and codes beyond the
      // last item stay unmapped.
      for (auto i = item.globalMatch(m.captured(4)); i.hasNext() && code <= hi; ++code)
        map[code] = chars(i.next().captured(1));
    }
  }
  return map;
}

struct Affine {
  // Only the scale and translation terms are kept; the b and c terms are taken as zero.
  double a = 1, d = 1, e = 0, f = 0;  // axis-aligned, as Qt writes them
};

std::vector<PdfTextLine> PageLines(const QByteArray& pdf, const QByteArray& page) {
  static const QRegularExpression mediaBox(
      QStringLiteral("/MediaBox\\s*\\[\\s*[-\\d.]+\\s+[-\\d.]+\\s+[-\\d.]+\\s+([-\\d.]+)"));
  const auto box = mediaBox.match(QString::fromLatin1(page));
  // Without a MediaBox, the 792-point height of a US Letter page is assumed.
  const double height = box.hasMatch() ? box.captured(1).toDouble() : 792;

  std::map<QString, std::map<unsigned, QString>> fonts;
  const QByteArray resources = PdfObject(pdf, PdfReference(page, "Resources"));
  static const QRegularExpression fontRef(QStringLiteral("/(F\\d+)\\s+(\\d+)\\s+0\\s+R"));
  for (auto it = fontRef.globalMatch(QString::fromLatin1(resources)); it.hasNext();) {
    const auto m = it.next();
    // A font without ToUnicode gives -1, then an empty object and an empty map, so its glyphs
    // print as "?".
    const int cmap = PdfReference(PdfObject(pdf, m.captured(2).toInt()), "ToUnicode");
    fonts[m.captured(1)] = ReadCMap(PdfObjectStream(pdf, cmap));
  }

  const QString content = QString::fromLatin1(PdfObjectStream(pdf, PdfReference(page, "Contents")));
  static const QRegularExpression token(
      QStringLiteral("<[0-9A-Fa-f]*>|/[^\\s/<>\\[\\]()]+|[-+]?[\\d.]+|[A-Za-z'\"*]+"));
  std::vector<QString> operands;
  std::vector<PdfTextLine> lines;
  Affine cm, tm;
  double tx = 0, ty = 0, size = 0;
  QString font;
  bool lineOpen = false;
  const auto number = [&](std::size_t back) { return operands[operands.size() - back].toDouble(); };
  for (auto it = token.globalMatch(content); it.hasNext();) {
    const QString t = it.next().captured();
    // Hex strings, names and numbers are operands. Any other token is an operator, and the
    // operands are cleared after it whether it was used or not.
    if (t.startsWith('<') || t.startsWith('/') || t.front().isDigit() || t.front() == '-' ||
        t.front() == '+' || t.front() == '.') {
      operands.push_back(t);
      continue;
    }
    if (t == "cm" && operands.size() >= 6) {
      // Operands are read from the end: number(6) is a, number(3) is d, number(2) is e and
      // number(1) is f.
      cm = {number(6), number(3), number(2), number(1)};
    } else if (t == "Tm" && operands.size() >= 6) {
      tm = {number(6), number(3), number(2), number(1)};
      tx = ty = 0;
      lineOpen = false;
    } else if (t == "Td" && operands.size() >= 2) {
      const double dy = number(1);
      tx += number(2);
      ty += dy;
      // A Td that moves only sideways keeps adding to the same line; any vertical move starts a
      // new line.
      if (dy != 0) lineOpen = false;
    } else if (t == "Tf" && operands.size() >= 2) {
      font = operands[operands.size() - 2].mid(1);
      size = number(1);
    } else if (t == "BT") {
      tx = ty = 0;
      tm = {};
      lineOpen = false;
    } else if (t == "Tj" && !operands.empty() && operands.back().startsWith('<')) {
      if (!lineOpen) {
        PdfTextLine line;
        // The position is computed once, at a line's first Tj. It goes through Tm and then cm, is
        // flipped against the page height and is divided by 72 for inches. A y of 700 on a
        // 792-point page gives a baseline of about 1.28 inches.
        const double x = tm.a * tx + tm.e, y = tm.d * ty + tm.f;
        line.left = (cm.a * x + cm.e) / 72;
        line.baseline = (height - (cm.d * y + cm.f)) / 72;
        line.points = std::abs(size * tm.d * cm.d);
        lines.push_back(line);
        lineOpen = true;
      }
      const QString codes = operands.back().mid(1, operands.back().size() - 2);
      const auto& map = fonts[font];
      // Codes are read as two-byte glyph ids of four hex digits each.
      for (qsizetype i = 0; i + 4 <= codes.size(); i += 4) {
        const auto found = map.find(codes.mid(i, 4).toUInt(nullptr, 16));
        QString c = found == map.end() ? QStringLiteral("?") : found->second;
        // Qt's writer maps the blank's glyph to the first code that shares it, the tab.
        c.replace(QChar('\t'), QChar(' '));
        lines.back().text += c.toStdString();
      }
    }
    operands.clear();
  }
  return lines;
}

}  // namespace

std::vector<QByteArray> PdfStreams(const QByteArray& pdf) {
  std::vector<QByteArray> streams;
  static const QRegularExpression start(QStringLiteral("<<([^>]*)>>\\s*stream\\r?\\n"));
  const QString text = QString::fromLatin1(pdf);
  for (auto it = start.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    // The end is found by searching for endstream rather than by reading /Length; a stream without
    // endstream stops the scan.
    const qsizetype end = pdf.indexOf("endstream", match.capturedEnd());
    if (end < 0) break;
    streams.push_back(
        UnpackStream(match.captured(1), pdf.mid(match.capturedEnd(), end - match.capturedEnd())));
  }
  return streams;
}

bool PdfLineInside(const PdfTextLine& line, const QRectF& area) {
  constexpr double kRounding = 0.01;
  const double em = line.points / 72;
  // The width is estimated at 0.6 em per byte of text, the ascent at 0.83 em and the descent at
  // 0.3 em, with 0.01 inch of slack. Ten characters at 12 points span 0.6·(12/72)·10 = 1 inch.
  return line.left >= area.left() - kRounding &&
         line.left + 0.6 * em * static_cast<double>(line.text.size()) <= area.right() + kRounding &&
         line.baseline - 0.83 * em >= area.top() - kRounding &&
         line.baseline + 0.3 * em <= area.bottom() + kRounding;
}

std::vector<std::vector<PdfTextLine>> PdfPageLines(const QByteArray& pdf) {
  std::vector<std::vector<PdfTextLine>> pages;
  static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
  static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
  // Only the first /Kids array is read, so a nested page tree yields only the entries of that one
  // array.
  const auto list = kids.match(QString::fromLatin1(pdf));
  if (!list.hasMatch()) return pages;
  for (auto it = ref.globalMatch(list.captured(1)); it.hasNext();)
    pages.push_back(PageLines(pdf, PdfObject(pdf, it.next().captured(1).toInt())));
  return pages;
}

}  // namespace testing_support
