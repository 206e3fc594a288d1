#include "engine/session_record.h"

#include <algorithm>
#include <cstdio>
#include <thread>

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

std::string ZeroPadded(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

std::string Capped(long value) { return ZeroPadded(std::min<long>(value, kLargestCount), 3); }

// The system's cause where it gave one, else what the status tells.
std::string WhyNotWritten(vb::FileStatus status) {
  if (std::string why = vb::LastFileProblem(); !why.empty()) return why;
  switch (status) {
    case vb::FileStatus::Locked: return vb::io::kInUse;
    case vb::FileStatus::CannotOpen: return "it cannot be opened or created here";
    default: return "it could not be written";
  }
}

}  // namespace

long SessionClock() { return vb::CLng(vb::Timer()); }

int SessionMinutes(long startSeconds, long nowSeconds) {
  // Truncated toward zero, as an integer assignment of the quotient would be.
  long minutes = (nowSeconds - startSeconds) / 60 + 1;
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

bool AppendSessionRecord(const std::string& record) {
  std::string fixed = record.substr(0, kSessionRecordLength);
  fixed.resize(kSessionRecordLength, ' ');
  const std::string path = vb::ResolvePath(gDataPath, "records.dat", vb::MadeBy::Program);

  // A lock is waited for inside AppendRecord; a file that cannot be opened (a share that is
  // reconnecting, say) is tried again until the same patience has run out.
  const auto deadline = std::chrono::steady_clock::now() + gRecordsFilePatience;
  const vb::RecordFormat format = SessionRecordFormat();
  vb::FileStatus status = vb::AppendRecord(path, fixed, gRecordsFilePatience, format);
  while (status == vb::FileStatus::CannotOpen && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = vb::AppendRecord(path, fixed, std::chrono::milliseconds(0), format);
  }
  if (status == vb::FileStatus::Ok) return true;

  vb::MsgBox(vb::CouldNotBe("Your session record in the records file", path, "saved",
                            WhyNotWritten(status)) +
                 ".\r\rIt is kept in the list of this session's records.",
             vb::vbExclamation);
  return false;
}
