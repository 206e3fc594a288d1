#include "engine/wrapped_caption.h"

#include <QFontMetrics>
#include <QPushButton>

#include "platform/cp1252.h"

namespace {

constexpr int kPaddingPx = 12;  // the button's frame and margins

// Moves the head of `word` that fits `room` into `lines`, one line at a time, until the rest fits:
// after the last "/", ".", "-" or "_" of the head when it has one, as addresses are broken.
void BreakLongWord(const QFontMetrics& fm, QString& word, int room, QStringList& lines) {
  static const QString kBreakAfter = QStringLiteral("/.-_");
  while (fm.horizontalAdvance(word) > room && word.size() > 1) {
    qsizetype fit = 1;
    while (fit + 1 < word.size() && fm.horizontalAdvance(word.left(fit + 1)) <= room) ++fit;
    qsizetype cut = fit;
    while (cut > 1 && !kBreakAfter.contains(word[cut - 1])) --cut;
    if (cut == 1) cut = fit;
    lines << word.left(cut);
    word.remove(0, cut);
  }
}

}  // namespace

QStringList WrapLines(const QFontMetrics& fm, const QString& text, int room, bool breakLongWords) {
  QStringList lines;
  QString line;
  qsizetype i = 0;
  while (i < text.size()) {
    qsizetype wordStart = i;
    while (wordStart < text.size() && text[wordStart] == ' ') ++wordStart;
    qsizetype wordEnd = wordStart;
    while (wordEnd < text.size() && text[wordEnd] != ' ') ++wordEnd;
    const QString blanks = text.mid(i, wordStart - i);
    QString word = text.mid(wordStart, wordEnd - wordStart);
    i = wordEnd;
    if (word.isEmpty()) break;
    if (line.trimmed().isEmpty() || fm.horizontalAdvance(line + blanks + word) <= room) {
      line += blanks + word;
      if (!breakLongWords || fm.horizontalAdvance(line.trimmed()) <= room) continue;
      word = line.trimmed();
    } else {
      lines << line.trimmed();
    }
    if (breakLongWords) BreakLongWord(fm, word, room, lines);
    line = word;
  }
  if (!line.trimmed().isEmpty()) lines << line.trimmed();
  return lines;
}

void SetWrappedCaption(QPushButton* button, const std::string& caption) {
  const QFontMetrics fm(button->font());
  button->setText(WrapLines(fm, Cp1252ToQString(caption), button->width() - kPaddingPx).join('\n'));
}
