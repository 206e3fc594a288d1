// The records file's reader takes shortcuts for speed: pieces left unweighed where a bound shows
// they cannot be the cheapest, records in step weighed apart, pieces settled less often. None of
// them may change the reading: on seeded files of every kind of damage, on random mixes of
// records, their parts and stray bytes, and on a file longer than the stretch the reader settles
// after, its pieces are those of the plain reading (support/plain_reading.h).
#include "support/plain_reading.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/session_record_format.h"
#include "records/records_file.h"
#include "support/damaged_records.h"

using namespace testing_support;

namespace {

// The pieces in short, one a line: offset, kind, size, owner.
std::string Listed(const std::vector<vb::RecordSlot>& slots) {
  std::string out;
  for (const vb::RecordSlot& s : slots) {
    out += std::to_string(s.offset) + " " + std::to_string(static_cast<int>(s.kind)) + " " +
           std::to_string(s.bytes.size()) + " " + std::to_string(s.owner) + "\n";
  }
  return out;
}

void ExpectPlainReading(const std::string& bytes, const std::string& what) {
  const vb::RecordFormat format = RecordsFileFormat();
  EXPECT_EQ(Listed(vb::RecordSlots(bytes, format)), Listed(PlainReading(bytes, format))) << what;
}

// Records, their starts and ends, records with a byte put in or replaced, and runs of bytes that
// fit some places and not others.
std::string Mix(std::mt19937& random) {
  static const char kBytes[] = "0123456789KA7 \n\0Z";
  const auto byte = [&] { return kBytes[random() % (sizeof kBytes - 1)]; };
  std::string bytes;
  for (int pieces = 5 + static_cast<int>(random() % 40); pieces > 0; --pieces) {
    std::string record = PlausibleRecord(random, 1 + static_cast<int>(random() % 12));
    switch (random() % 6) {
      case 0:
        bytes += record;
        break;
      case 1:
        bytes += record.substr(0, 1 + random() % 24);
        break;
      case 2:
        bytes += record.substr(random() % 24);
        break;
      case 3:
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) bytes += byte();
        break;
      case 4:
        record[random() % 25] = byte();
        bytes += record;
        break;
      default:
        bytes += record + record.substr(random() % 25, random() % 10);
        break;
    }
  }
  return bytes;
}

TEST(PlainReadingTest, TheReadersShortcutsChangeNoPiece) {
  for (const Damage damage : kDamages) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
      ExpectPlainReading(MakeDamagedFile(damage, seed).bytes,
                         std::string(DamageName(damage)) + ", seed " + std::to_string(seed));
  }
  std::mt19937 random(70);
  for (int file = 0; file < 400; ++file) ExpectPlainReading(Mix(random), "mix " + std::to_string(file));
  // Long enough to be settled several times, with damage of every kind among its records.
  std::string longFile;
  for (std::uint32_t seed = 100; longFile.size() < 30000; ++seed)
    longFile += MakeDamagedFile(kDamages[seed % std::size(kDamages)], seed).bytes;
  ExpectPlainReading(longFile, "a long file");
}

}  // namespace
