#pragma once

// Records files damaged the ways shared files get damaged, made from a seed, with what they hold:
// stations that append whole records of plausible values (this program's and other programs' of
// the series), and damage of one kind laid over them. Seeds below kJudgingSeeds are for looking at
// and trying readings on; seeds from kJudgingSeeds on are for judging a reading, never for shaping
// it.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/data_files/record_slots.h"

namespace testing_support {

inline constexpr std::uint32_t kJudgingSeeds = 1000000;

enum class Damage {
  KilledAppends,    // appends killed after a few bytes, the next station appending after them
  ShortWrites,      // a write that came back short, another station's record, then its rest
  ZeroedBlocks,     // blocks of 512 or 4096 bytes a crash left zeroed
  StrayBytes,       // bytes a tool or a person put between records
  InsertedDeleted,  // bytes put in or taken out anywhere, inside records too
  LineEnds,         // line ends after records, as a text editor saves them
  OtherCodes,       // records of other programs' codes, kinds and lessons among torn letters
  HandEdits,        // fields edited by hand: blanks, a letter, a code that begins with a digit
  Everything,       // all of these in one file
};
inline constexpr Damage kDamages[] = {
    Damage::KilledAppends, Damage::ShortWrites,     Damage::ZeroedBlocks,
    Damage::StrayBytes,    Damage::InsertedDeleted, Damage::LineEnds,
    Damage::OtherCodes,    Damage::HandEdits,       Damage::Everything};
const char* DamageName(Damage damage);

struct DamagedFile {
  // A record some writer wrote that no damage touched.
  struct Written {
    size_t offset;
    std::string bytes;
    int student;  // the number its student field reads as
    bool edited;  // an entry of another shape (edited by hand or another writer's), not a record
  };
  std::string bytes;
  std::vector<Written> written;  // in file order
  std::vector<int> students;     // the students whose records the stations wrote
};

// What the stations' records hold: values of this series (PlausibleRecord), or any value the
// record's layout allows (AnyRecord).
enum class Values { Plausible, Any };

// The damaged file of `damage` made from `seed`.
DamagedFile MakeDamagedFile(Damage damage, std::uint32_t seed, Values values = Values::Plausible);

// A session record of plausible values for `student`, of this program or another of the series.
std::string PlausibleRecord(std::mt19937& random, int student);

// A session record for `student` of any values its layout allows: a code of any letter and any
// letter or digit, and any digits in every other field (dates that do not exist, any kind, type
// and counts).
std::string AnyRecord(std::mt19937& random, int student);

// What a record a reading leaves out stands against: the damage events of the reading taken of
// `bytes`, and of the cheapest reading that holds the record at `offset` whole in its place (the
// cheapest readings of the bytes before and after it with the record between). Fewer in the
// reading taken: damage hid the record, as the model wants; as many: the values chose; more: the
// reader missed a reading of less damage.
struct Leftout {
  int64_t taken = 0, holding = 0;
};
Leftout LeftoutDamage(const std::string& bytes, size_t offset, const vb::RecordFormat& format);

}  // namespace testing_support
