// The program's 8-bit strings meet Qt here: codes are Windows-1252.
#pragma once

#include <QChar>
#include <QString>

#include <string>

// The five codes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their
// own code point, so every byte survives a round trip.
QChar Cp1252Char(unsigned char code);
QString Cp1252ToQString(const std::string& bytes);
// Characters without a code become '?'.
std::string QStringToCp1252(const QString& text);
