/*
 * Lays out the feedback dialog: five wrapped choice buttons down the right, answer labels and a
 * result box on the left, and two hidden boxes holding the correct and incorrect pictures. The
 * constructor fills no answer text and shows no picture. lblInfo2 and picResult start empty for
 * other code to fill. A click stores the chosen choice in gCorrectFormChoice and gRetryProblem,
 * then unloads the form, so the caller reads those globals after the dialog ends.
 */
#include "engine/frmCorrect.h"

#include "assets/feedback_pictures.h"
#include "engine/contract.h"
#include "engine/wrapped_caption.h"

using namespace vb;

namespace {

constexpr long kBack = 0xE7E7E7;
// The top of each choice button, index for index with kOptionCaptions.
constexpr std::array<int, 5> kOptionTops = {400, 1347, 2309, 3255, 4200};
const std::array<std::string, 5> kOptionCaptions = {
    "Try problem again", "Try a Different   Problem", "See Explanation of Problem",
    "Return to PRACTICE MODE MENU", "        Return to          MAIN MENU"};

// A borderless 750-square box on the dialog's background colour, kept hidden, that holds one
// picture.
PictureBox* MakePictureHolder(QWidget* parent, const QImage& picture) {
  auto* box = new PictureBox(parent);
  box->SetBorderStyle(0);
  Move(box, 0, 0, 750, 750);
  box->SetBackColor(kBack);
  box->SetPicture(picture);
  box->hide();
  return box;
}

}  // namespace

frmCorrect::frmCorrect() {
  SetCaption(" ");
  SetClientSize(5460, 5145);
  SetBackColor(kBack);
  SetClosable(false);
  QWidget* c = Client();

  for (int i = 0; i < 5; ++i) {
    cmdOption[i] = MakeButton(c, "", 3000, kOptionTops[i], 2175, 615);
    SetControlFont(cmdOption[i], "MS Sans Serif", 9.75, true);
    SetWrappedCaption(cmdOption[i], kOptionCaptions[i]);
    // i is captured by value, so each button reports its own index.
    connect(cmdOption[i], &QPushButton::clicked, this, [this, i] { cmdOption_Click(i); });
  }

  lblInfo1 = MakeLabel(c, "Your answer is:", 240, 480, 2400, 375);
  SetControlFont(lblInfo1, "Arial", 12, true);
  SetForeColor(lblInfo1, 0x000000);

  lblInfo2 = MakeLabel(c, "", 240, 900, 2400, 600);
  SetControlFont(lblInfo2, "Arial", 20, true);

  picResult = new PictureBox(c);
  picResult->SetBorderStyle(0);
  Move(picResult, 1080, 1680, 750, 750);
  picResult->SetBackColor(kBack);

  picCorrect = MakePictureHolder(c, assets::CorrectPicture());
  picIncorrect = MakePictureHolder(c, assets::IncorrectPicture());

  Line1 = new LineControl(c, 240, 2760, 2640, 2760, 0x808080, 1);
  Line2 = new LineControl(c, 2820, 400, 2820, 4815, 0x808080, 1);

  lblInfo3 = MakeLabel(c, "Please select one of the choices to the right", 240, 3000, 2400, 1200);
  SetControlFont(lblInfo3, "Arial", 12, true);
  SetForeColor(lblInfo3, 0xFF0000);
  vb::SetBackColor(lblInfo3, kBack);
}

void frmCorrect::Form_Load() { CenterForm(*this); }

void frmCorrect::cmdOption_Click(int index) {
  // Indexes 0..4 become choices 1..5. For example, "See Explanation of Problem" (index 2) gives
  // choice 3 and gRetryProblem 0; only index 0 gives 1.
  gCorrectFormChoice = index + 1;
  gRetryProblem = gCorrectFormChoice == 1 ? 1 : 0;
  Unload();
}
