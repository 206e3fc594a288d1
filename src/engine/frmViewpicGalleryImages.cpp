/*
 * A maintenance viewer for the stored pictures of the holder arrays. Form_Load selects the gallery
 * source and labels each array with the count CountElements finds. Display reads the typed number
 * and uses the selected option to pick an array. It copies that element's picture into pic1 and
 * reports its approximate size through ApproxPixels. Input that is not a number, or that names no
 * element, is ignored without a message.
 */
#include "engine/frmViewpicGalleryImages.h"

#include <cctype>
#include <cmath>

#include "assets/picture_holders.h"
#include "engine/wrapped_caption.h"
#include "platform/cp1252.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using namespace vb;

namespace {

// Elements 1, 2, ... up to the first one the array does not have.
template <std::size_t N>
int CountElements(const std::array<PictureBox*, N>& elements) {
  static_assert(N <= 100, "the viewer counts at most 100 elements");
  // Counting starts at index 1 and stops at the first null or at the end. With N = 10, elements 1
  // to 4 set and element 5 null, the result is 4; if elements 1 to 9 are all set, the result is 9.
  int i = 1;
  while (i < static_cast<int>(N) && elements[i]) ++i;
  return i - 1;
}

template <std::size_t N>
const PictureBox* Element(const std::array<PictureBox*, N>& elements, int n) {
  // Any index outside 0..N−1 gives nullptr, which the caller treats as no element.
  return n >= 0 && n < static_cast<int>(N) ? elements[n] : nullptr;
}

// Whether the text begins with a number as Val reads one (blanks first are allowed).
bool StartsWithNumber(const std::string& s) {
  const auto at = [&s](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
  const auto isDigit = [](char ch, int radix) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (radix == 16) return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
    return up >= '0' && up < '0' + radix;
  };
  std::size_t i = s.find_first_not_of(" \t\n");
  if (i == std::string::npos) return false;
  // &H and &O prefixes need a matching digit right after them: "&H1F" passes, while "&X1" and "&H"
  // fail.
  if (s[i] == '&') {
    const char radix = static_cast<char>(std::toupper(static_cast<unsigned char>(at(i + 1))));
    if (radix == 'H') return isDigit(at(i + 2), 16);
    if (radix == 'O') return isDigit(at(i + 2), 8);
    return false;
  }
  // A sign may be followed by blanks, so "- 5" passes.
  if (s[i] == '+' || s[i] == '-') i = s.find_first_not_of(" \t\n", i + 1);
  if (i == std::string::npos) return false;
  // A leading point needs a digit after it: ".5" passes, "." fails.
  return isDigit(s[i], 10) || (s[i] == '.' && isDigit(at(i + 1), 10));
}

}  // namespace

int ApproxPixels(int pixels) {
  // Adding 48, half of 96, rounds to the nearest unit. For 10 px the arithmetic is (25400 + 48) /
  // 96 = 265, and 265 / 26.46 truncates to 10. For 1 px it is 2588 / 96 = 26, and 26 / 26.46
  // truncates to 0.
  const long long himetric = (static_cast<long long>(pixels) * 2540 + 48) / 96;  // rounded
  return static_cast<int>(Int(static_cast<double>(himetric) / 26.46));
}

frmViewpicGalleryImages::frmViewpicGalleryImages() {
  SetCaption("Form1");
  SetClientSize(10920, 8535);
  QWidget* c = Client();
  c->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8.25));

  Frame1 = new QGroupBox(QStringLiteral("Source"), c);
  Move(Frame1, 3000, 120, 2775, 1215);
  const char* const names[] = {"frmHoldPictures", "frmExpImages - picExp()", "frmExpImages - picHdg()"};
  const double tops[] = {240, 525, 840};
  for (int i = 1; i <= 3; ++i) {
    optSource[i] = new OptionButton(Frame1);
    vb::SetCaption(optSource[i], names[i - 1]);
    Move(optSource[i], 240, tops[i - 1], 2415, 285);
  }

  // The count labels start empty; Form_Load writes them.
  lblpicGalleryCt = MakeLabel(c, "", 6360, 20, 1455, 375);
  lblpicExpCt = MakeLabel(c, "", 6360, 485, 1455, 375);
  lblpicHdgCt = MakeLabel(c, "", 6360, 960, 1455, 375);
  Label2 = MakeLabel(c, "Image Width, Height (approx.)", 240, 240, 1455, 495);
  lblImageInfo = MakeLabel(c, "", 1800, 240, 975, 495);

  pic1 = new PictureBox(c);
  Move(pic1, 240, 1440, 9975, 6015);
  pic1->SetBackColor(0xE0E0E0);

  Label1 = MakeLabel(c, "Enter Image Number", 1680, 7680, 735, 735);
  txtImageNumber = new QLineEdit(c);
  Move(txtImageNumber, 2760, 7800, 1095, 495);
  cmdDisplay = MakeButton(c, "", 4200, 7800, 1095, 495);
  SetWrappedCaption(cmdDisplay, "Display Image");
  cmdExit = MakeButton(c, "Exit", 5880, 7800, 1095, 495);
  connect(cmdDisplay, &QPushButton::clicked, this, [this] { cmdDisplay_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void frmViewpicGalleryImages::Form_Load() {
  // The first source is preselected, so Display has a source without a click.
  optSource[1]->SetValue(true);
  const auto& exp = frmExpImages::Get();
  vb::SetCaption(lblpicExpCt, "picExp() 1 to " + CStr(CountElements(exp.picExp)));
  vb::SetCaption(lblpicHdgCt, "picHdg() 1 to " + CStr(CountElements(exp.picHdg)));
  vb::SetCaption(lblpicGalleryCt,
                 "picGallery() 1 to " + CStr(CountElements(frmHoldPictures::Get().picGallery)));
}

void frmViewpicGalleryImages::cmdDisplay_Click() {
  const std::string text = QStringToCp1252(txtImageNumber->text());
  const double value = Val(text);
  int source = 0;
  // If several options read as set, the last one wins.
  for (int i = 1; i <= 3; ++i) {
    if (optSource[i]->Value()) source = i;
  }
  if (source == 0) {
    MsgBox("Select a source");
    return;
  }
  // A text that is no number, or a number the array has no element for, leaves the view as it was.
  if (!StartsWithNumber(text) || !std::isfinite(value) || std::fabs(value) > 32767) return;
  // CInt rounds the value, so "2.6" shows element 3.
  const int n = CInt(value);
  const PictureBox* element = source == 1   ? Element(frmHoldPictures::Get().picGallery, n)
                              : source == 2 ? Element(frmExpImages::Get().picExp, n)
                                            : Element(frmExpImages::Get().picHdg, n);
  if (!element) return;

  const QImage& picture = element->Picture();
  pic1->SetPicture(picture);
  pic1->Cls();
  // The reported size is the pixel size passed through ApproxPixels, not the picture's raw width
  // and height.
  vb::SetCaption(lblImageInfo, CStr(ApproxPixels(picture.width())) + ", " +
                                   CStr(ApproxPixels(picture.height())));
}

void frmViewpicGalleryImages::cmdExit_Click() { Unload(); }
