#include "records/erase_records.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data_file_names.h"
#include "engine/site.h"
#include "platform/data_files/record_removal.h"
#include "records/entry_check.h"
#include "records/records_file.h"

namespace {

// What an erase of one student takes: the places of the pieces that go (sorted), and the counts.
struct ErasePlan {
  std::vector<size_t> gone;
  ErasedRecords counts;
};

// The old bytes without the pieces at `gone` (sorted offsets, each a record's length).
std::string Without(std::string_view bytes, const std::vector<size_t>& gone, size_t length) {
  std::string kept;
  kept.reserve(bytes.size() - gone.size() * length);
  size_t at = 0;
  for (const size_t g : gone) {
    kept.append(bytes.substr(at, g - at));
    at = g + length;
  }
  kept.append(bytes.substr(at));
  return kept;
}

// The pieces of `gone` whose removal would make the new bytes read otherwise, left in the file: for
// each difference, the one removed nearest to it (where its place in the new bytes is: these
// places are in order). Returns how many stay.
size_t KeepJoined(std::string_view bytes, const std::vector<vb::ReadPiece>& pieces,
                  std::vector<size_t>& gone) {
  const vb::RecordFormat format = RecordsFileFormat();
  const auto length = static_cast<size_t>(format.length);
  size_t stayed = 0;
  while (!gone.empty()) {
    const std::vector<size_t> differences =
        vb::ReadsOtherwiseWithout(bytes, pieces, gone, format);
    if (differences.empty()) break;
    std::vector<size_t> joined(gone.size());
    for (size_t k = 0; k < gone.size(); ++k) joined[k] = gone[k] - k * length;
    std::vector<size_t> stays;
    for (const size_t d : differences) {
      auto near = std::lower_bound(joined.begin(), joined.end(), d);
      if (near == joined.end() || (near != joined.begin() && d - *(near - 1) < *near - d)) --near;
      stays.push_back(gone[static_cast<size_t>(near - joined.begin())]);
    }
    const size_t before = gone.size();
    std::erase_if(
        gone, [&](size_t g) { return std::find(stays.begin(), stays.end(), g) != stays.end(); });
    stayed += before - gone.size();
  }
  return stayed;
}

// What erasing `student` takes from the records file of these bytes (see StudentErased).
ErasePlan PlanErase(std::string_view bytes, int student) {
  const vb::RecordFormat format = RecordsFileFormat();
  const std::vector<vb::ReadPiece> pieces = vb::ReadPieces(bytes, format);
  std::vector<size_t> theirs;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (student >= 1 && pieces[i].Whole() && pieces[i].owner == student) theirs.push_back(i);
  const std::vector<vb::Sharer> may = vb::MayBeAnothers(bytes, pieces, theirs, format);
  ErasePlan plan;
  for (size_t k = 0; k < theirs.size(); ++k) {
    if (may[k] == vb::Sharer::None) plan.gone.push_back(pieces[theirs[k]].offset);
    plan.counts.noOnes += may[k] == vb::Sharer::NoOne;
  }
  plan.counts.shared = static_cast<int>(theirs.size() - plan.gone.size());
  plan.counts.joined = static_cast<int>(KeepJoined(bytes, pieces, plan.gone));
  plan.counts.records = static_cast<int>(plan.gone.size());
  plan.counts.kept = plan.counts.shared + plan.counts.joined;
  return plan;
}

// The plan of the last question asked before an erase, with the bytes it was made from: the erase
// that follows goes by it while the file holds the same bytes, so an erase with its question reads
// the file's records once.
struct Asked {
  std::string bytes;
  int student = 0;
  ErasePlan plan;
};
Asked& LastAsked() {
  static Asked asked;
  return asked;
}

}  // namespace

std::string StudentErased(std::string_view bytes, int student, ErasedRecords* erased) {
  Asked& asked = LastAsked();
  ErasePlan plan;
  if (asked.student == student && student >= 1 && asked.bytes == bytes) {
    plan = std::move(asked.plan);
  } else {
    plan = PlanErase(bytes, student);
  }
  asked = {};
  if (erased) *erased = plan.counts;
  return Without(bytes, plan.gone, static_cast<size_t>(RecordsFileFormat().length));
}

vb::FileChange RecordsErasing(int student, int mode,
                              std::shared_ptr<const vb::DataFolder> folder) {
  // Emptying the file is a rewrite too, so that it waits for a change another station is making;
  // it needs nothing of the old file, so the file is not read, however large it has grown.
  const vb::SlotChange change = [student, mode](std::string_view bytes, std::string& newBytes) {
    if (mode == 1) newBytes = StudentErased(bytes, student);
    return true;
  };
  const vb::DataFile records = RecordsFile(std::move(folder));
  vb::FileChange erasing{records.path, RecordsFileFormat(), change, "RECORDS.TMP", mode == 1};
  erasing.wholeRecords = false;
  erasing.folder = records.folder;
  return erasing;
}

bool DeleteStudentRecords(int student, int mode) {
  if (mode != 1 && mode != 2) return true;
  if (mode == 1 && student < 1) return true;  // number 0 is nobody's: it never matches
  vb::FileChange erasing = RecordsErasing(student, mode);
  // Where nothing of the student's goes, nothing is written.
  if (mode == 1) {
    erasing.change = [student](std::string_view bytes, std::string& newBytes) {
      ErasedRecords erased;
      newBytes = StudentErased(bytes, student, &erased);
      return erased.records > 0;
    };
  }
  return vb::ChangeFiles({erasing}).status == vb::FileStatus::Ok;
}

std::optional<ErasedRecords> RecordsErasedWith(int student) {
  ErasedRecords erased;
  if (student < 1) return erased;
  std::string bytes;
  const vb::FileStatus st = vb::ReadFileBytes(RecordsFile(), bytes).status;
  if (st == vb::FileStatus::Missing) return ErasedRecords{};
  if (st != vb::FileStatus::Ok) return std::nullopt;
  Asked& asked = LastAsked();
  asked = {};
  asked.plan = PlanErase(bytes, student);
  asked.bytes = std::move(bytes);
  asked.student = student;
  return asked.plan.counts;
}

namespace {

// Why records of the student stay, in a sentence's second half.
std::string WhyKept(const ErasedRecords& erased) {
  const bool one = erased.kept == 1;
  std::string why = "the records file is damaged around " + std::string(one ? "it" : "them");
  if (erased.shared > 0) {
    const bool all = erased.noOnes == erased.shared;
    why += std::string(", and its bytes there can be read as ") +
           (erased.noOnes == 0   ? (erased.shared == 1 ? "another student's record"
                                                       : "other students' records")
            : all                ? (erased.shared == 1 ? "a record with no student number"
                                                       : "records with no student number")
                                 : "other students' records or records with no student number");
  }
  if (erased.joined > 0)
    why += std::string(erased.shared > 0 ? ", or " : ", and ") + "taking " + (one ? "it" : "them") +
           " out would change how the records beside " + (one ? "it" : "them") + " are read";
  return why + ".";
}

}  // namespace

std::string KeptRecordsNote(const ErasedRecords& erased) {
  if (erased.kept == 0) return "";
  return (erased.kept == 1 ? std::string("1 of this student's session records will be kept: ")
                           : std::to_string(erased.kept) +
                                 " of this student's session records will be kept: ") +
         WhyKept(erased);
}

std::string EraseRecordsNote(const ErasedRecords& erased) {
  const int all = erased.records + erased.kept;
  if (all == 0) return "This student has no session records to erase.";
  if (erased.records == 0)
    return std::string(all == 1 ? "This student's session record cannot be erased: "
                                : "None of this student's " + std::to_string(all) +
                                      " session records can be erased: ") +
           WhyKept(erased);
  const std::string go = erased.records == 1
                            ? "This student's session record will be erased."
                            : "This student's " + std::to_string(erased.records) +
                                  " session records will be erased.";
  if (erased.kept == 0) return go;
  return std::to_string(erased.records) + " of this student's " + std::to_string(all) +
         " session records will be erased; " + std::to_string(erased.kept) + " will be kept: " +
         WhyKept(erased);
}
