// A roster entry whose number is blank, not a number, 0 or shared with another entry cannot stand
// for one student: nothing is done through its number. Logging in, renaming and displaying,
// printing or erasing records through it are refused with a message that names the entries; the
// entry itself can still be deleted on its own, so the roster can be mended in the editor.
#include <gtest/gtest.h>

#include <QInputDialog>

#include <algorithm>
#include <functional>

#include "records/frmLogin.h"
#include "records/login_state.h"
#include "records/roster_fields.h"
#include "support/records_fixture.h"

using namespace testing_support;

namespace {

class DamagedEntriesTest : public RecordsScreensTest {};

// In file order: Ann and Ben share 3, Cy's number is blank, Dee's is no number, Fay's is 0, Eve
// is sound.
const std::vector<std::string> kRoster = {
    RosterRecord("Ann", "3"), RosterRecord("Ben", "3"), RosterRecord("Cy", ""),
    RosterRecord("Dee", "x!"), RosterRecord("Eve", "5"), RosterRecord("Fay", "0")};

std::string RosterWithout(const std::vector<std::string>& gone) {
  std::string bytes;
  for (const auto& r : kRoster)
    if (std::find(gone.begin(), gone.end(), r) == gone.end()) bytes += r;
  return bytes;
}

TEST_F(DamagedEntriesTest, OnlyTheChosenEntryIsActedOn) {
  const std::string records = Join({SessionRecordFor(99, 3), SessionRecordFor(99, 0),
                                    SessionRecordFor(99, 5), SessionRecordFor(99, 3, 2)});
  const std::string recordsWithoutEve =
      Join({SessionRecordFor(99, 3), SessionRecordFor(99, 0), SessionRecordFor(99, 3, 2)});
  const auto inEditor = [](std::function<void(ScriptedUser&)> steps) {
    return [steps] { InEditor(steps); };
  };
  const auto inManager = [](std::function<void(ScriptedUser&)> steps) {
    return [steps] { InManager(steps); };
  };
  const auto deleting = [&](const char* name) {
    return inEditor([name](ScriptedUser& user) {
      PickEntry(user, kEditor, EditorList, name);
      ClickIn(user, kEditor, "Delete a Student");
      ClickIn(user, "", "Yes");
    });
  };
  const auto renaming = [&](const char* name) {
    return inEditor([name](ScriptedUser& user) {
      PickEntry(user, kEditor, EditorList, name);
      ClickIn(user, kEditor, "Edit Student Name");
      user.Then("give a new name if asked", [] {
        if (auto* box = qobject_cast<QInputDialog*>(ModalTitled("Edit Student"))) {
          box->setTextValue("Zed");
          PostClick(FindButton(box, "OK"));
          return false;
        }
        return ModalTitled(kEditor) != nullptr;
      });
    });
  };
  const auto inManagerPressing = [&](const char* name, const char* button) {
    return inManager([name, button](ScriptedUser& user) {
      PickEntry(user, kManager, ManagerList, name);
      ClickIn(user, kManager, button);
      user.Then("go along with whatever comes until the manager is back", [] {
        if (ModalTitled(kManager)) return true;
        QWidget* modal = ActiveModal();
        if (!modal || modal->windowTitle() == "Lumareth") return false;  // the message log's
        for (const char* answer : {"Yes", "OK", "Done"})
          if (QAbstractButton* b = FindButton(modal, answer)) {
            PostClick(b);
            break;
          }
        return false;
      });
    });
  };
  const auto loggingIn = [](const char* name) {
    return [name] {
      ScriptedUser user;
      ClickIn(user, "", "Click to Continue");
      PickEntry(user, kLogin, LoginList, name);
      ClickIn(user, kLogin, "Login");
      user.Then("skip when the login is still up", [] {
        if (!frmLogin::Loaded()) return true;
        if (!ModalTitled(kLogin)) return false;
        PostClick(frmLogin::Get().cmdSkip);
        return true;
      });
      user.Start();
      frmLogin::Get().Show(vb::vbModal);
      EXPECT_TRUE(user.Finished());
    };
  };

  struct Row {
    const char* what;
    std::function<void()> act;
    std::string roster;                 // STUDENTS.DAT afterwards
    std::string records;                // RECORDS.DAT afterwards
    std::vector<std::string> named;     // a message names these entries ({} for no message)
    int loggedIn;                       // gStudentNumber afterwards
  };
  const Row rows[] = {
      {"deleting one of two entries numbered 3 deletes only it, and no records",
       deleting("Ann"), RosterWithout({kRoster[0]}), records, {}, 0},
      {"deleting an entry with a blank number deletes only it", deleting("Cy"),
       RosterWithout({kRoster[2]}), records, {}, 0},
      {"deleting an entry numbered 0", deleting("Fay"), RosterWithout({kRoster[5]}), records, {},
       0},
      {"deleting a sound entry deletes it and its records", deleting("Eve"),
       RosterWithout({kRoster[4]}), recordsWithoutEve, {}, 0},
      {"renaming through a shared number", renaming("Ben"), Join(kRoster), records,
       {"Ann", "Ben"}, 0},
      {"renaming through a non-digit number", renaming("Dee"), Join(kRoster), records, {"Dee"}, 0},
      {"logging in through a shared number", loggingIn("Ann"), Join(kRoster), records,
       {"Ann", "Ben"}, 0},
      {"logging in through a blank number", loggingIn("Cy"), Join(kRoster), records, {"Cy"}, 0},
      {"logging in through a sound entry", loggingIn("Eve"), Join(kRoster), records, {}, 5},
      {"erasing records through a shared number",
       inManagerPressing("Ben", "Erase Records for Selected Student"), Join(kRoster), records,
       {"Ann", "Ben"}, 0},
      {"displaying records through number 0",
       inManagerPressing("Fay", "Display Records for Selected Student"), Join(kRoster), records,
       {"Fay"}, 0},
      {"printing records through a shared number",
       inManagerPressing("Ann", "Print Records for Selected Student"), Join(kRoster), records,
       {"Ann", "Ben"}, 0},
      {"erasing a sound entry's records",
       inManagerPressing("Eve", "Erase Records for Selected Student"), Join(kRoster),
       recordsWithoutEve, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("STUDENTS.DAT", Join(kRoster));
    WriteFile("RECORDS.DAT", records);
    gStudentNumber = 0;
    gStudentName.clear();
    MessageLog messages;

    row.act();

    EXPECT_EQ(ReadFile("STUDENTS.DAT"), row.roster);
    EXPECT_EQ(ReadFile("RECORDS.DAT"), row.records);
    EXPECT_EQ(gStudentNumber, row.loggedIn);
    // The refusal names every entry involved and says how to mend them; a load message about
    // the damaged file may come as well.
    int refusals = 0;
    for (const std::string& text : messages.Texts()) {
      bool namesAll = !row.named.empty();
      // Names are quoted in the messages; the data folder's random name may hold the bare letters.
      for (const auto& name : row.named)
        namesAll = namesAll && text.find('"' + name + '"') != std::string::npos;
      if (namesAll && text.find("delete") != std::string::npos) ++refusals;
    }
    EXPECT_EQ(refusals, row.named.empty() ? 0 : 1)
        << ::testing::PrintToString(messages.Texts());
  }
}

}  // namespace
