/*
 * Builds, times and stores the 25-character session records. StoreSessionRecord first adds a
 * record to the in-memory list. It then consults RecordsFileKeepsThisStudent and
 * gSessionRecordRefusal before calling AppendSessionRecord, which has SaveInRecordsFile write
 * under a lock and turns any failure into a message. The student is read through LoggedIn each
 * time a record is built or checked.
 */
#include "engine/session_record.h"

#include <algorithm>
#include <cstdio>

#include "engine/data_file_names.h"
#include "engine/data_file_words.h"
#include "engine/logged_in.h"
#include "engine/session_list.h"
#include "engine/session_record_format.h"
#include "engine/site.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/data_files/recordfile.h"
#include "platform/vb.h"
#include "platform/wait.h"

namespace {

constexpr int kLargestCount = 999;

// Pads with leading zeros to at least width; a value wider than width is written whole, and the
// length check in StoreSessionRecord would then stop the program.
std::string ZeroPadded(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// For example, 1234 becomes 999 and 7 becomes 007.
std::string Capped(long value) { return ZeroPadded(std::min<long>(value, kLargestCount), 3); }

// The cause the file layer gave, else what the status tells.
std::string WhyNotWritten(const vb::FileOutcome& outcome) {
  if (std::string why = FileProblemWords(outcome.problem); !why.empty()) return why;
  // With no cause from the file layer, a lock is worded as a file in use.
  switch (outcome.status) {
    case vb::FileStatus::Locked: return FileProblemWords(vb::FileProblem(vb::FileCause::InUse));
    case vb::FileStatus::CannotOpen: return "it cannot be opened or created here";
    default: return "it could not be written";
  }
}

}  // namespace

long SessionClock() { return vb::CLng(vb::Timer()); }

int SessionMinutes(long startSeconds, long nowSeconds) {
  // Truncated toward zero, as an integer assignment of the quotient would be.
  long minutes = (nowSeconds - startSeconds) / 60 + 1;
  // For example, start 86340 (23:59) and now 120 (00:02): (120 - 86340) / 60 = -1437, plus 1 is
  // -1436, plus 1440 is 4.
  if (minutes < 0) minutes += 1440;
  return static_cast<int>(minutes);
}

std::string BuildSessionRecord(int kind, int problemType, int attempted, int correct, int minutes) {
  const LoggedInStudent who = LoggedIn();
  return std::string(kProductCode) + ZeroPadded(who.classNumber, 2) +
         ZeroPadded(who.studentNumber, 2) + vb::DateMMDDYY() + ZeroPadded(kind, 2) +
         ZeroPadded(problemType, 2) + Capped(attempted) + Capped(correct) + Capped(minutes);
}

bool RecordsFileKeepsThisStudent() {
  const LoggedInStudent who = LoggedIn();
  // Modes other than 2 and 3 never write to the records file.
  if (gSiteMode == 2) return !who.studentName.empty();
  if (gSiteMode == 3) return !who.className.empty() && !who.studentName.empty();
  return false;
}

void StoreSessionRecord(const std::string& record) {
  if (static_cast<int>(record.size()) != kSessionRecordLength) {
    vb::Beep();
    vb::MsgBox("Incorrect Record Length.");
    vb::StopProgram("");
  }
  // The record joins the list before any file check, so a refused or failed write still leaves it
  // in this session's list.
  gSessionRecords.push_back(record);
  gSessionRecordCount = static_cast<int>(gSessionRecords.size());
  if (!RecordsFileKeepsThisStudent()) return;
  if (gSessionRecordRefusal) {
    if (const std::string why = gSessionRecordRefusal(LoggedIn()); !why.empty()) {
      vb::MsgBox("Your session record was not saved in the records file:\r" + why +
                     ".\r\rIt is kept in the list of this session's records.",
                 vb::vbExclamation);
      return;
    }
  }
  AppendSessionRecord(record);
}

RecordSaved SaveInRecordsFile(const std::string& record) {
  // substr and then resize yield exactly 25 characters whatever the input's length.
  std::string fixed = record.substr(0, kSessionRecordLength);
  fixed.resize(kSessionRecordLength, ' ');
  RecordSaved saved;
  const vb::DataFile records = RecordsFile();
  saved.path = records.path;
  // A lock, and a file that cannot be opened for a moment (a share that is reconnecting, say), are
  // waited for inside AppendRecord, within one patience; a refusal that waiting cannot change is
  // told at once.
  const vb::AppendResult appended =
      vb::AppendRecord(records, fixed, gRecordsFilePatience, SessionRecordFormat());
  if (appended.unlocked && gUnlockedStoreNotice)
    gUnlockedStoreNotice(saved.path, appended.noLockFile);
  saved.status = appended.status;
  // why is filled only on failure, so a saved record carries an empty why.
  if (saved.status != vb::FileStatus::Ok) saved.why = WhyNotWritten(appended);
  return saved;
}

bool AppendSessionRecord(const std::string& record) {
  const RecordSaved saved = SaveInRecordsFile(record);
  // Only Ok counts as reaching the file; any other status shows the message and returns false.
  if (saved.status == vb::FileStatus::Ok) return true;
  vb::MsgBox(vb::CouldNotBe("Your session record in the records file", saved.path, "saved",
                            saved.why) +
                 ".\r\rIt is kept in the list of this session's records.",
             vb::vbExclamation);
  return false;
}
