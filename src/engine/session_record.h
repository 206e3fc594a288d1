#pragma once

// SessionRecord: one finished practice session or test in 25 characters, kept in the run's
// session list and, when a student is logged in and the mode keeps records, appended to the
// records file. Layout (every number zero-padded decimal):
//   1-2 "K7" | 3-4 class | 5-6 student | 7-12 date mmddyy | 13-14 kind | 15-16 problem type
//   (00 for a test) | 17-19 attempted | 20-22 correct | 23-25 minutes
// The practice driver and the test driver both store their records through StoreSessionRecord.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "engine/logged_in.h"
#include "platform/data_files/file_io.h"
#include "platform/data_files/recordfile.h"

inline constexpr int kSessionRecordLength = 25;
// The product code that starts this program's records.
inline constexpr std::string_view kProductCode = "K7";
inline constexpr int kPracticeSessionKind = 99;
inline constexpr int kTestSessionKind = 98;
// Practice records carry the problem type, 1 to this; a test record carries 0.
inline constexpr int kLastProblemType = 27;

// Whole seconds since midnight at the start of the session.
inline long gSessionStartTime = 0;

// How long the records file may stay locked or unopenable before the student is told.
inline std::chrono::milliseconds gRecordsFilePatience = vb::kDefaultLockPatience;

// The system timer rounded to whole seconds.
long SessionClock();
// Minutes from start to now, both in whole seconds since midnight: the truncated quotient by 60,
// plus 1; a session that ran past midnight gets 1440 added.
int SessionMinutes(long startSeconds, long nowSeconds);

// The record of the logged-in student (class and student 0 when nobody is) for today. Counts and
// minutes above 999 are written as 999 so that a long session keeps its record.
std::string BuildSessionRecord(int kind, int problemType, int attempted, int correct, int minutes);

// True when the mode keeps records for the student now logged in: mode 2 with a student, mode 3
// with a class and a student.
bool RecordsFileKeepsThisStudent();

// Why the records file must not take a record of `who` now, "" when it may. The program's wiring
// sets it: another copy of the program (or, in the network mode, the teacher's list keeping) may
// have removed the student meanwhile and given the number to somebody else, who would receive the
// record.
inline std::function<std::string(const LoggedInStudent& who)> gSessionRecordRefusal;

// Adds the record to the run's session list and, when RecordsFileKeepsThisStudent and
// gSessionRecordRefusal has no objection (else it says why), appends it to the records file. A
// record that is not 25 characters long cannot come from BuildSessionRecord: beep, "Incorrect
// Record Length." and the program stops.
void StoreSessionRecord(const std::string& record);

// What became of a record for the records file: its status, the file's path, and why it was not
// saved (empty when it was).
struct RecordSaved {
  vb::FileStatus status = vb::FileStatus::Ok;
  std::string path;
  std::string why;
};

// Told when a store went on without any lock (the folder refuses file locks and lock files alike),
// with the records file's path and why there is no lock file; the program's wiring sets it.
inline std::function<void(const std::string& path, const vb::FileProblem& why)>
    gUnlockedStoreNotice;

// Appends the record (cut or padded to 25 characters) to "records.dat" in the data folder under
// an exclusive lock, waiting at most gRecordsFilePatience. Shows nothing (but for
// gUnlockedStoreNotice).
RecordSaved SaveInRecordsFile(const std::string& record);

// SaveInRecordsFile; when the record did not reach the file, a message says why and the program
// goes on. The return value tells whether the record reached the file.
bool AppendSessionRecord(const std::string& record);
