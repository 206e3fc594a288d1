// The picture viewer and the stored pictures it lists.
#include <QMessageBox>

#include <gtest/gtest.h>

#include "assets/picture_holders.h"
#include "engine/frmViewpicGalleryImages.h"
#include "platform/controls.h"
#include "support/scripted_user.h"

using testing_support::ScriptedUser;

namespace {

// Deferred deletes are only carried out when the posted events are handled, so an unloaded viewer
// is really gone only after this flush.
void FlushViewerDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class PictureViewerTest : public ::testing::Test {
 protected:
  // Unloading after every test means the next test's Get builds a new viewer with its starting
  // state.
  void TearDown() override {
    frmViewpicGalleryImages::UnloadIfLoaded();
    FlushViewerDeletes();
  }
  frmViewpicGalleryImages& viewer = frmViewpicGalleryImages::Get();

  // Acts as a user would: picks the source option (1 is picGallery, 2 is picExp, 3 is picHdg,
  // going by the cases below), types the number and presses Display.
  void Display(int source, const char* number) {
    viewer.optSource[source]->click();
    viewer.txtImageNumber->setText(QString::fromLatin1(number));
    viewer.cmdDisplay->click();
  }
  std::string ReadOut() const { return vb::CaptionOf(viewer.lblImageInfo); }
  // Compares the image data shown with the element's own image rather than the widget objects.
  bool Shows(const vb::PictureBox* element) const { return viewer.pic1->Picture() == element->Picture(); }
};

}  // namespace

// The counts give the top index of each array; picGallery also has element 0, which its caption
// leaves out. Loading the viewer must not show either holder form.
TEST_F(PictureViewerTest, CountsTheStoredPicturesOfEachArray) {
  EXPECT_EQ(vb::CaptionOf(viewer.lblpicExpCt), "picExp() 1 to 40");
  EXPECT_EQ(vb::CaptionOf(viewer.lblpicHdgCt), "picHdg() 1 to 5");
  EXPECT_EQ(vb::CaptionOf(viewer.lblpicGalleryCt), "picGallery() 1 to 30");
  EXPECT_FALSE(frmHoldPictures::Get().isVisible());
  EXPECT_FALSE(frmExpImages::Get().isVisible());
}

TEST_F(PictureViewerTest, StartsWithTheGallerySelectedAndNothingShown) {
  EXPECT_TRUE(viewer.optSource[1]->Value());
  EXPECT_TRUE(viewer.txtImageNumber->text().isEmpty());
  EXPECT_FALSE(viewer.pic1->HasPicture());
  EXPECT_EQ(vb::CaptionOf(&viewer), "Form1");
}

// The read-out is ApproxPixels of the stored width and height, so gallery[19] at 921 x 455 reads
// "920, 454". The number is rounded half to even (2.5 gives 2, 3.5 gives 4), and leading blanks
// and trailing non-digits are ignored.
TEST_F(PictureViewerTest, ShowsTheElementOfTheRoundedNumberWithItsApproximateSize) {
  const auto& gallery = frmHoldPictures::Get().picGallery;
  const auto& exp = frmExpImages::Get().picExp;
  const auto& hdg = frmExpImages::Get().picHdg;
  struct Case {
    int source;
    const char* number;
    const vb::PictureBox* element;
    const char* readOut;
  };
  const Case cases[] = {
      {1, "19", gallery[19], "920, 454"},  // the glyph chart, 921 x 455
      {1, "0", gallery[0], "200, 100"},     // element 0, which the count leaves out
      {1, "2.5", gallery[2], "200, 100"},   // halves go to the even neighbour
      {1, "3.5", gallery[4], "200, 100"},
      {1, " 7abc", gallery[7], "200, 100"},  // the number at the start of the text
      {2, "37", exp[37], "579, 1248"},
      {2, "39", exp[39], "0, 0"},  // an element without a picture
      {3, "4", hdg[4], "599, 109"},
  };
  for (const Case& c : cases) {
    Display(c.source, c.number);
    EXPECT_TRUE(Shows(c.element)) << c.source << " " << c.number;
    EXPECT_EQ(ReadOut(), c.readOut) << c.source << " " << c.number;
  }
}

// Indices outside each array, text that is not a number, empty text and numbers too large to
// convert all leave the earlier picture and read-out in place.
TEST_F(PictureViewerTest, ANumberWithoutAnElementChangesNothing) {
  Display(3, "2");
  const QImage shown = viewer.pic1->Picture();
  const std::string readOut = ReadOut();
  for (auto [source, number] : {std::pair{2, "0"}, {2, "41"}, {3, "6"}, {3, "-1"}, {1, "31"},
                                {1, "abc"}, {1, ""}, {1, "99999999999"}, {2, "1e400"}}) {
    Display(source, number);
    EXPECT_TRUE(viewer.pic1->Picture() == shown) << source << " " << number;
    EXPECT_EQ(ReadOut(), readOut) << source << " " << number;
  }
}

TEST_F(PictureViewerTest, WithoutASourceItAsksForOne) {
  // Without turning off auto-exclusivity, the only checked option could not be unchecked, and no
  // state with no source would be reached.
  viewer.optSource[1]->setAutoExclusive(false);
  viewer.optSource[1]->SetValue(false);
  viewer.txtImageNumber->setText("1");
  std::string message;
  ScriptedUser user;
  // The step returns false until a message box is the active modal; then it records the text and
  // posts a click on OK so that click() can return.
  user.Then("answer the message", [&message] {
    auto* box = qobject_cast<QMessageBox*>(testing_support::ActiveModal());
    if (!box) return false;
    message = box->text().toStdString();
    testing_support::PostClick(box->button(QMessageBox::Ok));
    return true;
  });
  user.Start();
  viewer.cmdDisplay->click();
  EXPECT_EQ(message, "Select a source");
  EXPECT_FALSE(viewer.pic1->HasPicture());
}

TEST_F(PictureViewerTest, ExitEndsTheModalDisplayAndTheNextShowingStartsAfresh) {
  Display(2, "5");
  ScriptedUser user;
  user.ClickInModal("Exit");
  user.Start();
  // The modal Show blocks until the scripted Exit click; after it returns the form is unloaded,
  // and once the deletes are flushed, Get builds a form in its starting state.
  viewer.Show(vb::vbModal);
  EXPECT_FALSE(frmViewpicGalleryImages::Loaded());
  FlushViewerDeletes();
  auto& again = frmViewpicGalleryImages::Get();
  EXPECT_TRUE(again.optSource[1]->Value());
  EXPECT_FALSE(again.pic1->HasPicture());
}

TEST(ApproxPixels, IsOftenOneShortAsTheConversionRoundsDown) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {50, 50}, {60, 60}, {110, 109}, {600, 599}, {921, 920}};
  // For example 1 reports 0, 110 reports 109 and 921 reports 920, while 0, 50 and 60 come back
  // unchanged.
  for (auto [pixels, reported] : cases) EXPECT_EQ(ApproxPixels(pixels), reported) << pixels;
}

// These sizes give the read-outs above: a 600 x 110 heading reads as 599, 109, and a 580 x 1249
// picExp[37] reads as 579, 1248.
TEST(StoredPictures, HoldersCarryTheSizesTheProgramRelies) {
  const auto& exp = frmExpImages::Get();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(exp.picHdg[i]->Picture().size(), QSize(600, 110)) << i;
  EXPECT_EQ(exp.picExp[37]->Picture().size(), QSize(580, 1249));
  EXPECT_EQ(exp.picExp[38]->Picture().size(), QSize(580, 1793));
  for (int i = 1; i <= 38; ++i) EXPECT_TRUE(exp.picExp[i]->HasPicture()) << i;
  EXPECT_FALSE(exp.picExp[39]->HasPicture());
  EXPECT_FALSE(exp.picExp[40]->HasPicture());
  const auto& gallery = frmHoldPictures::Get().picGallery;
  for (int i = 0; i <= 30; ++i) EXPECT_TRUE(gallery[i]->HasPicture()) << i;
  EXPECT_EQ(gallery[19]->Picture().size(), QSize(921, 455));
}

TEST(StoredPictures, HelpNoteHeadingIsRedTextOnWhite) {
  const QImage note = frmExpImages::Get().picHdg[4]->Picture();
  int red = 0, other = 0;
  for (int y = 0; y < note.height(); ++y) {
    for (int x = 0; x < note.width(); ++x) {
      const QColor c = note.pixelColor(x, y);
      // White pixels count as background; any other pixel must be reddish, with red above 200 and
      // both green and blue below it.
      if (c == Qt::white) continue;
      (c.red() > 200 && c.green() < c.red() && c.blue() < c.red() ? red : other)++;
    }
  }
  EXPECT_GT(red, 2000) << "two lines of bold red text";
  EXPECT_EQ(other, 0);
  EXPECT_EQ(note.pixelColor(0, 0), QColor(Qt::white));
}
