#include "platform/data_files/record_removal.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace vb {

namespace {

using vb::Cost;
using reading::EventsOf;
using reading::Model;

// The damage events of a piece of a reading.
uint32_t EventsOfPiece(const RecordSlot& slot, const Model* model) {
  switch (slot.kind) {
    case RecordSlot::Kind::Record:
      return 0;
    case RecordSlot::Kind::Entry:
      return model ? static_cast<uint32_t>(std::popcount(model->WindowMisfits(slot.bytes, 0))) : 1;
    case RecordSlot::Kind::Unexplained:
      return static_cast<uint32_t>(slot.bytes.size());
    default:
      return 1;
  }
}

// The bytes of `pieces` from piece `lo` to piece `hi` (inclusive), as offsets.
struct Stretch {
  size_t from, to;
};
Stretch Around(const std::vector<ReadPiece>& pieces, size_t i, size_t bytes, size_t before,
               size_t after) {
  const size_t at = pieces[i].offset;
  size_t lo = i, hi = i;
  // At least two pieces and `before` bytes back, and likewise on.
  while (lo > 0 && (i - lo < 2 || pieces[lo].offset + before > at)) --lo;
  const auto end = [&](size_t k) { return k + 1 < pieces.size() ? pieces[k + 1].offset : bytes; };
  while (hi + 1 < pieces.size() && (hi - i < 2 || end(hi) < at + after)) ++hi;
  return {pieces[lo].offset, end(hi)};
}

// Whether a reading of the stretch `s` of `bytes` of no more damage than its cheapest gives some
// of the bytes of the piece at `at` (of `owner`) to a record or entry of another owner.
bool SharedInStretch(std::string_view bytes, Stretch s, size_t at, int owner, const Model& m) {
  const auto length = static_cast<size_t>(m.Length());
  const std::string_view part = bytes.substr(s.from, s.to - s.from);
  // The cheapest readings of the stretch's first bytes, each as long as it may be.
  const std::vector<Cost> before = reading::PrefixCosts(part, m);
  const int64_t cheapest = EventsOf(before.back());
  const size_t first = std::max(s.from, at >= length - 1 ? at - (length - 1) : 0);
  for (size_t w = first; w < at + length && w + length <= s.to; ++w) {
    if (w == at) continue;
    const uint32_t misfits = m.WindowMisfits(bytes, static_cast<int64_t>(w));
    if (!m.MayBeWhole(bytes, static_cast<int64_t>(w), misfits)) continue;
    const int other = m.Owner(bytes.substr(w, length));
    if (other == owner || other == kNoOne) continue;
    const Cost start = before[w - s.from];
    if (start >= reading::kInf || EventsOf(start) + std::popcount(misfits) > cheapest) continue;
    const Cost with = start + m.Whole(bytes, static_cast<int64_t>(w), misfits) +
                      reading::CheapestCost(bytes.substr(w + length, s.to - w - length), m);
    if (EventsOf(with) <= cheapest) return true;
  }
  return false;
}

}  // namespace

std::vector<ReadPiece> ReadPieces(std::string_view bytes, const RecordFormat& format) {
  std::vector<ReadPiece> pieces;
  const std::unique_ptr<Model> model = format.Modelled() ? std::make_unique<Model>(format) : nullptr;
  ForEachSlot(bytes, format, [&](const RecordSlot& slot) {
    pieces.push_back({slot.offset, slot.owner, EventsOfPiece(slot, model.get()), slot.kind});
  });
  return pieces;
}

std::vector<bool> MayBeAnothers(std::string_view bytes, const std::vector<ReadPiece>& pieces,
                                const std::vector<size_t>& asked, const RecordFormat& format) {
  std::vector<bool> may(asked.size(), false);
  if (!format.Modelled()) return may;
  const Model m(format);
  const auto length = static_cast<size_t>(format.length);
  for (size_t k = 0; k < asked.size(); ++k) {
    const size_t i = asked[k];
    const ReadPiece& piece = pieces[i];
    // Where the pieces around it need no damage, the reading there is the only one of none: no
    // other tiling of the same bytes by whole records starts and ends at the same places.
    const Stretch s = Around(pieces, i, bytes.size(), 3 * length, 4 * length);
    uint32_t events = 0;
    for (size_t j = i; j > 0 && pieces[j].offset > s.from; --j) events += pieces[j - 1].events;
    for (size_t j = i; j < pieces.size() && pieces[j].offset < s.to; ++j) events += pieces[j].events;
    if (events == 0) continue;
    may[k] = SharedInStretch(bytes, s, piece.offset, piece.owner, m);
  }
  return may;
}

std::vector<size_t> ReadsOtherwise(std::string_view bytes, const RecordFormat& format,
                                   const std::vector<MeantPiece>& meant, size_t skip) {
  std::vector<size_t> differences;
  size_t next = 0;
  ForEachSlot(bytes, format, [&](const RecordSlot& slot) {
    if (!slot.Whole() || slot.offset == skip) return;
    while (next < meant.size() && meant[next].offset < slot.offset)
      differences.push_back(meant[next++].offset);
    if (next < meant.size() && meant[next] == MeantPiece{slot.offset, slot.owner}) {
      ++next;
      return;
    }
    differences.push_back(slot.offset);
  });
  for (; next < meant.size(); ++next) differences.push_back(meant[next].offset);
  return differences;
}

size_t EndOfWholeWindows(std::string_view bytes, const RecordFormat& format) {
  const auto length = static_cast<size_t>(format.length);
  if (!format.Modelled() || bytes.size() < length) return 0;
  const Model m(format);
  for (size_t s = bytes.size() - length + 1; s-- > 0;)
    if (m.WindowMisfits(bytes, static_cast<int64_t>(s)) == 0) return s + length;
  return 0;
}

}  // namespace vb
