#include "platform/data_files/record_removal.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>

namespace vb {

namespace {

using vb::Cost;
using reading::EventsOf;
using reading::Model;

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

// Whom a reading of the stretch `s` of `bytes` of no more damage than its cheapest gives some of
// the bytes of the piece at `at` (of `owner`): a record or entry of another owner (an entry of
// nobody's is not the student's either), Another as soon as that owner is a number.
Sharer SharedInStretch(std::string_view bytes, Stretch s, size_t at, int owner, const Model& m) {
  const auto length = static_cast<size_t>(m.Length());
  const std::string_view part = bytes.substr(s.from, s.to - s.from);
  // The cheapest readings of the stretch's first bytes, each as long as it may be.
  const std::vector<Cost> before = reading::PrefixCosts(part, m);
  const int64_t cheapest = EventsOf(before.back());
  const size_t first = std::max(s.from, at >= length - 1 ? at - (length - 1) : 0);
  Sharer found = Sharer::None;
  for (size_t w = first; w < at + length && w + length <= s.to; ++w) {
    if (w == at) continue;
    const uint32_t misfits = m.WindowMisfits(bytes, static_cast<int64_t>(w));
    if (!m.MayBeWhole(bytes, static_cast<int64_t>(w), misfits)) continue;
    const int other = m.Owner(bytes.substr(w, length));
    if (other == owner || (other == kNoOne && found != Sharer::None)) continue;
    const Sharer sharer = other == kNoOne ? Sharer::NoOne : Sharer::Another;
    // A window of a record's layout may always be another's record.
    if (misfits == 0) return sharer;
    const Cost start = before[w - s.from];
    if (start >= reading::kInf || EventsOf(start) + std::popcount(misfits) > cheapest) continue;
    const Cost with = start + m.Whole(bytes, static_cast<int64_t>(w), misfits) +
                      reading::CheapestCost(bytes.substr(w + length, s.to - w - length), m);
    if (EventsOf(with) > cheapest) continue;
    if (sharer == Sharer::Another) return sharer;
    found = sharer;
  }
  return found;
}

}  // namespace

int64_t PieceEvents(const RecordSlot& slot, const Model& model) {
  switch (slot.kind) {
    case RecordSlot::Kind::Record:
      return 0;
    case RecordSlot::Kind::Entry:
      return model.MisfitsCost(slot.bytes, 0, model.WindowMisfits(slot.bytes, 0)) / kEvent;
    case RecordSlot::Kind::Unexplained:
      return model.UnexplainedEvents(slot.bytes);
    default:
      return 1;
  }
}

std::vector<ReadPiece> ReadPieces(std::string_view bytes, const RecordFormat& format) {
  std::vector<ReadPiece> pieces;
  const std::unique_ptr<Model> model =
      format.Modelled() ? std::make_unique<Model>(format) : nullptr;
  ForEachSlot(bytes, format, [&](const RecordSlot& slot) {
    const int64_t events = model ? PieceEvents(slot, *model) : slot.Whole() ? 0 : 1;
    pieces.push_back({slot.offset, slot.owner, static_cast<uint16_t>(events), slot.kind});
  });
  return pieces;
}

std::vector<Sharer> MayBeAnothers(std::string_view bytes, const std::vector<ReadPiece>& pieces,
                                  const std::vector<size_t>& asked, const RecordFormat& format) {
  std::vector<Sharer> may(asked.size(), Sharer::None);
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
    for (size_t j = i; j < pieces.size() && pieces[j].offset < s.to; ++j)
      events += pieces[j].events;
    if (events == 0) continue;
    may[k] = SharedInStretch(bytes, s, piece.offset, piece.owner, m);
  }
  return may;
}

namespace {

// ReadsOtherwise, by `model` where one is given (else by `format`).
std::vector<size_t> ReadsOtherwiseBy(std::string_view bytes, const RecordFormat& format,
                                     const Model* model, const std::vector<MeantPiece>& meant,
                                     size_t skip) {
  std::vector<size_t> differences;
  size_t next = 0;
  const std::function<void(const RecordSlot&)> visit = [&](const RecordSlot& slot) {
    if (!slot.Whole() || slot.offset == skip) return;
    while (next < meant.size() && meant[next].offset < slot.offset)
      differences.push_back(meant[next++].offset);
    if (next < meant.size() && meant[next] == MeantPiece{slot.offset, slot.owner}) {
      ++next;
      return;
    }
    differences.push_back(slot.offset);
  };
  if (model)
    reading::ForEachSlot(bytes, *model, visit);
  else
    ForEachSlot(bytes, format, visit);
  for (; next < meant.size(); ++next) differences.push_back(meant[next].offset);
  return differences;
}

}  // namespace

std::vector<size_t> ReadsOtherwise(std::string_view bytes, const RecordFormat& format,
                                   const std::vector<MeantPiece>& meant, size_t skip) {
  return ReadsOtherwiseBy(bytes, format, nullptr, meant, skip);
}

namespace {

// The pieces from `lo` to `hi` of `pieces` (indices) around piece g that go: out to three records
// in a row on either side that stay, over pieces that go too (`goes`). Whether any other piece
// among them is no record.
bool DamageAround(const std::vector<ReadPiece>& pieces, const std::vector<bool>& goes, size_t g,
                  size_t& lo, size_t& hi) {
  bool damage = false;
  const auto look = [&](size_t i, int& clean) {
    if (goes[i]) return;
    const bool record = pieces[i].kind == RecordSlot::Kind::Record;
    damage = damage || !record;
    clean = record ? clean + 1 : 0;
  };
  int clean = 0;
  for (lo = g; lo > 0 && clean < 3;) look(--lo, clean);
  clean = 0;
  for (hi = g; hi + 1 < pieces.size() && clean < 3;) look(++hi, clean);
  return damage;
}

}  // namespace

std::vector<size_t> ReadsOtherwiseWithout(std::string_view bytes,
                                          const std::vector<ReadPiece>& pieces,
                                          const std::vector<size_t>& gone,
                                          const RecordFormat& format) {
  const auto length = static_cast<size_t>(format.length);
  const std::unique_ptr<Model> model =
      format.Modelled() ? std::make_unique<Model>(format) : nullptr;
  std::vector<bool> goes(pieces.size(), false);
  std::vector<size_t> goneAt;  // indices of the pieces that go
  for (size_t i = 0, k = 0; i < pieces.size() && k < gone.size(); ++i) {
    if (pieces[i].offset != gone[k]) continue;
    goes[i] = true;
    goneAt.push_back(i);
    ++k;
  }
  // The stretches to read again (piece indices), merged where they meet.
  std::vector<std::pair<size_t, size_t>> stretches;
  for (const size_t g : goneAt) {
    size_t lo = 0, hi = 0;
    if (!DamageAround(pieces, goes, g, lo, hi)) continue;
    if (!stretches.empty() && lo <= stretches.back().second)
      stretches.back().second = std::max(stretches.back().second, hi);
    else
      stretches.emplace_back(lo, hi);
  }
  std::vector<size_t> differences;
  size_t before = 0;  // the pieces that go before the stretch
  for (const auto& [lo, hi] : stretches) {
    while (before < goneAt.size() && goneAt[before] < lo) ++before;
    std::string part;
    std::vector<MeantPiece> meant;
    for (size_t i = lo; i <= hi; ++i) {
      if (goes[i]) continue;
      const size_t end = i + 1 < pieces.size() ? pieces[i + 1].offset : bytes.size();
      if (pieces[i].Whole()) meant.push_back({part.size(), pieces[i].owner});
      part.append(bytes.substr(pieces[i].offset, end - pieces[i].offset));
    }
    const size_t newFrom = pieces[lo].offset - before * length;
    for (const size_t d : ReadsOtherwiseBy(part, format, model.get(), meant, std::string::npos))
      differences.push_back(newFrom + d);
  }
  return differences;
}

size_t EndOfWholeWindows(std::string_view bytes, const RecordFormat& format, int64_t most) {
  const auto length = static_cast<size_t>(format.length);
  if (!format.Modelled() || bytes.size() < length) return 0;
  const Model m(format);
  for (size_t s = bytes.size() - length + 1; s-- > 0;) {
    const auto at = static_cast<int64_t>(s);
    const uint32_t misfits = m.WindowMisfits(bytes, at);
    if (misfits == 0 ||
        (m.MayBeWhole(bytes, at, misfits) && m.MisfitsCost(bytes, at, misfits) <= most * kEvent))
      return s + length;
  }
  return 0;
}

}  // namespace vb
