#pragma once

// What a change of a record file may take out of it, by the reading of record_slots.h: a store
// cuts only bytes that no whole record could hold, an erase only what no reading of as much damage
// gives to another owner, and neither leaves the bytes it keeps to be read otherwise.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/data_files/record_slots.h"

namespace vb {

// A piece of a reading as a change goes by it: where it stands, what it is, whose, and its damage
// events (record_model.h).
struct ReadPiece {
  size_t offset;
  int owner;  // RecordSlot::owner
  uint16_t events;
  RecordSlot::Kind kind;
  bool Whole() const { return kind == RecordSlot::Kind::Record || kind == RecordSlot::Kind::Entry; }
};

// The damage events of a piece of a reading under `model`.
int64_t PieceEvents(const RecordSlot& slot, const reading::Model& model);

// The pieces of the reading of `bytes` (ForEachSlot), with their damage.
std::vector<ReadPiece> ReadPieces(std::string_view bytes, const RecordFormat& format);

// Who else a reading may give a record's bytes to: nobody, another owner, or only an entry whose
// owner field holds nothing (kNoOne).
enum class Sharer : unsigned char { None, Another, NoOne };

// Of the pieces `pieces[i]` for each i of `asked` (records or entries of the reading `pieces` of
// `bytes`): whether it may be another's record, where the bytes around it need damage: a window
// of a record's layout and another owner overlaps it, or a reading of the bytes around it with no
// more damage events than the cheapest gives any of its bytes to a record or entry of another
// owner (Another wherever one such owner is a number). Never in a file read by place, nor among
// records that need no damage.
std::vector<Sharer> MayBeAnothers(std::string_view bytes, const std::vector<ReadPiece>& pieces,
                                  const std::vector<size_t>& asked, const RecordFormat& format);

// A record or entry a change means to leave: its place in the new bytes, and its owner.
struct MeantPiece {
  size_t offset;
  int owner;
  bool operator==(const MeantPiece&) const = default;
};

// The one check of every change: the places in `bytes` (the new bytes, or their last part) where
// its records and entries differ from `meant` (in order): a meant piece not read at its place
// with its owner, or a record or entry read that is not meant. A piece read at `skip` (the new
// record of a store) is not compared.
std::vector<size_t> ReadsOtherwise(std::string_view bytes, const RecordFormat& format,
                                   const std::vector<MeantPiece>& meant,
                                   size_t skip = std::string_view::npos);

// ReadsOtherwise of the bytes without the pieces at `gone` (sorted offsets of records or entries of
// `pieces`, the reading of `bytes`), as places in those new bytes, against the records and entries
// of `pieces` that stay. The new bytes are read only around the pieces that go and have damage
// near them: between records without damage every reading of the bytes agrees, so a stretch is
// read from three such records before to three after, and the rest reads as it did.
std::vector<size_t> ReadsOtherwiseWithout(std::string_view bytes,
                                          const std::vector<ReadPiece>& pieces,
                                          const std::vector<size_t>& gone,
                                          const RecordFormat& format);

// Where the bytes end that some window of the record's length could hold as a record, or as an
// entry of at most `most` damage events (0 where no window could): a store that would cut pieces of
// that much damage cuts nothing before it, since a reading of no more damage holds them whole.
size_t EndOfWholeWindows(std::string_view bytes, const RecordFormat& format, int64_t most = 0);

}  // namespace vb
