/*
 * Builds each font from a family, a size and style flags with the same hinting and kerning
 * settings, and registers substitute families for the fonts the program names, once per process.
 */
#include "platform/fonts.h"

namespace vb {

QFont MakeFont(const QString& family, double pointSize, bool bold, bool italic, bool underline,
               bool strikeOut) {
  QFont f(family);
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStrikeOut(strikeOut);
  f.setHintingPreference(QFont::PreferFullHinting);
  // Without kerning, a character's advance does not depend on its neighbour, so text laid on the
  // grid keeps equal cell widths.
  f.setKerning(false);
  return f;
}

void InstallFontSubstitutions() {
  // Later calls return at once, so only the first call inserts the substitutions.
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Courier New", "Liberation Mono");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
  QFont::insertSubstitution("Verdana", "DejaVu Sans");
  QFont::insertSubstitution("Symbol", "DejaVu Sans");
}

}  // namespace vb
