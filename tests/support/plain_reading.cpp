#include "support/plain_reading.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace testing_support {

namespace {

using Kind = vb::RecordSlot::Kind;
using Weight = int64_t;  // in 1/64 bit, rounded piece by piece as the reader does
constexpr Weight kNever = std::numeric_limits<Weight>::max() / 4;

Weight In64ths(double bits) { return static_cast<Weight>(bits * 64 + (bits < 0 ? -0.5 : 0.5)); }


// What a record's owner field says, as RecordSlot::owner has it.
int OwnerNumber(std::string_view piece, const vb::OwnerField& field) {
  if (field.width <= 0) return 0;
  std::string f(piece.substr(std::min(piece.size(), static_cast<size_t>(field.offset)),
                             static_cast<size_t>(field.width)));
  if (f.find_first_not_of(std::string(" \0", 2)) == std::string::npos) return vb::kNoOne;
  f.erase(0, f.find_first_not_of(' '));
  int n = 0;
  for (const char c : f) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

class Plain {
 public:
  Plain(std::string_view bytes, const vb::RecordFormat& format) : b_(bytes), f_(format) {}

  std::vector<vb::RecordSlot> Read() {
    const auto n = static_cast<int64_t>(b_.size());
    weight_.assign(static_cast<size_t>(n + 1), kNever);
    from_.assign(static_cast<size_t>(n + 1), 0);
    kind_.assign(static_cast<size_t>(n + 1), Kind::Unexplained);
    split_.assign(static_cast<size_t>(n + 1), 0);
    weight_[0] = 0;
    Classify();
    const int len = f_.length;
    for (int64_t e = 1; e <= n; ++e) {
      cost_ = kNever;
      kindNow_ = Kind::Unexplained;
      start_ = 0;
      splitNow_ = 0;
      for (int m = 1; m <= len && m <= e; ++m) {
        const int64_t s = e - m;
        if (weight_[static_cast<size_t>(s)] >= kNever) continue;
        if (m == len) Window(s);
        if (m < len && Fits(s, 0, m)) Torn(s, m);
      }
      Runs(e);
      Unexplained(e);
      Splits(e);
      weight_[static_cast<size_t>(e)] = cost_;
      from_[static_cast<size_t>(e)] = start_;
      kind_[static_cast<size_t>(e)] = kindNow_;
      split_[static_cast<size_t>(e)] = splitNow_;
    }
    std::vector<vb::RecordSlot> slots;
    const auto add = [&](Kind k, int64_t s, int64_t e) {
      const std::string_view piece = b_.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
      const bool whole = k == Kind::Record || k == Kind::Entry;
      slots.push_back({k, static_cast<size_t>(s), piece,
                       whole ? OwnerNumber(piece, f_.owner) : vb::kNoOne});
    };
    for (int64_t e = n; e > 0; e = from_[static_cast<size_t>(e)]) {
      const int64_t s = from_[static_cast<size_t>(e)];
      const int split = split_[static_cast<size_t>(e)];
      if (split == 0) {
        add(kind_[static_cast<size_t>(e)], s, e);
        continue;
      }
      // A split write: its torn write of `torn` bytes, `records` records, its record end.
      const int torn = split / 8, records = split % 8;
      const int64_t end = s + torn + int64_t{len} * records;
      add(Kind::RecordEnd, end, e);
      for (int r = records; r > 0; --r) {
        const int64_t from = s + torn + int64_t{len} * (r - 1);
        add(Kind::Record, from, from + len);
      }
      add(Kind::TornWrite, s, s + torn);
    }
    std::reverse(slots.begin(), slots.end());
    return slots;
  }

 private:
  bool FitsAt(int place, int64_t at) const {
    return f_.fits(place, static_cast<unsigned char>(b_[static_cast<size_t>(at)]));
  }
  // Whether the m bytes at s fit the places from `place` on.
  bool Fits(int64_t s, int place, int m) const {
    for (int i = 0; i < m; ++i)
      if (!FitsAt(place + i, s + i)) return false;
    return true;
  }
  // The value of term i of the record whose window starts at `window`.
  Weight Value(size_t i, int64_t window) const {
    const vb::ValueTerm& t = f_.values[i];
    return In64ths(t.bits(b_.substr(static_cast<size_t>(window + t.first),
                                    static_cast<size_t>(t.last - t.first + 1))));
  }
  bool Usable(const vb::ValueTerm& t) const {
    return t.first >= 0 && t.last >= t.first && t.last < f_.length && t.bits;
  }
  void Consider(Weight w, Kind k, int64_t start, int split = 0) {
    if (w < cost_ || (w == cost_ && (k < kindNow_ || (k == kindNow_ && start < start_)))) {
      cost_ = w;
      kindNow_ = k;
      start_ = start;
      splitNow_ = split;
    }
  }

  // Whether the window at s could be a record or an entry: few bytes out of place, none of them a
  // control byte (but a zero byte), and the last one printable where it is one of them.
  bool MayBeWhole(int64_t s) const {
    if (s < 0 || s + f_.length > static_cast<int64_t>(b_.size())) return false;
    int misfits = 0;
    bool foreign = false;
    for (int t = 0; t < f_.length; ++t) {
      if (FitsAt(t, s + t)) continue;
      ++misfits;
      const auto b = static_cast<unsigned char>(b_[static_cast<size_t>(s + t)]);
      foreign = foreign || (b != 0 && (b < ' ' || b == 0x7F));
      if (t == f_.length - 1) foreign = foreign || b < ' ' || b > '~';
    }
    if (misfits == 0) return true;
    return misfits <= vb::kMostMisfits && !foreign;
  }

  // A whole window at s: a record, or an entry of another shape with few bytes out of place.
  void Window(int64_t s) {
    int misfits = 0;
    std::vector<bool> out(static_cast<size_t>(f_.length), false);
    for (int t = 0; t < f_.length; ++t) {
      if (FitsAt(t, s + t)) continue;
      out[static_cast<size_t>(t)] = true;
      ++misfits;
    }
    if (!MayBeWhole(s)) return;
    Weight damage = 0;
    for (int t = 0; t < f_.length; ++t)
      if (out[static_cast<size_t>(t)]) damage += b_[static_cast<size_t>(s + t)] == ' ' ? vb::kEvent : 2 * vb::kEvent;
    Consider(weight_[static_cast<size_t>(s)] + damage + Values(b_, s, out),
             misfits == 0 ? Kind::Record : Kind::Entry, s);
  }

  // The values of the terms of the record at `window` of `bytes` that no place of `out` falls in.
  Weight Values(std::string_view bytes, int64_t window, const std::vector<bool>& out) const {
    Weight w = 0;
    for (size_t i = 0; i < f_.values.size(); ++i) {
      const vb::ValueTerm& t = f_.values[i];
      if (!Usable(t)) continue;
      if (std::any_of(out.begin() + t.first, out.begin() + t.last + 1, [](bool o) { return o; }))
        continue;
      w += In64ths(t.bits(bytes.substr(static_cast<size_t>(window + t.first),
                                       static_cast<size_t>(t.last - t.first + 1))));
    }
    return w;
  }

  // A torn write: the first m places of a record.
  void Torn(int64_t s, int m) {
    Weight w = weight_[static_cast<size_t>(s)] + vb::kEvent;
    for (size_t i = 0; i < f_.values.size(); ++i) {
      const vb::ValueTerm& t = f_.values[i];
      if (!Usable(t)) continue;
      if (t.last < m) {
        w += Value(i, s);
      } else if (t.first < m && f_.tables) {
        w += In64ths(f_.tables->PartBits(
            i, b_.substr(static_cast<size_t>(s + t.first), static_cast<size_t>(m - t.first)),
            true));
      }
    }
    Consider(w, Kind::TornWrite, s);
  }

  // Split writes ending at e: a torn write of k bytes, m records, and the rest of the torn
  // write's record; the torn writes of each start from the shortest.
  void Splits(int64_t e) {
    const int len = f_.length;
    const std::vector<bool> none(static_cast<size_t>(len), false);
    for (int m = 1; m <= vb::kMostSplitRecords; ++m) {
      const int64_t t = e - int64_t{len} * (m + 1);
      if (t < 0 || weight_[static_cast<size_t>(t)] >= kNever) continue;
      for (int k = 1; k < len; ++k) {
        if (!Fits(t, 0, k) || !Fits(e - (len - k), k, len - k)) continue;
        Weight w = weight_[static_cast<size_t>(t)] + 2 * vb::kEvent;
        bool records = true;
        for (int r = 0; r < m && records; ++r) {
          const int64_t at = t + k + int64_t{len} * r;
          records = Fits(at, 0, len);
          if (records) w += Values(b_, at, none);
        }
        if (!records) continue;
        const auto at = [this](int64_t from, int n) {
          return std::string(b_.substr(static_cast<size_t>(from), static_cast<size_t>(n)));
        };
        const std::string joined = at(t, k) + at(e - (len - k), len - k);
        w += Values(joined, 0, none);
        Consider(w, Kind::RecordEnd, t, k * 8 + m);
      }
    }
  }

  // Runs of padding ending at e: the cheapest start, the earliest where they tie.
  void Runs(int64_t e) {
    const auto b = static_cast<unsigned char>(b_[static_cast<size_t>(e - 1)]);
    zeros_ = Run(zeros_, b == '\0', vb::kEvent, 0, e);
    blanks_ = Run(blanks_, b == ' ', vb::kEvent, 0, e);
    if (zeros_.first < kNever) Consider(zeros_.first, Kind::Padding, zeros_.second);
    if (blanks_.first < kNever) Consider(blanks_.first, Kind::Padding, blanks_.second);
  }

  // By position: whether the window there could be whole, and what its byte may be in junk.
  void Classify() {
    const auto n = static_cast<int64_t>(b_.size());
    whole_.assign(static_cast<size_t>(n), false);
    held_.assign(static_cast<size_t>(n), false);
    rest_.assign(static_cast<size_t>(n), false);
    begins_.assign(static_cast<size_t>(n), false);
    ends_.assign(static_cast<size_t>(n), false);
    for (int64_t x = 0; x < n; ++x) {
      const auto i = static_cast<size_t>(x);
      whole_[i] = MayBeWhole(x);
      for (int p = 0; p < f_.length; ++p) held_[i] = held_[i] || FitsAt(p, x);
      rest_[i] = held_[i] && !FitsAt(0, x);
      begins_[i] = !FitsAt(f_.length - 1, x) && b_[i] != ' ' && b_[i] != '\0';
      ends_[i] = !FitsAt(0, x) && b_[i] != '\0';
    }
  }

  // The bytes nothing else explains that end at e, from every start back to where they could no
  // longer reach: a run of junk (one event) begins with a byte that fits no record's last place
  // and is neither a blank nor a zero byte, ends with one that fits no record's first place and is
  // no zero byte, and holds no more than kMostInJunk bytes of a record's layout in a row nor two
  // zero bytes in a row; a record's rest (one
  // event for one byte, two for more) holds only bytes that fit some place but the first; neither
  // holds a window that could be whole.
  void Unexplained(int64_t e) {
    const bool ends = ends_[static_cast<size_t>(e - 1)];
    bool junk = true, rest = true;
    int held = 0;
    for (int64_t x = e - 1; x >= 0 && (junk || rest); --x) {
      const auto i = static_cast<size_t>(x);
      if (x + f_.length <= e && whole_[i]) break;
      held = held_[i] ? held + 1 : 0;
      junk = junk && held <= vb::kMostInJunk && (b_[i] != '\0' || x + 1 >= e || b_[i + 1] != '\0');
      rest = rest && rest_[i];
      if (weight_[i] >= kNever) continue;
      if (junk && ends && begins_[i]) Consider(weight_[i] + vb::kEvent, Kind::Unexplained, x);
      if (rest) Consider(weight_[i] + (e - x == 1 ? 1 : 2) * vb::kEvent, Kind::Unexplained, x);
    }
  }
  using OpenRun = std::pair<Weight, int64_t>;  // its weight so far and its start
  OpenRun Run(OpenRun run, bool goesOn, Weight start, Weight byte, int64_t e) const {
    if (!goesOn) return {kNever, 0};
    const Weight before = weight_[static_cast<size_t>(e - 1)];
    if (before < kNever && before + start < run.first) run = {before + start, e - 1};
    if (run.first < kNever) run.first += byte;
    return run;
  }

  std::string_view b_;
  const vb::RecordFormat& f_;
  std::vector<Weight> weight_;
  std::vector<int64_t> from_;
  std::vector<Kind> kind_;
  std::vector<int> split_;  // a split write's torn length * 8 + its records, or 0
  int splitNow_ = 0;
  Weight cost_ = kNever;
  Kind kindNow_ = Kind::Unexplained;
  int64_t start_ = 0;
  OpenRun zeros_{kNever, 0}, blanks_{kNever, 0};
  std::vector<bool> whole_, held_, rest_, begins_, ends_;
};

}  // namespace

std::vector<vb::RecordSlot> PlainReading(std::string_view bytes, const vb::RecordFormat& format) {
  return Plain(bytes, format).Read();
}

}  // namespace testing_support
