#include "platform/data_files/record_slots.h"

#include <algorithm>
#include <array>
#include <bit>

namespace vb {

namespace {

using Kind = RecordSlot::Kind;
using vb::Cost;
using reading::kInf;
using reading::Model;

// A split write (a torn write, whole records, the record end that completes it) as the kind of a
// position's last piece: kSplit + (records - 1) * 32 + the torn write's length.
constexpr unsigned kSplit = 64;

// An open run of bytes nothing else explains (a run of junk, or a record's rest) that ends at the
// position weighed last: it may start at any position after its last wall (a byte it may not
// hold, or the start of a window that could be whole and ends by there) and costs its start's
// cost and its events. Kept as the starts that may yet be the cheapest, in order: each costs no
// less than the one before it, so the first is the cheapest (the earliest where they tie), and a
// start that costs more than a later one is never needed again.
class JunkRun {
 public:
  // For runs over at most `positions` positions.
  void Reserve(size_t positions) {
    size_t capacity = 1;
    while (capacity < positions) capacity *= 2;
    starts_.assign(capacity, 0);
    mask_ = capacity - 1;
  }
  // Position x, of cost `c`, may start the run (`f`, `ring`: the costs of positions).
  void Open(int64_t x, Cost c, const Cost* f, uint64_t ring) {
    if (c >= kInf || x <= wall_) return;
    while (tail_ != head_ && f[starts_[(tail_ - 1) & mask_] & ring] > c) --tail_;
    starts_[tail_++ & mask_] = x;
  }
  // Whether a run could start at or before x.
  bool Reaches(int64_t x) const { return tail_ != head_ && starts_[head_ & mask_] <= x; }
  // No run that ends from here on starts at or before x.
  void Wall(int64_t x) {
    while (tail_ != head_ && starts_[head_ & mask_] <= x) ++head_;
    wall_ = std::max(wall_, x);
  }
  int64_t LastWall() const { return wall_; }
  bool Empty() const { return tail_ == head_; }
  int64_t From() const { return starts_[head_ & mask_]; }
  // Calls `visit` with each start kept.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (uint64_t i = head_; i != tail_; ++i) visit(starts_[i & mask_]);
  }
  // Keeps only the starts `keep` says yes to.
  template <typename Keep>
  void KeepOnly(Keep keep) {
    uint64_t to = head_;
    for (uint64_t i = head_; i != tail_; ++i)
      if (keep(starts_[i & mask_])) starts_[to++ & mask_] = starts_[i & mask_];
    tail_ = to;
  }

 private:
  std::vector<int64_t> starts_;
  uint64_t mask_ = 0, head_ = 0, tail_ = 0;
  int64_t wall_ = -1;
};

// The cheapest reading of a file (see record_model.h) by a dynamic program over its byte
// positions: the cheapest reading of the bytes before each position, and how its last piece got
// there. Only the last kRing positions are kept; pieces are visited once every reading that can
// still go on agrees on them.
//
// Each piece that could end at a position is weighed there, except where a bound on the least it
// could cost already exceeds the cheapest piece found for that position: such a piece can neither
// be the cheapest nor tie with it, so leaving it out changes no position's cost, last piece or
// kind, and so no reading.
class Reader {
 public:
  Reader(std::string_view bytes, const Model& model,
         const std::function<void(const RecordSlot&)>& visit)
      : bytes_(bytes), m_(model), visit_(visit), length_(model.Length()),
        splitLeast_(2 * kEvent + (kMostSplitRecords + 1) * model.Least()),
        entryLeast_(kEvent + model.Least()) {
    // A short file needs no more places than it has.
    while (ring_ < kRing && ring_ <= static_cast<int64_t>(bytes.size())) ring_ *= 2;
    f_.assign(static_cast<size_t>(ring_), kInf);
    from_.assign(static_cast<size_t>(ring_), 0);
    kind_.assign(static_cast<size_t>(ring_), 0);
    mark_.assign(static_cast<size_t>(ring_), -1);
    junk_.Reserve(static_cast<size_t>(ring_));
    rests_.Reserve(static_cast<size_t>(ring_));
    At(0) = 0;
  }

  void Run() {
    const auto n = static_cast<int64_t>(bytes_.size());
    const auto [in, f, from, kinds, ring] = Arrays();
    const uint32_t full = m_.Full();
    uint32_t prefixMisfit = ~uint32_t{0};
    OpenRun zeros, blanks;
    // By group of places (Model::LateMasks), bit i: the byte i bytes back has no place there (the
    // bytes before the file's start have none); up to kFewGroups of them in late0 to late3.
    const size_t groups = m_.LateMasks().size();
    std::array<uint32_t, 32> lateMasks{};
    std::copy(m_.LateMasks().begin(), m_.LateMasks().end(), lateMasks.begin());
    std::array<uint32_t, 32> late;
    late.fill(~uint32_t{0});
    uint32_t late0 = late[0], late1 = late[1], late2 = late[2], late3 = late[3];
    for (int64_t j = 0; j < n;) {
      // Records in step: while a window's bytes so far have the record's shape and no other window
      // fits, and no run of zero bytes or blanks is open or opens, the pieces that can end at a
      // position are that window's record or record's start, runs of junk, split writes and
      // entries; these are weighed as below, with the same bounds.
      if (zeros.cost >= kInf && blanks.cost >= kInf &&
          (~(((prefixMisfit << 1) | m_.Misfits(in[j])) & full) & full) == 1) {
        const int64_t entered = j;
        j = InStep(j, prefixMisfit);
        if (j > entered) {
          RebuildLate(late, j);
          late0 = late[0];
          late1 = late[1];
          late2 = late[2];
          late3 = late[3];
        }
      }
      if (j >= n) break;
      const unsigned char b = in[j];
      const int64_t e = j + 1;
      // Bit t: the window that starts t bytes back has a misfit so far.
      prefixMisfit = ((prefixMisfit << 1) | m_.Misfits(b)) & full;
      // Bit i: the byte i bytes back has no place at place length - 1 - i of the window that ends
      // here.
      uint32_t misfitsLate = 0;
      const uint32_t groupMisfits = m_.GroupMisfits(b);
      if (groups <= kFewGroups) {
        late0 = (late0 << 1) | (groupMisfits & 1);
        late1 = (late1 << 1) | ((groupMisfits >> 1) & 1);
        late2 = (late2 << 1) | ((groupMisfits >> 2) & 1);
        late3 = (late3 << 1) | ((groupMisfits >> 3) & 1);
        misfitsLate = (late0 & lateMasks[0]) | (late1 & lateMasks[1]) | (late2 & lateMasks[2]) |
                      (late3 & lateMasks[3]);
      } else {
        for (size_t g = 0; g < groups; ++g) {
          late[g] = (late[g] << 1) | ((groupMisfits >> g) & 1);
          misfitsLate |= late[g] & lateMasks[g];
        }
      }
      Best best;
      Windows(j, b, ~prefixMisfit & full, best);
      const Cost before = f[j & ring];
      if (b == '\0' || zeros.cost < kInf) {
        zeros.Next(b == '\0', kEvent, 0, before, j);
        if (zeros.cost < kInf) best.Consider(zeros.cost, Kind::Padding, zeros.from);
      }
      if (b == ' ' || blanks.cost < kInf) {
        blanks.Next(b == ' ', kEvent, 0, before, j);
        if (blanks.cost < kInf) best.Consider(blanks.cost, Kind::Padding, blanks.from);
      }
      Junk(j, misfitsLate, true, best);
      if (misfitsLate % 2 == 0 && SplitBound(e) <= best.cost)
        SplitWrites(e, std::countr_zero(misfitsLate), best);
      // Entries of another shape: a window with a misfit costs at least its start's cost, an
      // event a misfit and the least the terms can weigh.
      const int64_t s = e - length_;
      if (s >= 0 && misfitsLate != 0 && reading::FewMisfits(misfitsLate)) {
        const Cost start = f[s & ring];
        const Cost misfitCost = std::popcount(misfitsLate) * kEvent;
        if (start < kInf && start + m_.Least() + misfitCost <= best.cost)
          Entry(s, start, Placed(misfitsLate), best);
      }
      Keep(e, best);
      if ((j & 255) == 255 && e - emitted_ >= kSettleAfter) {
        runs_ = {zeros, blanks};
        Settle(e, false);
        zeros = runs_[0];
        blanks = runs_[1];
      }
      ++j;
    }
    runs_ = {zeros, blanks};
    Settle(n, true);
  }
  // What the cheapest reading of the bytes costs (after Run).
  Cost Total() { return At(static_cast<int64_t>(bytes_.size())); }
  // What the cheapest reading of the bytes up to each position costs (after Run, of bytes shorter
  // than the positions kept).
  std::vector<Cost> Costs() {
    std::vector<Cost> costs;
    for (int64_t x = 0; x <= static_cast<int64_t>(bytes_.size()); ++x) costs.push_back(At(x));
    return costs;
  }

 private:
  static constexpr int64_t kRing = int64_t{1} << 16;
  // Pieces are settled every 256 positions once this many positions are not yet visited. Settling
  // less often visits the same pieces: the place where every reading agrees only moves on, and a
  // reading that keeps no agreement for as long as places are kept (kRing) is cut at the same
  // positions, since before that no place it walks back to is about to be written over.
  static constexpr int64_t kSettleAfter = 4096;
  static constexpr size_t kFewGroups = 4;
  // A window of the record's length whose bytes so far all fit: the value terms it holds whole so
  // far, and the index of the value of the term it is in the middle of.
  struct Window {
    Cost values = 0;
    uint32_t index = 0;
  };
  // What the loops use at every byte, for locals: stores to the costs of positions could
  // otherwise be taken to change the members each byte reads.
  struct Hot {
    const unsigned char* in;  // the file's bytes
    Cost* f;                  // by position (ring slot): the cost,
    int64_t* from;            // where its last piece starts,
    uint8_t* kinds;           // and that piece's kind (or split write)
    uint64_t ring;            // a position's ring slot: position & ring
  };
  Hot Arrays() {
    return {reinterpret_cast<const unsigned char*>(bytes_.data()), f_.data(), from_.data(),
            kind_.data(), static_cast<uint64_t>(ring_ - 1)};
  }
  static size_t Slot(int64_t s) { return static_cast<size_t>(s & 31); }
  size_t Ring(int64_t e) const { return static_cast<size_t>(e & (ring_ - 1)); }
  // Whether place x is about to be written over, at e.
  bool Stale(int64_t x, int64_t e) const {
    return ring_ <= static_cast<int64_t>(bytes_.size()) && x < e - (ring_ - 512);
  }
  Cost& At(int64_t e) { return f_[Ring(e)]; }
  // The positions back from where a piece ends to where it may start: a split write's.
  int64_t LongestPiece() const { return int64_t{length_} * (kMostSplitRecords + 1); }

  struct Best {
    Cost cost = kInf;
    Kind kind = Kind::Unexplained;
    int64_t from = 0;
    uint8_t split = 0;  // a split write's kSplit code, or 0
    // Ties go to the kind listed first, then to the longer piece.
    void Consider(Cost c, Kind k, int64_t start, uint8_t splitCode = 0) {
      if (c < cost || (c == cost && (k < kind || (k == kind && start < from)))) {
        cost = c;
        kind = k;
        from = start;
        split = splitCode;
      }
    }
  };
  // An open run of padding.
  struct OpenRun {
    Cost cost = kInf;
    int64_t from = 0;
    // Takes the byte before position j + 1 (`fits`: it may stand in the run), going on with the
    // run so far or starting one at j, whichever is cheaper (the longer where they tie).
    void Next(bool fits, Cost start, Cost byte, Cost before, int64_t j) {
      if (!fits) {
        cost = kInf;
        return;
      }
      if (before < kInf && before + start < cost) {
        cost = before + start;
        from = j;
      }
      if (cost < kInf) cost += byte;
    }
  };

  void Keep(int64_t e, const Best& best) {
    const Hot h = Arrays();
    h.f[e & h.ring] = best.cost;
    h.from[e & h.ring] = best.from;
    h.kinds[e & h.ring] = best.split != 0 ? best.split : static_cast<uint8_t>(best.kind);
  }

  // The misfits of a window as places (bit t: place t), from its late misfits (see Run).
  uint32_t Placed(uint32_t misfitsLate) const {
    uint32_t misfits = 0;
    for (uint32_t bits = misfitsLate; bits != 0; bits &= bits - 1)
      misfits |= uint32_t{1} << (length_ - 1 - std::countr_zero(bits));
    return misfits;
  }

  // The runs of junk and the record's rests that end with byte j (record_model.h). The window
  // that ends with it has the late misfits `misfitsLate` (see Run) where `known`.
  void Junk(int64_t j, uint32_t misfitsLate, bool known, Best& best) {
    const auto [in, f, from, kinds, ring] = Arrays();
    const unsigned char b = in[j];
    const int64_t e = j + 1, s = e - length_;
    held_ = m_.Held(b) ? held_ + 1 : 0;
    if (m_.BeginsJunk(b)) junk_.Open(j, f[j & ring], f, ring);
    if (held_ > kMostInJunk) junk_.Wall(j - kMostInJunk);
    if (b == 0 && j > 0 && in[j - 1] == 0) junk_.Wall(j - 1);  // zero bytes in a row: padding
    // A rest of two bytes or more opens two positions back; one of one byte is weighed alone.
    if (e >= 2) rests_.Open(e - 2, f[(e - 2) & ring], f, ring);
    if (!m_.InRest(b)) rests_.Wall(j);
    if (s >= 0 && (junk_.Reaches(s) || rests_.Reaches(s))) {
      const bool whole = known ? misfitsLate == 0 || (reading::FewMisfits(misfitsLate) &&
                                                      m_.MayBeWhole(bytes_, s, Placed(misfitsLate)))
                               : m_.MayBeWhole(bytes_, s, m_.WindowMisfits(bytes_, s));
      if (whole) {
        junk_.Wall(s);
        rests_.Wall(s);
      }
    }
    if (!junk_.Empty() && m_.EndsJunk(b))
      best.Consider(f[junk_.From() & ring] + kEvent, Kind::Unexplained, junk_.From());
    if (!rests_.Empty())
      best.Consider(f[rests_.From() & ring] + 2 * kEvent, Kind::Unexplained, rests_.From());
    if (m_.InRest(b) && f[j & ring] < kInf)
      best.Consider(f[j & ring] + kEvent, Kind::Unexplained, j);
  }

  // Records and torn writes that end with byte b at j: the windows whose bytes so far all fit
  // (`fitting`, bit t: the window that starts t bytes back).
  [[gnu::always_inline]] void Windows(int64_t j, unsigned char b, uint32_t fitting, Best& best) {
    const Cost* const f = f_.data();
    const auto ring = static_cast<uint64_t>(ring_ - 1);
    const uint32_t recordBit = uint32_t{1} << (length_ - 1);
    const Model::Place* const places = &m_.PlaceAt(0);
    win_[Slot(j)] = {};
    for (uint32_t bits = fitting; bits != 0; bits &= bits - 1) {
      const int t = std::countr_zero(bits);
      const int64_t s = j - t;
      Window& w = win_[Slot(s)];
      const Model::Place& p = places[t];
      Cost part = 0;
      if (p.tabled) {
        w.index = w.index * p.mul + p.digit[b];
        if (p.last)
          w.values += p.whole[w.index];
        else
          part = p.firstPart[w.index];
      } else if (p.last) {
        w.values += m_.Value(static_cast<size_t>(p.term), bytes_, s);
      }
      const Cost before = f[s & ring];
      if (before >= kInf) continue;
      if (bits == recordBit)
        best.Consider(before + w.values, Kind::Record, s);
      else
        best.Consider(before + kEvent + w.values + part, Kind::TornWrite, s);
    }
  }

  // The least a split write that ends at e can cost (its torn write starts with a byte that fits
  // a record's first place).
  Cost SplitBound(int64_t e) const {
    const Cost* const f = f_.data();
    const auto ring = static_cast<uint64_t>(ring_ - 1);
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes_.data());
    Cost least = kInf;
    for (int m = 1; m <= kMostSplitRecords; ++m) {
      const int64_t t = e - int64_t{length_} * (m + 1);
      if (t < 0) break;
      if ((m_.Misfits(in[t]) & 1) == 0) least = std::min(least, f[t & ring]);
    }
    return least >= kInf ? kInf : least + splitLeast_;
  }

  // The split writes that end at e: a torn write of k bytes at t, m whole records, and the
  // record end of length - k bytes that completes the torn write's record. `ends`: how many of
  // the bytes before e fit a record's last places (-1: not known yet).
  [[gnu::noinline]] void SplitWrites(int64_t e, int ends, Best& best) {
    const int length = length_;
    if (ends < 0) {
      ends = 0;
      while (ends < length - 1 && ends < e &&
             m_.FitsFrom(bytes_, e - 1 - ends, length - 1 - ends, 1))
        ++ends;
    }
    ends = std::min(ends, length - 1);
    if (ends == 0) return;
    for (int m = 1; m <= kMostSplitRecords; ++m) {
      const int64_t t = e - int64_t{length} * (m + 1);
      if (t < 0) break;
      const Cost start = f_[Ring(t)];
      const auto* const in = reinterpret_cast<const unsigned char*>(bytes_.data()) + t;
      if (start >= kInf || start + splitLeast_ > best.cost || (m_.Misfits(in[0]) & 1) != 0)
        continue;
      // The torn writes that fit from t, of at least length - ends bytes; and a record after each.
      int torn = 0;
      while (torn < length - 1 && (m_.Misfits(in[torn]) >> torn & 1) == 0) ++torn;
      for (int k = length - ends; k <= torn; ++k)
        if ((m_.Misfits(in[k]) & 1) == 0) SplitWrite(e, t, m, k, start, best);
    }
  }
  // The split write of a torn write of k bytes at t and m records before e, where its records fit.
  void SplitWrite(int64_t e, int64_t t, int m, int k, Cost start, Best& best) {
    const int length = length_;
    Cost c = start + 2 * kEvent;
    for (int r = 0; r < m; ++r) {
      const int64_t at = t + k + int64_t{length} * r;
      if (m_.WindowMisfits(bytes_, at) != 0) return;
      c += m_.Whole(bytes_, at, 0);
    }
    std::array<char, 32> joined{};
    std::copy_n(bytes_.data() + t, k, joined.data());
    std::copy_n(bytes_.data() + e - (length - k), length - k, joined.data() + k);
    c += m_.Whole(std::string_view(joined.data(), static_cast<size_t>(length)), 0, 0);
    best.Consider(c, Kind::RecordEnd, t, static_cast<uint8_t>(kSplit + (m - 1) * 32 + k));
  }

  // The entry of the window at s where its misfits are not known yet.
  [[gnu::noinline]] void WindowEntry(int64_t s, Cost start, Best& best) {
    const uint32_t misfits = m_.WindowMisfits(bytes_, s);
    if (misfits != 0 && reading::FewMisfits(misfits) &&
        start + m_.Least() + std::popcount(misfits) * kEvent <= best.cost)
      Entry(s, start, misfits, best);
  }

  // The entry of the window at s, of the misfits `misfits` (bit t: place t), where it could cost
  // no more than the cheapest piece so far.
  [[gnu::noinline]] void Entry(int64_t s, Cost start, uint32_t misfits, Best& best) {
    // A record whose last bytes are zeros is a torn write and padding, never an entry; nor is a
    // window with a line end in it, say.
    if (!m_.MayBeWhole(bytes_, s, misfits)) return;
    // What it costs with the least of each term it holds whole, then with each term's value in
    // place of its least for as long as it could still cost no more than the cheapest piece.
    Cost c = start + m_.MisfitsCost(bytes_, s, misfits) + m_.LeastWhole(misfits);
    for (size_t i = 0; i < m_.Terms() && c <= best.cost; ++i)
      if ((misfits & m_.SpanOf(i)) == 0) c += m_.Value(i, bytes_, s) - m_.LeastOf(i);
    if (c <= best.cost) best.Consider(c, Kind::Entry, s);
  }

  int64_t InStep(int64_t j, uint32_t& prefixMisfitOut);
  bool InStepRecord(int64_t& j, int64_t entered, Cost& lastEntry, int& t);
  void RebuildLate(std::array<uint32_t, 32>& late, int64_t j) const;
  void Settle(int64_t e, bool last);
  void Visit(int64_t to);
  void Drop(int64_t e);

  std::string_view bytes_;
  const Model& m_;
  const std::function<void(const RecordSlot&)>& visit_;
  int length_;
  Cost splitLeast_;  // beyond its start's cost: two events and the least its records can weigh
  Cost entryLeast_;  // beyond its start's cost: one event and the least its values can weigh
  int64_t ring_ = 64;  // places kept: a power of two, kRing at most
  std::vector<Cost> f_;
  std::vector<int64_t> from_;
  std::vector<uint8_t> kind_;
  std::vector<int64_t> mark_;
  std::vector<int64_t> chain_, live_;
  std::array<Window, 32> win_{};
  std::array<OpenRun, 2> runs_;  // of zero bytes and of blanks, where Settle sees them
  JunkRun junk_, rests_;         // of junk and of a record's rests
  int held_ = 0;                 // bytes of a record's layout in a row up to the last weighed
  int64_t emitted_ = 0;
  int64_t left_ = -1;  // InStep: where the general step takes over in the middle of a record
  Window leftWindow_;  // and that record's window so far
};

// The records in step from j on (see Run): weighs the positions after j for as long as they
// last and returns the first position it leaves to the general step, whose state it leaves as
// that step would: the windows' misfits and the open runs.
int64_t Reader::InStep(int64_t j, uint32_t& prefixMisfitOut) {
  const auto n = static_cast<int64_t>(bytes_.size());
  const auto [in, f, from, kinds, ring] = Arrays();
  const uint32_t full = m_.Full();
  const uint32_t* const misfitsOf = m_.MisfitsTable();
  uint32_t prefixMisfit = prefixMisfitOut;
  const int64_t entered = j;
  // Of the positions since the last record's start (exclusive): the least an entry that starts
  // there could cost but for its values (its start's cost and one event).
  Cost lastEntry = kInf;
  left_ = -1;
  while (j + length_ <= n) {
    // A record's first byte: the window that starts here is the only one that fits.
    if ((~(((prefixMisfit << 1) | misfitsOf[in[j]]) & full) & full) != 1 || f[j & ring] >= kInf ||
        in[j] == '\0' || in[j] == ' ')
      break;
    int t = 0;
    const bool whole = InStepRecord(j, entered, lastEntry, t);
    if (t > 0) prefixMisfit = full & ~(uint32_t{1} << (t - 1));
    if (!whole) {
      if (left_ >= 0) win_[Slot(left_)] = leftWindow_;
      break;
    }
  }
  prefixMisfitOut = prefixMisfit;
  return j;
}

// One record in step from j: weighs its positions, `t` of them, and says whether it went to its
// end in step (else `left_`, where set, is the record's start the general step goes on with).
bool Reader::InStepRecord(int64_t& j, int64_t entered, Cost& lastEntry, int& t) {
  const auto [in, f, from, kinds, ring] = Arrays();
  const int length = length_;
  const uint32_t* const misfitsOf = m_.MisfitsTable();
  const Model::Place* const places = &m_.PlaceAt(0);
  // A zero byte or a blank that fits no place cannot be in a record.
  const bool runsMayOpen = misfitsOf[0] != m_.Full() || misfitsOf[' '] != m_.Full();
  const Cost before = f[j & ring];
  const int64_t start = j;
  const auto n = static_cast<int64_t>(bytes_.size());
  // The least an entry that ends at the positions to come could cost but for its values (its
  // window starts in the length - 1 positions before the record's start).
  Cost entries = lastEntry;
  if (j == entered) {
    for (int64_t x = std::max<int64_t>(0, start - (length - 1)); x < start; ++x)
      entries = std::min(entries, f[x & ring] + kEvent);
  }
  lastEntry = kInf;
  Cost values = 0;
  uint32_t index = 0;
  for (; t < length; ++t, ++j) {
    const unsigned char b = in[j];
    const Model::Place& p = places[t];
    // The record's window alone fits: bit t is this byte's misfit there, bit 0 a window that
    // would start here (so the windows' misfits are all but bit t).
    if ((misfitsOf[b] & p.stepMask) != p.stepMisfits || (runsMayOpen && (b == '\0' || b == ' '))) {
      left_ = start;
      leftWindow_ = {values, index};
      return false;
    }
    Cost part = 0;
    if (p.tabled) {
      index = index * p.mul + p.digit[b];
      if (p.last)
        values += p.whole[index];
      else
        part = p.firstPart[index];
    } else if (p.last) {
      values += m_.Value(static_cast<size_t>(p.term), bytes_, start);
    }
    const bool whole = t == length - 1;
    Best best{before + p.stepCost + values + part, static_cast<Kind>(p.stepKind), start};
    Junk(j, 0, false, best);
    const int64_t e = j + 1;
    const int64_t s = e - length;
    if (SplitBound(e) <= best.cost) SplitWrites(e, -1, best);
    if (!whole && entries + m_.Least() <= best.cost && s >= 0) {
      const Cost at = f[s & ring];
      if (at < kInf && at + entryLeast_ <= best.cost) WindowEntry(s, at, best);
    }
    Keep(e, best);
    if (!whole && e < n) lastEntry = std::min(lastEntry, best.cost + kEvent);
    if ((j & 255) == 255 && e - emitted_ >= kSettleAfter) {
      runs_ = {OpenRun{}, OpenRun{}};
      Settle(e, false);
      // Readings given up there may have taken the record's start along: the rest is weighed
      // by the general step.
      if (f[start & ring] != before) {
        ++t;
        ++j;
        left_ = start;
        leftWindow_ = {values, index};
        return false;
      }
    }
  }
  return true;
}

// The late misfits (see Run) of the bytes before j, which InStep does not keep.
void Reader::RebuildLate(std::array<uint32_t, 32>& late, int64_t j) const {
  late.fill(~uint32_t{0});
  const size_t groups = m_.LateMasks().size();
  for (int64_t x = std::max<int64_t>(0, j - length_); x < j; ++x) {
    const uint32_t misfits =
        m_.GroupMisfits(static_cast<unsigned char>(bytes_[static_cast<size_t>(x)]));
    for (size_t g = 0; g < groups; ++g) late[g] = (late[g] << 1) | ((misfits >> g) & 1);
  }
}

// Visits the pieces that every reading that can go on from `e` agrees on; at the file's end
// (`last`), the cheapest reading's.
void Reader::Settle(int64_t e, bool last) {
  // Where a reading can still go on from: the last places a piece can start, and the starts of
  // the runs that are open.
  std::vector<int64_t>& live = live_;
  live.clear();
  if (last) {
    live.push_back(e);
  } else {
    for (int64_t x = std::max(emitted_, e - LongestPiece() + 1); x <= e; ++x)
      if (At(x) < kInf) live.push_back(x);
    for (const OpenRun& run : runs_)
      if (run.cost < kInf) live.push_back(run.from);
    junk_.ForEach([&live](int64_t x) { live.push_back(x); });
    rests_.ForEach([&live](int64_t x) { live.push_back(x); });
  }
  // The chain of the reading up to e, marked.
  bool stale = false;
  chain_.clear();
  for (int64_t x = e; x > emitted_; x = from_[Ring(x)]) {
    stale = stale || Stale(x, e);
    chain_.push_back(x);
    mark_[Ring(x)] = x;
  }
  const auto onChain = [&](int64_t x) { return x <= emitted_ || mark_[Ring(x)] == x; };
  int64_t agreed = e;
  for (const int64_t x0 : live) {
    int64_t x = x0;
    for (; !onChain(x); x = from_[Ring(x)]) stale = stale || Stale(x, e);
    agreed = std::min(agreed, x);
  }
  for (const int64_t x : chain_) mark_[Ring(x)] = -1;
  if (!stale || last) {
    Visit(agreed);
    return;
  }
  // No agreement for as long as places are kept: the reading up to e is taken up to a place
  // about half of them back, and every reading that does not go through it is dropped.
  agreed = chain_.back();
  for (const int64_t x : chain_) {
    if (x <= e - ring_ / 2) {
      agreed = x;
      break;
    }
  }
  Visit(agreed);
  Drop(e);
}

// Visits the pieces of the marked chain (`chain_`, last first) up to `to`.
void Reader::Visit(int64_t to) {
  int64_t at = emitted_;
  const auto visit = [&](Kind kind, int64_t from, int64_t end) {
    const std::string_view piece =
        bytes_.substr(static_cast<size_t>(from), static_cast<size_t>(end - from));
    const bool whole = kind == Kind::Record || kind == Kind::Entry;
    visit_({kind, static_cast<size_t>(from), piece, whole ? m_.Owner(piece) : kNoOne});
  };
  for (auto it = chain_.rbegin(); it != chain_.rend() && *it <= to; ++it) {
    const int64_t end = *it;
    const unsigned code = kind_[Ring(end)];
    if (code < kSplit) {
      visit(static_cast<Kind>(code), at, end);
    } else {
      const int records = static_cast<int>((code - kSplit) / 32) + 1;
      const int64_t torn = (code - kSplit) % 32;
      visit(Kind::TornWrite, at, at + torn);
      for (int r = 0; r < records; ++r) {
        const int64_t from = at + torn + int64_t{length_} * r;
        visit(Kind::Record, from, from + length_);
      }
      visit(Kind::RecordEnd, at + torn + int64_t{length_} * records, end);
    }
    at = end;
  }
  emitted_ = at;
}

// Forgets the readings up to `e` that do not go through the place visited last.
void Reader::Drop(int64_t e) {
  std::vector<bool> through(static_cast<size_t>(e - emitted_ + 1), false);
  through[0] = true;
  const auto via = [&](int64_t from) {
    return from >= emitted_ && through[static_cast<size_t>(from - emitted_)];
  };
  for (int64_t x = emitted_ + 1; x <= e; ++x) {
    const bool kept = At(x) < kInf && via(from_[Ring(x)]);
    through[static_cast<size_t>(x - emitted_)] = kept;
    if (!kept) At(x) = kInf;
  }
  for (OpenRun& run : runs_)
    if (run.cost < kInf && !via(run.from)) run.cost = kInf;
  junk_.KeepOnly(via);
  rests_.KeepOnly(via);
}

}  // namespace

void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit) {
  if (format.length <= 0) return;
  if (!format.Modelled()) {
    const auto length = static_cast<size_t>(format.length);
    const auto add = [&](Kind kind, size_t at, size_t size) {
      const std::string_view b = bytes.substr(at, size);
      visit({kind, at, b, kind == Kind::Record ? OwnerOf(b, format.owner) : kNoOne});
    };
    size_t at = 0;
    for (; at + length <= bytes.size(); at += length) add(Kind::Record, at, length);
    if (at < bytes.size()) add(Kind::TornWrite, at, bytes.size() - at);
    return;
  }
  const Model model(format);
  Reader(bytes, model, visit).Run();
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

namespace reading {

void ForEachSlot(std::string_view bytes, const Model& model,
                 const std::function<void(const RecordSlot&)>& visit) {
  Reader(bytes, model, visit).Run();
}

Cost CheapestCost(std::string_view bytes, const Model& model) {
  const std::function<void(const RecordSlot&)> none = [](const RecordSlot&) {};
  Reader reader(bytes, model, none);
  reader.Run();
  return reader.Total();
}

std::vector<Cost> PrefixCosts(std::string_view bytes, const Model& model) {
  const std::function<void(const RecordSlot&)> none = [](const RecordSlot&) {};
  Reader reader(bytes, model, none);
  reader.Run();
  return reader.Costs();
}

}  // namespace reading

}  // namespace vb
