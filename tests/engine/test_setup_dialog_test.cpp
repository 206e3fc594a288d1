// The test set-up dialog: its rows by kind of test, how typed numbers are read, and what it says
// about numbers it cannot take.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <optional>

#include "engine/contract.h"
#include "engine/frmTestMnu2.h"
#include "engine/package_data.h"
#include "engine/test_mode.h"
#include "platform/controls.h"
#include "platform/wait.h"
#include "support/screenshot_folder.h"
#include "support/scripted_user.h"

using namespace testing_support;

namespace {

const std::string kLengthMessage = "The number of problems in the test must be between 1 and 27";
const std::string kAreaMessage =
    "An invalid number of problems was entered for one or more problem set areas";

struct Said {
  std::string text;
  std::string title;
};

class TestSetup : public ::testing::Test {
 protected:
  // The two globals start non-zero so the load test can show that loading the dialog sets both
  // back to 0.
  void SetUp() override {
    InitPackageData();
    gTestLength = 99;
    gReturnToMainMenu = 1;
    dialog_ = &frmTestMnu2::Get();
  }
  // The deferred deletes are flushed so that the next Get() builds a fresh dialog rather than
  // finding the one being unloaded.
  void TearDown() override {
    frmTestMnu2::UnloadIfLoaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gReturnToMainMenu = 0;
  }

  // Types the texts into the rows 1.. of the kind's rows, presses "Start Test" and returns what
  // the message box said (nothing when none came up).
  std::optional<Said> Start(int kind, const std::vector<std::string>& typed) {
    // Ticking a kind switches which rows show. Kind 1 uses only row 1, and kind 2 uses rows 2 to
    // 5, so four texts for kind 2 fill rows 2, 3, 4 and 5.
    dialog_->optTest[kind]->SetValue(true);
    const int firstRow = kind == 1 ? 1 : 2;
    for (size_t i = 0; i < typed.size(); ++i)
      dialog_->txtNumProbs[firstRow + i]->setText(QString::fromStdString(typed[i]));
    std::optional<Said> said;
    // The scripted user starts before the click because any message box comes up inside
    // cmdStart_Click. Its step returns false while no message box is the active modal. When the
    // dialog accepts the numbers, no box comes and `said` stays empty.
    ScriptedUser user;
    user.Then("read the message and press OK", [&said] {
      auto* box = qobject_cast<QMessageBox*>(ActiveModal());
      if (!box) return false;
      said = Said{box->text().toStdString(), box->windowTitle().toStdString()};
      PostClick(FindButton(box, "OK"));
      return true;
    });
    user.Start();
    dialog_->cmdStart_Click();
    return said;
  }

  // isHidden is used because these tests never show the dialog, and isVisible would then be false
  // for every row. A row counts as shown only when all three of its widgets are not hidden.
  bool RowShown(int row) const {
    return !dialog_->lblProbSetDesc[row]->isHidden() && !dialog_->txtNumProbs[row]->isHidden() &&
           !dialog_->lblNumProbsMax[row]->isHidden();
  }

  frmTestMnu2* dialog_ = nullptr;
};

}  // namespace

// Only a leading number is read, and blanks around it are skipped. Text with no number reads as 0.
// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Anything that leaves the signed
// 16-bit range after rounding gives no value: 32767.5 rounds to 32768 and is refused.
TEST(ReadTypedNumber, LeadingNumberRoundedHalfToEvenWithinSixteenBits) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"2.5", 2},         {"3.5", 4},         {"abc", 0},          {"", 0},
      {" 12 ", 12},       {"7 problems", 7},  {"-3", -3},          {"32767", 32767},
      {"32767.4", 32767}, {"-32768", -32768}, {"32767.5", std::nullopt},
      {"32768", std::nullopt}, {"-32769", std::nullopt}, {"1e10", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTypedNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(TestSetup, LoadsWithAllAreasTickedAndShowsTheRowsOfTheKindTicked) {
  EXPECT_EQ(dialog_->windowTitle(), "Test Menu");
  EXPECT_TRUE(dialog_->optTest[1]->Value());
  EXPECT_EQ(gTestLength, 0);
  EXPECT_EQ(gReturnToMainMenu, 0);
  EXPECT_EQ(vb::CaptionOf(dialog_->lblProbSetDesc[1]), "From: All problem set areas");
  EXPECT_EQ(vb::CaptionOf(dialog_->lblNumProbsMax[1]), "(Max: 27)");
  EXPECT_EQ(vb::CaptionOf(dialog_->lblProbSetDesc[4]), "Vectors, Complex Nos., Exponents");
  EXPECT_EQ(vb::CaptionOf(dialog_->lblNumProbsMax[3]), "(Max: 7)");
  // A tolerance is used only where the position is rounded to whole pixels: 3 * 625 + 475 = 2350
  // for row 5.
  EXPECT_DOUBLE_EQ(vb::TopOf(dialog_->txtNumProbs[1]), 975);
  EXPECT_NEAR(vb::TopOf(dialog_->txtNumProbs[5]), 3 * 625 + 475, 15);  // whole pixels
  EXPECT_DOUBLE_EQ(vb::LeftOf(dialog_->lblNumProbsMax[2]), 5100);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(dialog_->txtNumProbs[i]->text().isEmpty());

  // Both arrays are indexed by row number, and index 0 is unused. Row 6 is hidden for both kinds.
  const bool allAreasRows[] = {false, true, false, false, false, false, false};
  const bool byAreaRows[] = {false, false, true, true, true, true, false};
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(RowShown(row), allAreasRows[row]) << row;
  dialog_->optTest[2]->SetValue(true);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(RowShown(row), byAreaRows[row]) << row;
  dialog_->optTest[1]->SetValue(true);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(RowShown(row), allAreasRows[row]) << row;
}

// For kind 1, every refusal gives the length message, including text (read as 0), 0.5 (rounded to
// 0) and 40000 (past 16 bits). For kind 2, rows that total 0, all blank or all zero, give the
// length message. One bad area value gives the area message, whatever the others hold.
TEST_F(TestSetup, NumbersItCannotTakeAreRefusedWithTheirMessageAndTheDialogStays) {
  const struct {
    int kind;
    std::vector<std::string> typed;
    // The reference binds to the namespace-scope strings, which outlive the array.
    const std::string& message;
  } cases[] = {
      {1, {"0"}, kLengthMessage},          {1, {"28"}, kLengthMessage},
      {1, {"abc"}, kLengthMessage},        {1, {"-4"}, kLengthMessage},
      {1, {"0.5"}, kLengthMessage},        {1, {"40000"}, kLengthMessage},
      {1, {"-70000"}, kLengthMessage},     {2, {"0", "0", "0", "0"}, kLengthMessage},
      {2, {"", "", "", ""}, kLengthMessage}, {2, {"9", "0", "0", "0"}, kAreaMessage},
      {2, {"0", "0", "0", "7"}, kAreaMessage}, {2, {"1", "-1", "1", "1"}, kAreaMessage},
      {2, {"1", "1", "40000", "1"}, kAreaMessage}, {2, {"65538", "0", "0", "0"}, kAreaMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", first " << c.typed[0]);
    const std::optional<Said> said = Start(c.kind, c.typed);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->text, c.message);
    EXPECT_EQ(said->title, "Lumareth Test");
    // After a refusal the dialog stays loaded, no length is set, and the first row keeps exactly
    // what was typed.
    EXPECT_TRUE(frmTestMnu2::Loaded());
    EXPECT_EQ(gTestLength, 0);
    EXPECT_EQ(dialog_->txtNumProbs[c.kind == 1 ? 1 : 2]->text().toStdString(), c.typed[0]);
  }
}

// Accepted totals follow ReadTypedNumber's rounding. In the case 8, blank, 0, 6, the blank row
// counts as 0, so the total is 14.
TEST_F(TestSetup, AcceptedNumbersSetTheTestAndCloseTheDialog) {
  const struct {
    int kind;
    std::vector<std::string> typed;
    int length;
    std::array<int, 5> counts;
  } cases[] = {
      {1, {"27"}, 27, {0, 27, 0, 0, 0}},
      {1, {"2.5"}, 2, {0, 2, 0, 0, 0}},
      {1, {"3.5"}, 4, {0, 4, 0, 0, 0}},
      {2, {"8", "", "0", "6"}, 14, {0, 8, 0, 0, 6}},
      {2, {"8", "7", "6", "6"}, 27, {0, 8, 7, 6, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", first " << c.typed[0]);
    // Filling with -1 means every expected count, zeros included, proves the dialog wrote that
    // area.
    gAreaProblemCount.fill(-1);
    dialog_ = &frmTestMnu2::Get();
    EXPECT_FALSE(Start(c.kind, c.typed).has_value());
    EXPECT_FALSE(frmTestMnu2::Loaded());
    EXPECT_EQ(gTestKind, c.kind);
    EXPECT_EQ(gTestLength, c.length);
    const size_t areas = c.kind == 1 ? 1 : 4;
    for (size_t a = 1; a <= areas; ++a) EXPECT_EQ(gAreaProblemCount[a], c.counts[a]) << a;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TestSetup, ReturnToMainMenuOrTheCloseBoxLeaveWithoutATest) {
  {
    ScriptedUser user;
    user.Then("type a number", [this] {
      // The step waits until the dialog itself is the active modal before typing.
      if (ActiveModal() != dialog_) return false;
      dialog_->txtNumProbs[1]->setText("5");
      return true;
    });
    // Leaving by the button drops the typed 5 and sets gReturnToMainMenu to 1, with no test
    // length.
    user.ClickInModal("Return to Main Menu");
    user.Start();
    dialog_->Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_FALSE(frmTestMnu2::Loaded());
    EXPECT_EQ(gReturnToMainMenu, 1);
    EXPECT_EQ(gTestLength, 0);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The flag is cleared so the close-box half starts as SetUp left it.
  gReturnToMainMenu = 0;
  {
    dialog_ = &frmTestMnu2::Get();
    ScriptedUser user;
    user.Then("close the dialog by its frame", [this] {
      if (ActiveModal() != dialog_) return false;
      dialog_->close();
      return true;
    });
    user.Start();
    dialog_->Show(vb::vbModal);
    EXPECT_TRUE(user.Finished());
    EXPECT_FALSE(frmTestMnu2::Loaded());
    EXPECT_EQ(gTestLength, 0);
  }
}

// Run on purpose (--gtest_also_run_disabled_tests) to look at the dialog.
TEST_F(TestSetup, DISABLED_Screenshots) {
  dialog_->Show();
  vb::DoEvents();
  dialog_->txtNumProbs[1]->setText("12");
  // The first picture shows the all-areas row with 12 typed in it. The second shows the by-area
  // rows.
  EXPECT_TRUE(dialog_->grab().save(ScreenshotFile("test_setup.png")));
  dialog_->optTest[2]->SetValue(true);
  dialog_->txtNumProbs[2]->setText("3");
  vb::DoEvents();
  EXPECT_TRUE(dialog_->grab().save(ScreenshotFile("test_setup_areas.png")));
}
