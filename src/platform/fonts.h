#pragma once

#include <QFont>
#include <QString>

namespace vb {

// Every font of the program is made here, so that the text grid's advances come out exact
// (full hinting makes "Courier New" bold 20 advance exactly 16 pixels at 96 dpi).
QFont MakeFont(const QString& family, double pointSize, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false);

// Families the program names that have no alias on this system. Called once at start-up.
void InstallFontSubstitutions();

}  // namespace vb
