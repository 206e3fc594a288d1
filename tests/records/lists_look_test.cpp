// Every list of the program looks as it is: it opens with no row drawn as picked unless one is,
// and it shows whole rows only, as high as the form gives it, give or take part of a row.

#include <QApplication>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/contract.h"
#include "engine/frmSessionResults.h"
#include "engine/frmTestResults.h"
#include "engine/package_data.h"
#include "engine/session_list.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "records/frmLogin.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class ListsLookTest : public RecordsScreensTest {
 protected:
  void SetUp() override {
    RecordsScreensTest::SetUp();
    InitPackageData();
    // More rows than any of the lists shows at once.
    std::string roster;
    for (int i = 1; i <= kRows; ++i)
      roster += FormatStudentRecord("Student " + std::to_string(i), i);
    WriteFile("STUDENTS.DAT", roster);
    ClearSessionRecords();
    for (int i = 1; i <= kRows; ++i) {
      gSessionRecords.push_back("K70000030524990500400300" "2");
      AppendTestAnswer("A", i % 2 ? "A" : "B", std::to_string(i));
    }
    gSessionRecordCount = kRows;
    gTestProblemCount = kRows;
  }
  void TearDown() override {
    ClearSessionRecords();
    ClearTestAnswerLog();
    gTestProblemCount = 0;
    RecordsScreensTest::TearDown();
  }

  static constexpr int kRows = 25;

  struct List {
    const char* what;
    std::function<QListWidget*()> list;
    std::function<QWidget*()> below;  // the control under the list
    double height;                    // the twips the form gives it
    std::function<void()> open;       // returns when the window is closed
  };
  static std::vector<List> Lists() {
    return {
        {"the roster editor", [] { return frmStudents::Get().lstStudents; },
         [] { return frmStudents::Get().cmdStudent[1]; }, 2490,
         [] { frmStudents::Get().Show(vb::vbModal); }},
        {"the records manager", [] { return frmRecords::Get().lstStudents; },
         [] { return frmRecords::Get().cmdAll[1]; }, 2490,
         [] { frmRecords::Get().Show(vb::vbModal); }},
        {"the session results", [] { return frmSessionResults::Get().lstSessionResults; },
         [] { return frmSessionResults::Get().cmdMainMenu; }, 3300,
         [] { frmSessionResults::Get().Show(vb::vbModal); }},
        {"the test results", [] { return frmTestResults::Get().List1; },
         [] { return frmTestResults::Get().Label5; }, 3200,
         [] { frmTestResults::Get().Show(vb::vbModal); }},
    };
  }
};

}  // namespace

// Up with the focus in the list, the list looks as it does with no cursor at all; the first Down
// picks the first row.
TEST_F(ListsLookTest, NoRowLooksPickedUntilOneIs) {
  for (const List& l : Lists()) {
    SCOPED_TRACE(l.what);
    ScriptedUser user;
    user.Then("look, and pick with Down", [&l] {
      auto* window = qobject_cast<vb::Form*>(ActiveModal());
      if (!window || !window->isActiveWindow()) return false;
      QListWidget* list = l.list();
      list->setFocus();
      EXPECT_TRUE(list->selectedItems().isEmpty());
      const QImage shown = list->viewport()->grab().toImage();
      list->setCurrentItem(nullptr);
      EXPECT_TRUE(list->viewport()->grab().toImage() == shown) << "a row looks picked";
      PostKey(list, Qt::Key_Down);
      return true;
    });
    user.Then("the first row is picked", [&l] {
      QListWidget* list = l.list();
      if (list->selectedItems().isEmpty()) return false;
      EXPECT_EQ(list->currentRow(), 0);
      qobject_cast<vb::Form*>(ActiveModal())->Unload();
      return true;
    });
    user.Start();
    l.open();
    EXPECT_TRUE(user.Finished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The rows fill the list to its bottom edge, no row cut off there; the list keeps clear of the
// control under it and comes within a row of the height the form gives it.
TEST_F(ListsLookTest, EveryListShowsWholeRows) {
  for (const List& l : Lists()) {
    SCOPED_TRACE(l.what);
    ScriptedUser user;
    user.Then("look", [&l] {
      auto* window = qobject_cast<vb::Form*>(ActiveModal());
      if (!window || !window->isActiveWindow()) return false;
      QListWidget* list = l.list();
      const int row = list->sizeHintForRow(0);
      EXPECT_GT(row, 0);
      EXPECT_EQ(list->viewport()->height() % row, 0)
          << list->viewport()->height() << " px for rows of " << row;
      EXPECT_LT(list->geometry().bottom(), l.below()->geometry().top());
      EXPECT_LT(std::abs(list->height() - l.height / vb::kTwipsPerPixel), row);
      window->Unload();
      return true;
    });
    user.Start();
    l.open();
    EXPECT_TRUE(user.Finished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
