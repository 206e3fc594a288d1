#include "platform/data_files/record_slots.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace vb {

namespace {

int OwnerOf(std::string_view slot, const OwnerField& field) {
  if (field.width <= 0) return 0;
  const auto from = static_cast<size_t>(field.offset);
  const std::string_view f =
      from < slot.size() ? slot.substr(from, static_cast<size_t>(field.width)) : std::string_view();
  if (std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '\0'; })) return kNoOne;
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  int n = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = n * 10 + (f[i] - '0');
  return n;
}

// What a reading of the bytes between two records leaves: stray bytes (`strays`: in no whole
// slot, no torn write, no crash's zeros and no blanks, such as the end of a record or a line end);
// the bytes of whole slots of another shape that the record's shape has no place for (`misfits`);
// those slots (`others`: a crash's zeros, blanks and a torn record filled up with blanks are not
// counted), and among them the ones that differ from a record only in their first byte, such as a
// code that begins with a digit (`firstOnly`); torn writes (`torn`: each one a crash); and the
// bytes outside whole slots (`loose`). Counted by the byte or by the piece, never weighed by a
// piece's length.
struct Leftovers {
  size_t strays = 0;
  size_t misfits = 0;
  size_t others = 0;
  size_t firstOnly = 0;
  size_t torn = 0;
  size_t loose = 0;
  Leftovers operator+(const Leftovers& o) const {
    return {strays + o.strays,       misfits + o.misfits, others + o.others,
            firstOnly + o.firstOnly, torn + o.torn,       loose + o.loose};
  }
};

// Two questions are asked of the same bytes, and weigh what a reading leaves differently.
enum class Weighing {
  // Which of two overlapping windows is the record: the reading that leaves fewer bytes that
  // nothing explains (strays and misfits alike), so that a record's last digits left over never
  // count for less by hiding in a slot of junk after it; then fewer slots of another shape. The
  // end of a record left over (what could end one, such as the tail of a slot that an in-step
  // rewrite cut in two) is one stray however long, as a torn write is the start of one; and a
  // slot right before a record that differs from one only in its first byte counts neither that
  // byte nor itself. So a torn letter and a record a byte later do not beat a record read whole
  // for taking the first byte of what follows it.
  Records,
  // How the bytes between records are cut: fewest bytes that nothing explains, as above, so that
  // a slot of junk never hides a stray; then fewest slots of another shape, but for one right
  // before a record that differs from a record only in its first byte (a code that begins with a
  // digit): such a slot, in step with the record after it, weighs a little less than a torn write
  // and its first byte nothing, so that it is read as another writer's entry rather than as two
  // torn writes in a row (a torn letter and the slot's first byte, then the rest of it); then the
  // fewest torn writes.
  Cuts,
};

// What nothing explains in a reading: a stray byte weighs as two misfits, since
// a slot of another writer may differ from a record's shape in a field or two.
size_t Unexplained(const Leftovers& l) { return 2 * l.strays + l.misfits; }

// The order of two readings' leftovers under a weighing (less is likelier). Where two readings
// still tie, the fewer torn writes, then the fewer loose bytes.
std::tuple<size_t, size_t, size_t, size_t, size_t> Key(const Leftovers& l, Weighing w) {
  if (w == Weighing::Records)
    return {Unexplained(l) - l.firstOnly, 0, l.others - l.firstOnly, l.torn, l.loose};
  return {Unexplained(l) - l.firstOnly, l.others - l.firstOnly, 4 * l.torn + 3 * l.firstOnly,
          l.torn, l.loose};
}

// The slots of a file whose records have a shape that can be checked (see ForEachSlot).
class SlotReader {
 public:
  SlotReader(std::string_view bytes, const RecordFormat& format,
             const std::function<void(const RecordSlot&)>& visit)
      : bytes_(bytes), format_(format), length_(static_cast<size_t>(format.length)), visit_(visit) {}

  void Run() {
    size_t end = 0;
    std::optional<size_t> previous;
    while (const std::optional<size_t> at = NextRecord(end, previous)) {
      if (*at > end) AddRun(end, *at, previous ? previous : at);
      Add(RecordSlot::Kind::Record, *at, length_);
      end = *at + length_;
      previous = at;
    }
    if (end < bytes_.size()) AddRun(end, bytes_.size(), previous);
  }

 private:
  void Add(RecordSlot::Kind kind, size_t at, size_t size) const {
    const std::string_view b = bytes_.substr(at, size);
    visit_({kind, at, b, OwnerOf(b, format_.owner)});
  }

  bool Fits(size_t at) const {
    return at + length_ <= bytes_.size() && format_.isRecord(bytes_.substr(at, length_));
  }
  bool Likely(size_t at) const {
    return format_.isLikely && format_.isLikely(bytes_.substr(at, length_));
  }
  // The first place at or after `from` where a window passes the check; the file's end if none.
  size_t NextFit(size_t from) const {
    for (size_t at = from; at + length_ <= bytes_.size(); ++at)
      if (Fits(at)) return at;
    return bytes_.size();
  }

  // Torn writes and slots of another shape are weighed against the record at `near` (none
  // without it).
  void SetNear(std::optional<size_t> near) const {
    completion_.reset();
    if (!near) return;
    completion_ = bytes_.substr(*near, length_);
    whole_.assign(*completion_);
    if (shape_.empty()) {
      shape_.assign(*completion_);
      fits_.assign(length_ * 256, -1);
    }
  }

  // Whether `byte` has a place at `i` of a record: put there in the first record met, that record
  // still passes the check. Each place and byte is checked once.
  bool FitsAt(size_t i, char byte) const {
    int8_t& known = fits_[i * 256 + static_cast<unsigned char>(byte)];
    if (known < 0) {
      const char kept = shape_[i];
      shape_[i] = byte;
      known = format_.isRecord(shape_) ? 1 : 0;
      shape_[i] = kept;
    }
    return known == 1;
  }

  // How many bytes from `at` (at most `room`, fewer than a record's length) can be a torn write:
  // the start of a record, which completed with the end of the record in `whole_` passes the
  // check. A torn write's own first bytes are the start of a record too, so the first byte that
  // is not ends it.
  size_t TornLength(size_t at, size_t room) const {
    size_t k = 0;
    for (; k + 1 < length_ && k < room; ++k) {
      whole_[k] = bytes_[at + k];
      if (!format_.isRecord(whole_)) break;
    }
    for (size_t i = 0; i <= k && i + 1 < length_; ++i) whole_[i] = (*completion_)[i];
    return k;
  }

  // A whole slot of another shape at `at` as Leftovers: the bytes of it that have no place in a
  // record (FitsAt; 1 without a record to weigh them against), and, for a slot right before a
  // record (`beforeRecord`), whether its first byte is the only one.
  Leftovers OtherSlot(size_t at, bool beforeRecord) const {
    Leftovers slot{.others = 1};
    if (!completion_) {
      slot.misfits = 1;
      return slot;
    }
    bool first = false;
    for (size_t i = 0; i < length_; ++i) {
      if (!FitsAt(i, bytes_[at + i])) {
        ++slot.misfits;
        first = first || i == 0;
      }
    }
    slot.firstOnly = beforeRecord && first && slot.misfits == 1 ? 1 : 0;
    return slot;
  }

  // Whether the whole slot at `at` is a torn write filled up with blanks: the start of a record
  // (completed by the record at `near`), then nothing but blanks.
  bool FilledUp(size_t at) const {
    if (!completion_) return false;
    size_t end = length_;
    while (end > 0 && bytes_[at + end - 1] == ' ') --end;
    return end > 0 && end < length_ && TornLength(at, end) >= end;
  }

  // The bytes [from, to) between two records (or a record and one of the file's ends) read with
  // the least leftovers under the weighing `w`: as whole slots (another writer's records, a
  // crash's zeros, blanks, a torn record filled up with blanks), torn writes (completed by the
  // record at `near`; none without it), zero bytes and blanks, and stray bytes. Returns the
  // leftovers; `pieces`, when given, gets for each place of the run how the reading reached it: 0
  // by a whole slot, else the length of the loose piece that ends there. Where two readings leave
  // as much, the one whose last piece is loose, so that whole slots come first.
  Leftovers Explain(size_t from, size_t to, std::optional<size_t> near, Weighing w,
                    std::vector<uint8_t>* pieces) const {
    const size_t n = to - from;
    if (pieces) pieces->assign(n + 1, 0);
    if (n == 0) return {};
    SetNear(near);
    // No loose piece is as long as a record, nor noted in more than a byte.
    const size_t longest = std::min<size_t>(length_ - 1, 255);
    // The leftovers up to each of the last length_ places, and how long a torn write may be that
    // starts there.
    const size_t ring = length_ + 1;
    std::vector<std::optional<Leftovers>>& best = best_;
    std::vector<size_t>& torn = torn_;
    best.assign(ring, std::nullopt);
    torn.assign(ring, 0);
    best[0] = Leftovers{};
    size_t lastTornStart = SIZE_MAX;  // the last place where a torn write may start
    // Where the runs of blanks and zero bytes, and of blanks, that end at the current place start.
    size_t emptyFrom = 0, blanksFrom = 0;
    for (size_t j = 1; j <= n; ++j) {
      const size_t i = j - 1;  // the byte before place j
      const char b = bytes_[from + i];
      torn[i % ring] = near ? std::min(TornLength(from + i, n - i), longest) : 0;
      if (torn[i % ring] > 0) lastTornStart = i;
      if (b != '\0' && b != ' ') emptyFrom = j;
      if (b != ' ') blanksFrom = j;

      std::optional<Leftovers> here;
      uint8_t piece = 0;
      const auto consider = [&](size_t back, uint8_t how, const Leftovers& added) {
        const std::optional<Leftovers>& before = best[(j - back) % ring];
        if (!before) return;
        const Leftovers c = *before + added;
        if (!here || Key(c, w) <= Key(*here, w)) {
          here = c;
          piece = how;
        }
      };
      if (j >= length_) {
        const size_t start = j - length_;
        const bool empty = emptyFrom <= start;
        const bool filledUp =
            blanksFrom > start && blanksFrom < j && blanksFrom - start <= torn[start % ring];
        if (empty)
          consider(length_, 0, {});
        else if (filledUp)
          consider(length_, 0, {.torn = 1});
        else
          consider(length_, 0, OtherSlot(from + start, j == n && to < bytes_.size()));
      }
      consider(1, 1, {.strays = 1, .loose = 1});  // any byte can be a stray
      // Which window is the record: the end of a record (bytes that could end one, such as the
      // last digits of a slot whose start was cut away) is one stray however long. Any end of an
      // end is an end too, so the first byte that is not ends it.
      if (near && w == Weighing::Records) {
        for (size_t k = 1; k <= std::min(j, longest) && FitsAt(length_ - k, bytes_[from + j - k]);
             ++k)
          if (k > 1) consider(k, static_cast<uint8_t>(k), {.strays = 1, .loose = k});
      }
      if (lastTornStart != SIZE_MAX && j - lastTornStart <= longest) {
        for (size_t k = std::min(j, longest); k >= 1; --k)
          if (torn[(j - k) % ring] >= k)
            consider(k, static_cast<uint8_t>(k), {.torn = 1, .loose = k});
      }
      // A crash's zero bytes, and blanks: an append's padding before the record it wrote in step
      // after a torn write it could not cut, or a torn write's filling.
      if (b == '\0' || b == ' ') consider(1, 1, {.loose = 1});
      best[j % ring] = here;
      if (pieces) (*pieces)[j] = piece;
    }
    return *best[n % ring];
  }

  // Visits the slots of the run [from, to) as read with the fewest leftovers: its whole slots as
  // Unknown, the loose bytes between them as one fragment each, and a torn write filled up with
  // blanks as a fragment of its own.
  void AddRun(size_t from, size_t to, std::optional<size_t> near) const {
    const auto addWhole = [&](size_t at) {
      Add(FilledUp(at) ? RecordSlot::Kind::Fragment : RecordSlot::Kind::Unknown, at, length_);
    };
    // A run of whole records' length lies in step with the records around it: its slots are read
    // in their places, as readers by place read them.
    if ((to - from) % length_ == 0) {
      SetNear(near);
      for (size_t at = from; at < to; at += length_) addWhole(at);
      return;
    }
    std::vector<uint8_t> pieces;
    Explain(from, to, near, Weighing::Cuts, &pieces);
    struct Cut {
      size_t start, end;
      bool whole;
    };
    std::vector<Cut> cut;  // last first
    size_t j = to - from, looseEnd = j;
    while (j > 0) {
      if (pieces[j] == 0) {
        if (looseEnd > j) cut.push_back({j, looseEnd, false});
        cut.push_back({j - length_, j, true});
        j -= length_;
        looseEnd = j;
      } else {
        j -= pieces[j];
      }
    }
    if (looseEnd > 0) cut.push_back({0, looseEnd, false});
    for (auto it = cut.rbegin(); it != cut.rend(); ++it) {
      if (it->whole)
        addWhole(from + it->start);
      else
        Add(RecordSlot::Kind::Fragment, from + it->start, it->end - it->start);
    }
  }

  // Whether the record at `later` is the likelier reading than the one at `earlier`, which it
  // overlaps (both pass the check), after the record at `previous` that ended at `anchor`: the
  // reading that leaves fewer bytes that nothing explains, then fewer slots of another shape
  // (Weighing::Records), between the record before and the next window that passes the check;
  // then the one whose values are likely where only one's are; then the one that needs fewer torn
  // writes; then the one in step with the record before it; where neither is, the later one.
  bool Beats(size_t later, size_t earlier, size_t anchor, std::optional<size_t> previous) const {
    const size_t next = NextFit(later + length_);
    const auto leftovers = [&](size_t at) {
      return Explain(anchor, at, previous ? previous : std::optional(at), Weighing::Records,
                     nullptr) +
             Explain(at + length_, next, at, Weighing::Records, nullptr);
    };
    const Leftovers l = leftovers(later), e = leftovers(earlier);
    const auto weight = [](const Leftovers& x) {
      const auto key = Key(x, Weighing::Records);
      return std::tuple(std::get<0>(key), std::get<2>(key));
    };
    if (weight(l) != weight(e)) return weight(l) < weight(e);
    const bool lv = Likely(later), ev = Likely(earlier);
    if (lv != ev) return lv;
    if (l.torn != e.torn) return l.torn < e.torn;
    return (earlier - anchor) % length_ != 0;
  }

  // The next record at or after `anchor`, where the record at `previous` ended.
  std::optional<size_t> NextRecord(size_t anchor, std::optional<size_t> previous) const {
    size_t at = NextFit(anchor);
    if (at == bytes_.size()) return std::nullopt;
    for (size_t k = 1; k < length_ && at + k + length_ <= bytes_.size(); ++k) {
      if (Fits(at + k) && Beats(at + k, at, anchor, previous)) {
        at += k;
        k = 0;  // and weigh the windows overlapping this one
      }
    }
    return at;
  }

  std::string_view bytes_;
  const RecordFormat& format_;
  size_t length_;
  const std::function<void(const RecordSlot&)>& visit_;
  // A torn write completed with the end of a record (`completion_`), to be checked.
  mutable std::string whole_;
  mutable std::optional<std::string_view> completion_;
  // The first record met, and FitsAt's answers for it by place and byte (-1: not asked yet).
  mutable std::string shape_;
  mutable std::vector<int8_t> fits_;
  // Explain's working places, kept from call to call.
  mutable std::vector<std::optional<Leftovers>> best_;
  mutable std::vector<size_t> torn_;
};

}  // namespace

void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit) {
  if (format.length <= 0) return;
  if (!format.isRecord) {
    const auto length = static_cast<size_t>(format.length);
    const auto add = [&](RecordSlot::Kind kind, size_t at, size_t size) {
      const std::string_view b = bytes.substr(at, size);
      visit({kind, at, b, OwnerOf(b, format.owner)});
    };
    size_t at = 0;
    for (; at + length <= bytes.size(); at += length) add(RecordSlot::Kind::Record, at, length);
    if (at < bytes.size()) add(RecordSlot::Kind::Fragment, at, bytes.size() - at);
    return;
  }
  SlotReader(bytes, format, visit).Run();
}

std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format) {
  std::vector<RecordSlot> slots;
  ForEachSlot(bytes, format, [&slots](const RecordSlot& slot) { slots.push_back(slot); });
  return slots;
}

std::string JoinedRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += r;
  return bytes;
}

}  // namespace vb
