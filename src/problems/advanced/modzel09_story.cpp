// The plane stories of type 12: the same triangle told as two flights from one airport, the
// unknown element called X. Printed in a proportional font in three paragraphs; the first two
// keep clear of the figure.

#include "display/box_printers.h"
#include "display/lesson_panel.h"
#include "platform/vb.h"
#include "problems/advanced/modzel09.h"

namespace {

const std::string kReturn = "\r";

// The story prints in an ordinary font: its degree sign is the font's own.
std::string InFontDegrees(const std::string& s) { return vb::Replace(s, "\xD8", "\xB0"); }

void PrintParagraph(const std::string& text, double rightMargin) {
  std::string words = InFontDegrees(text);
  NonXavorWordWrap(&LessonPanel(), words, -1, -1, rightMargin, 16, 28, 0, 0, 16777215, "Arial",
                   true, 18);
}

// One empty text row after a paragraph that ends inside a line.
void ToNextParagraph() {
  UpdateRowCol();
  Locate(gCurrentRow + (gCurrentColumn > 1 ? 2 : 1), 1);
}

}  // namespace

void MODZEL09::BuildPlaneStory() {
  mValueText[mElementOrder[4]] = " X";
  mQuestionLine[6] = kReturn + "Solve for X.";
  if (mVariant == 1) {
    for (int i = 1; i <= 2; ++i)
      mQuestionLine[i] = "Plane" + vb::Str(i) + " is now" + mValueText[i] +
                         " mile(s) away from the airport.";
    mQuestionLine[3] = "The planes are" + mValueText[3] + " mile(s) apart.";
    mQuestionLine[4] = "The angle between their flight paths is" + mValueText[4] + ".";
    mQuestionLine[5] = mQuestionLine[6];
    mQuestionLine[6] = "";
  } else {
    mPointName[2] = " " + vb::Mid(mElementName[3], 2, 1);
    mPointName[1] = " " + vb::Mid(mElementName[4], 2, 1);
    for (int i = 1; i <= 2; ++i)
      mQuestionLine[i] = "Plane" + vb::Str(i) + " flies" + mValueText[i] + " miles to point" +
                         mPointName[i] + ".";
    for (int i = 1; i <= 2; ++i)
      mQuestionLine[i + 2] = "At point" + mPointName[3 - i] + ", plane" + vb::Str(3 - i) +
                             " turns so that its new" + kReturn + "path makes an angle of" +
                             mValueText[i + 2] + " with its old path.";
    mQuestionLine[5] = "The planes are now on a head-on collision course.";
  }
  mIntroText = "Two planes take off at the same time from " + mAirport + " Airport - Point " +
               mAirportPoint + ".";
  BuildGivenTexts();
}

void MODZEL09::PrintPlaneStory() {
  const auto joined = [this](int from) {
    return vb::Trim(mQuestionLine[from]) + "  " + vb::Trim(mQuestionLine[from + 1]) + "  " +
           vb::Trim(mQuestionLine[from + 2]);
  };
  PrintParagraph(mIntroText, 188);
  ToNextParagraph();
  PrintParagraph(joined(1), 188);
  ToNextParagraph();
  PrintParagraph(joined(4), 44);
}
