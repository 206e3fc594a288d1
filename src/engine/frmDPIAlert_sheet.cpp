/*
 * Builds the DPI-change instruction sheet and the warning texts shown in the dialog, and prints
 * the sheet. DpiSheetLines joins a title, a shared introduction, the version's numbered steps and
 * a closing note into one list with the title first. FitDpiSheet sets the fonts and scale and fits
 * that list to the printable area; PrintDpiSheet calls it itself and then prints line by line. A
 * version outside 1..3 stops the program in both the sheet and the warning text.
 */
#include "engine/frmDPIAlert_sheet.h"

#include <algorithm>

#include "platform/wait.h"

namespace {

// Q puts double quotes around on-screen names. CRLF breaks the warning into paragraphs in the
// dialog's label.
const std::string Q = "\"";
const std::string CRLF = "\r\n";

// Blank first and last lines set the introduction apart from the title above and the steps below.
std::vector<std::string> Intro() {
  return {"", "You don't want to be running one of the Zorvane programs when you",
          "perform these steps.  You should be looking at the Windows Desktop.", ""};
}

// Seven spaces, the length of "NOTE - ", line the second sentence up under the first in the
// fixed-pitch sheet font.
std::vector<std::string> Note() {
  return {"", "NOTE - After you have re-started your PC,  please try running the",
          "       Zorvane program again.  It should run successfully."};
}

// Each step's continuation lines start with three spaces, so they sit under the text after "1. "
// in Courier New.
std::vector<std::string> Steps(int version) {
  switch (version) {
    case 1:
      return {"1. Right click on the Desktop, and select " + Q + "Properties" + Q + " from the",
              "   choices shown.",
              "2. In the window that appears, click the " + Q + "Settings" + Q + " tab.  Then",
              "   click " + Q + "Advanced" + Q + ".",
              "3. Look for " + Q + "DPI Setting" + Q + ".  Change the DPI setting to Normal size (96 DPI).",
              "4. Click " + Q + "OK" + Q + ".  You should then re-start your PC."};
    case 2:
      return {"1. Right click on the Desktop, and select " + Q + "Personalize" + Q + " from the",
              "   choices shown.",
              "2. In the Personalization window, go to the left pane and",
              "   click on " + Q + "Adjust font size (DPI)" + Q + ".",
              "3. Click " + Q + "Default size (96 DPI)" + Q + ".",
              "4. Click " + Q + "OK" + Q + ".  You should then re-start your PC."};
    case 3:
      return {"1. Right click on the Desktop, and select " + Q + "Screen Resolution" + Q + " from the",
              "   choices shown.",
              "2. In the window that appears, click the choice that says " + Q + "Make text",
              "   and other items larger or smaller" + Q + ".  Then, click the choice " + Q + "Smaller" +
                  Q + ",",
              "   and then click " + Q + "Apply" + Q + ".  You should then re-start your PC."};
    // Any other version stops the program with a message that names it.
    default:
      vb::StopProgram("DpiSheetLines: no sheet for version " + std::to_string(version));
  }
}

// Indexed by version - 1; the order is XP, Vista, Windows 7.
const char* const kTitles[] = {"Windows XP - Steps to Change DPI Setting",
                               "Windows Vista - Steps to Change DPI Setting",
                               "Windows 7 - Steps to Change DPI Setting"};

// Sentence middles that follow "The instructions " and come before "one of the choices…" in
// DpiWarningText. Each names the version shown and the other two.
const char* const kViews[] = {
    "are shown for Windows XP.  You can view the steps for Windows Vista or Windows 7 by selecting ",
    "are shown for Windows Vista.  You can view the steps for Windows XP or Windows 7 by selecting ",
    "are shown for Windows 7.  You can view the steps for Windows XP or Windows Vista by selecting "};

}  // namespace

std::vector<std::string> DpiSheetLines(int version) {
  const std::vector<std::string> steps = Steps(version);  // stops on a version without a sheet
  // Steps runs first, so a bad version stops the program before kTitles[version - 1] is read;
  // version 0 would otherwise read index -1.
  std::vector<std::string> lines{kTitles[version - 1]};
  // Order on the sheet: title, introduction, steps, note.
  for (const std::vector<std::string>& part : {Intro(), steps, Note()})
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

namespace {
// Font sizes in points: the title line is 14 and every other line is 12.
constexpr double kTitleSize = 14, kLineSize = 12;
}  // namespace

double FitDpiSheet(vb::Printer& printer, const std::vector<std::string>& lines) {
  printer.SetFont("Courier New", kTitleSize, true);
  // The page scale runs from (0, 0) to (8.5, 11), so CurrentX, CurrentY and the printable area are
  // all in inches.
  printer.SetScale(0, 0, 8.5, 11);
  std::vector<vb::Printer::Line> block;
  // The title line is paired with the title size and every other line with the line size, for
  // FitText to measure.
  for (std::size_t i = 0; i < lines.size(); ++i)
    block.push_back({lines[i], i == 0 ? kTitleSize : kLineSize});
  // Where the printer keeps wider margins the sheet moves in from them and, if need be, shrinks;
  // on paper too small for that it goes to a PDF, and is placed again on the PDF's page.
  double left = 0;
  // There are at most two passes. When the first fit fails, the second reads the printable area
  // again, which the existing comment ties to the PDF page. After the second pass, left is
  // returned whatever FitText reported.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QRectF area = printer.PrintableArea();
    // The margins never go under half an inch at the left or an inch at the top. An area starting
    // at (0.25, 0.3) gives (0.5, 1); one starting at 0.75 at the left gives 0.75.
    left = std::max(0.5, area.left());
    printer.CurrentY = std::max(1.0, area.top());
    printer.CurrentX = left;
    if (printer.FitText(block)) break;
  }
  return left;
}

bool PrintDpiSheet(vb::Printer& printer, const std::vector<std::string>& lines) {
  const double left = FitDpiSheet(printer, lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 1) printer.SetFont("Courier New", kLineSize, true);
    // Every line starts at the same left edge the fit returned.
    printer.CurrentX = left;
    // The first failed line ends the sheet with false, and the dialog then skips EndDoc.
    if (!printer.Print(lines[i])) return false;
  }
  return true;
}

std::string DpiWarningIntro() {
  return "It appears that your screen's DPI setting may cause the overlapping of characters in "
         "the lessons of this program.  This problem can be corrected quite easily by changing "
         "your screen's DPI setting.  NOTE - The DPI setting is different from the screen's resolution.  "
         "The DPI setting is a number such as 96, while screen resolution is something like 1024 x 768.";
}

std::string DpiWarningText(int version) {
  if (version < 1 || version > 3)
    vb::StopProgram("DpiWarningText: no text for version " + std::to_string(version));
  // Two CRLFs between paragraphs leave a blank line between them in the label.
  return DpiWarningIntro() + CRLF + CRLF +
         "Please follow the instructions below to change your screen's DPI setting.  The instructions " +
         kViews[version - 1] + "one of the choices in the box to the left." + CRLF + CRLF +
         "Click the button " + Q + "Print These Instructions" + Q + " to obtain a printed copy of " +
         "the instructions that you can refer to when changing the DPI setting.";
}
