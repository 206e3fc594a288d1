// Pictures of the roster and login screens for a person to look at; not part of the test run:
//   test_records --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
// writes into the screenshot folder roster_*.png.
#include <gtest/gtest.h>

#include "engine/frmLogo.h"
#include "platform/controls.h"
#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"
#include "support/screenshot_folder.h"

using namespace testing_support;

namespace {

ScriptedUser& GrabScreen(ScriptedUser& user, const QString& title, const QString& file) {
  return user.Then("grab " + file.toStdString(), [title, file] {
    QWidget* w = ModalTitled(title);
    if (!w) return false;
    // A failed save marks the test failed, but the step still counts as done, so the script goes
    // on.
    EXPECT_TRUE(w->grab().save(ScreenshotFile("roster_" + file + ".png")));
    return true;
  });
}

class ScreenshotsTest : public RecordsTest {};

TEST_F(ScreenshotsTest, DISABLED_SingleUser) {
  // All steps are queued before Start, and the login form is shown modally only after that.
  // Finished then tells whether the script got through every step.
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  GrabScreen(user, "Welcome", "welcome");
  ClickIn(user, "Welcome", "OK");
  // Three students are added so that the editor and login lists hold several names when they are
  // pictured.
  for (const char* name : {"Zoe Winters", "Ann Baker", "Carlos Diaz"}) {
    ClickIn(user, "Managing Student Names", "Add a Student");
    AnswerInputBox(user, "Add Student", name);
  }
  PickEntry(user, "Managing Student Names", EditorList, "Ann Baker");
  GrabScreen(user, "Managing Student Names", "editor");
  ClickIn(user, "Managing Student Names", "Return to Menu");
  PickEntry(user, "Student Login", LoginList, "Carlos Diaz");
  GrabScreen(user, "Student Login", "login");
  ClickIn(user, "Student Login", "Skip Login");
  user.Start();
  frmLogo::Get();
  vb::SetCaption(frmLogo::Get().lblProgramName, "Lumareth");
  frmLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

TEST_F(ScreenshotsTest, DISABLED_Network) {
  // The class and student files are written before the form is shown, so the network login lists
  // have entries. Ann Lee sits in class 4, matching Algebra 1's number.
  WriteFile("classes.dat", ClassRecord("Geometry 2", "12") + ClassRecord("Algebra 1", "4"));
  WriteFile("students.dat", Join({NetworkStudentRecord("Max Ortega", "5", "12", ""),
                                  NetworkStudentRecord("Ann Lee", "1", "4", "AB1"),
                                  NetworkStudentRecord("<b>Bold</b>", "2", "4", "")}));
  ScriptedUser user;
  ClickIn(user, "", "Click to Continue");
  PickEntry(user, "CORRASTEL (tm) - LOGIN", NetworkClassList, "Algebra 1");
  PickEntry(user, "CORRASTEL (tm) - LOGIN", NetworkStudentList, "Ann Lee");
  GrabScreen(user, "CORRASTEL (tm) - LOGIN", "network_login");
  ClickIn(user, "CORRASTEL (tm) - LOGIN", "Login");
  // Only "ab" is typed before the grab, so the picture shows a partly typed password. The "1"
  // typed after it completes "ab1".
  TypeKeys(user, "Password", "ab");
  GrabScreen(user, "Password", "password");
  TypeKeys(user, "Password", "1");
  ClickIn(user, "Password", "OK");
  user.Start();
  frmNetworkLogin::Get().Show(vb::vbModal);
  EXPECT_TRUE(user.Finished());
}

}  // namespace
