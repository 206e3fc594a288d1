#pragma once

// The printed steps for changing the screen's DPI setting, one sheet per system version.

#include <string>
#include <vector>

#include "platform/printing/printer.h"

// The sheet of version 1 (XP), 2 (Vista) or 3 (Windows 7): the title, then the lines.
std::vector<std::string> DpiSheetLines(int version);

// Sets the sheet's fonts and scale and fits its lines to the page, before the document begins: a
// printer whose paper is too small for them leaves the sheet to a PDF. Returns the left edge of the
// lines, in the sheet's inches.
double FitDpiSheet(vb::Printer& printer, const std::vector<std::string>& lines);

// Prints one sheet on a letter page in inches, starting an inch from the top, every line half an
// inch from the left edge, or inside a printer's wider margins, smaller where the lines would not
// fit (FitDpiSheet); ends neither the page nor the document.
bool PrintDpiSheet(vb::Printer& printer, const std::vector<std::string>& lines);

// The first paragraph of the warning, the same for every version.
std::string DpiWarningIntro();
// The whole warning of version 1..3.
std::string DpiWarningText(int version);
