#include "engine/wrapped_caption.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>

#include "platform/cp1252.h"

namespace {
constexpr int kPaddingPx = 12;  // the button's frame and margins
}

// Blanks count where they stand, so a caption like "      Test       Mode" breaks where its
// blanks make it too wide; the blanks at a break and at either end are not shown.
void SetWrappedCaption(QPushButton* button, const std::string& caption) {
  const QFontMetrics fm(button->font());
  const int room = button->width() - kPaddingPx;
  const QString text = Cp1252ToQString(caption);

  QStringList lines;
  QString line;
  int i = 0;
  while (i < text.size()) {
    int wordStart = i;
    while (wordStart < text.size() && text[wordStart] == ' ') ++wordStart;
    int wordEnd = wordStart;
    while (wordEnd < text.size() && text[wordEnd] != ' ') ++wordEnd;
    const QString blanks = text.mid(i, wordStart - i);
    const QString word = text.mid(wordStart, wordEnd - wordStart);
    i = wordEnd;
    if (word.isEmpty()) break;
    if (!line.trimmed().isEmpty() && fm.horizontalAdvance(line + blanks + word) > room) {
      lines << line.trimmed();
      line = word;
    } else {
      line += blanks + word;
    }
  }
  if (!line.trimmed().isEmpty()) lines << line.trimmed();
  button->setText(lines.join('\n'));
}
