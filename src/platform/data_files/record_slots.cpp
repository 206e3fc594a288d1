#include "platform/data_files/record_slots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace vb {

namespace {

// Weights in 1/64 bit, so that equal readings weigh exactly the same.
using Cost = int64_t;
constexpr Cost kInf = std::numeric_limits<Cost>::max() / 4;
Cost Fixed(double bits) { return static_cast<Cost>(bits * 64 + (bits < 0 ? -0.5 : 0.5)); }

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

double ByByte(const ByteBits& w, unsigned char b) {
  if (b == ' ') return w.blank;
  if (b == '\0') return w.zero;
  if (b == '\r' || b == '\n') return w.lineEnd;
  if (b >= '0' && b <= '9') return w.digit;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return w.letter;
  return w.other;
}

using Kind = RecordSlot::Kind;

// A format's checks and weights made into tables for one reading.
class Model {
 public:
  explicit Model(const RecordFormat& format)
      : length_(format.length),
        full_(format.length >= 32 ? ~uint32_t{0} : (uint32_t{1} << format.length) - 1),
        owner_(format.owner),
        endingAt_(static_cast<size_t>(format.length)),
        startingAt_(static_cast<size_t>(format.length)),
        placeTerm_(static_cast<size_t>(format.length), -1),
        leastSuffix_(static_cast<size_t>(format.length) + 1, 0),
        parts_(format.parts.get()) {
    for (int b = 0; b < 256; ++b) {
      uint32_t misfits = 0;
      for (int place = 0; place < length_; ++place)
        if (!format.fits(place, static_cast<unsigned char>(b))) misfits |= uint32_t{1} << place;
      misfits_[static_cast<size_t>(b)] = misfits;
      misfitCost_[static_cast<size_t>(b)] =
          Fixed(ByByte(kMisfitBits, static_cast<unsigned char>(b)));
      strayCost_[static_cast<size_t>(b)] = Fixed(ByByte(kStrayBits, static_cast<unsigned char>(b)));
    }
    for (size_t i = 0; i < format.values.size(); ++i) {
      const ValueTerm& t = format.values[i];
      if (t.first < 0 || t.last < t.first || t.last >= length_ || !t.bits) continue;
      terms_.push_back(&t);
      original_.push_back(i);
      for (int p = t.first; p <= t.last; ++p)
        placeTerm_[static_cast<size_t>(p)] = static_cast<int>(terms_.size() - 1);
      endingAt_[static_cast<size_t>(t.last)].push_back(terms_.size() - 1);
      lastPlaces_ |= uint32_t{1} << t.last;
      startingAt_[static_cast<size_t>(t.first)].push_back(terms_.size() - 1);
      least_ += Fixed(std::min(t.least, 0.0));
      for (int k = length_ - t.first; k <= length_; ++k)
        leastSuffix_[static_cast<size_t>(k)] += Fixed(std::min(t.least, 0.0));
    }
    // A record end of k bytes holds the last places of the term it cuts too; the bound for the
    // ends of at most k bytes is the least of them all.
    Cost least = 0;
    for (int k = 1; k <= length_; ++k) {
      const int place = length_ - k;
      const int i = placeTerm_[static_cast<size_t>(place)];
      Cost cut = 0;
      if (parts_ && i >= 0 && terms_[static_cast<size_t>(i)]->first < place)
        cut = std::min<Cost>(0, parts_->Least64(original_[static_cast<size_t>(i)],
                                                static_cast<size_t>(terms_[static_cast<size_t>(i)]->last - place + 1),
                                                false));
      least = std::min(least, leastSuffix_[static_cast<size_t>(k)] + cut);
      leastSuffix_[static_cast<size_t>(k)] = least;
    }
  }

  int Length() const { return length_; }
  uint32_t Full() const { return full_; }
  uint32_t Misfits(unsigned char b) const { return misfits_[b] & full_; }
  Cost MisfitCost(unsigned char b) const { return misfitCost_[b]; }
  Cost StrayCost(unsigned char b) const { return strayCost_[b]; }
  const std::vector<size_t>& TermsEndingAt(int place) const {
    return endingAt_[static_cast<size_t>(place)];
  }
  const std::vector<size_t>& TermsStartingAt(int place) const {
    return startingAt_[static_cast<size_t>(place)];
  }
  // The least a record end of at most k bytes can weigh for its values.
  Cost LeastSuffix(int64_t k) const { return leastSuffix_[static_cast<size_t>(k)]; }
  // Term `i` of the record that starts at `window` in `bytes` (its bytes all fit).
  Cost Term(size_t i, std::string_view bytes, int64_t window) const {
    const ValueTerm& t = *terms_[i];
    return Fixed(t.bits(bytes.substr(static_cast<size_t>(window + t.first),
                                     static_cast<size_t>(t.last - t.first + 1))));
  }
  int Owner(std::string_view piece) const { return OwnerOf(piece, owner_); }
  // What a torn write at `window` of places 0 to `place` weighs for the term it cuts there: the
  // likelihood of that term's first places.
  Cost FirstPart(std::string_view bytes, int64_t window, int place) const {
    const int i = placeTerm_[static_cast<size_t>(place)];
    if (!parts_ || i < 0 || terms_[static_cast<size_t>(i)]->last == place) return 0;
    const int first = terms_[static_cast<size_t>(i)]->first;
    return parts_->Bits64(original_[static_cast<size_t>(i)],
                           bytes.substr(static_cast<size_t>(window + first),
                                        static_cast<size_t>(place - first + 1)),
                           true);
  }
  // What a record end from place `place` on, of the record whose window is at `window`, weighs for
  // the term it cuts there: the likelihood of that term's last places.
  Cost LastPart(std::string_view bytes, int64_t window, int place) const {
    const int i = placeTerm_[static_cast<size_t>(place)];
    if (!parts_ || i < 0 || terms_[static_cast<size_t>(i)]->first == place) return 0;
    const int last = terms_[static_cast<size_t>(i)]->last;
    return parts_->Bits64(original_[static_cast<size_t>(i)],
                           bytes.substr(static_cast<size_t>(window + place),
                                        static_cast<size_t>(last - place + 1)),
                           false);
  }
  // The places of a term.
  static uint32_t Span(const ValueTerm& t) {
    return ((uint32_t{2} << t.last) - 1) & ~((uint32_t{1} << t.first) - 1);
  }
  // The least the terms can weigh together.
  Cost Least() const { return least_; }
  // The places where a term ends.
  uint32_t LastPlaces() const { return lastPlaces_; }

  // The least the terms that no misfit of `misfits` falls in can weigh together.
  Cost LeastWhole(uint32_t misfits) const {
    Cost least = 0;
    for (size_t i = 0; i < terms_.size(); ++i)
      if ((misfits & Span(*terms_[i])) == 0) least += Fixed(std::min(terms_[i]->least, 0.0));
    return least;
  }
  // What a window of the record's length weighs as a record or an entry (its misfits in
  // `misfits`, their weight in `misfitCost`), its values being those of the terms it holds whole
  // (`term`: the value of term i in it).
  template <class TermOf>
  Cost Whole(uint32_t misfits, Cost misfitCost, const TermOf& term) const {
    Cost c = misfits == 0 ? Fixed(kRecordBits) : Fixed(kEntryBits) + misfitCost;
    for (size_t i = 0; i < terms_.size(); ++i)
      if ((misfits & Span(*terms_[i])) == 0) c += term(i);
    return c;
  }
  Cost Whole(std::string_view bytes, int64_t s, uint32_t misfits, Cost misfitCost) const {
    return Whole(misfits, misfitCost, [&](size_t i) { return Term(i, bytes, s); });
  }
  // The misfits of the window at `s` and their weight.
  uint32_t WindowMisfits(std::string_view bytes, int64_t s, Cost* cost) const {
    uint32_t misfits = 0;
    *cost = 0;
    for (int t = 0; t < length_; ++t) {
      const auto b = static_cast<unsigned char>(bytes[static_cast<size_t>(s + t)]);
      if (Misfits(b) & (uint32_t{1} << t)) {
        misfits |= uint32_t{1} << t;
        *cost += misfitCost_[b];
      }
    }
    return misfits;
  }

 private:
  int length_;
  uint32_t full_;
  OwnerField owner_;
  std::array<uint32_t, 256> misfits_{};
  std::array<Cost, 256> misfitCost_{}, strayCost_{};
  std::vector<const ValueTerm*> terms_;
  std::vector<std::vector<size_t>> endingAt_;    // by place: the terms whose last place it is
  std::vector<std::vector<size_t>> startingAt_;  // by place: the terms whose first place it is
  std::vector<size_t> original_;                 // of each term, its index in the format's
  std::vector<int> placeTerm_;                   // by place: the term that holds it, or -1
  std::vector<Cost> leastSuffix_;
  const PartValues* parts_;
  Cost least_ = 0;
  uint32_t lastPlaces_ = 0;
};

// The cheapest reading of a file (see record_slots.h) by a dynamic program over its byte positions:
// the cheapest reading of the bytes before each position, and how its last piece got there. Only
// the last kRing positions are kept; pieces are visited once every reading that can still go on
// agrees on them.
class Reader {
 public:
  Reader(std::string_view bytes, const Model& model,
         const std::function<void(const RecordSlot&)>& visit)
      : bytes_(bytes), m_(model), visit_(visit), length_(model.Length()) {
    // A short file needs no more places than it has.
    while (ring_ < kRing && ring_ <= static_cast<int64_t>(bytes.size())) ring_ *= 2;
    f_.assign(static_cast<size_t>(ring_), kInf);
    from_.assign(static_cast<size_t>(ring_), 0);
    kind_.assign(static_cast<size_t>(ring_), 0);
    mark_.assign(static_cast<size_t>(ring_), -1);
    At(0) = 0;
    // The places of a window before the file's start have nothing that fits them.
    for (int64_t s = -(length_ - 1); s < 0; ++s) win_[Slot(s)] = {static_cast<int>(-s), 0, 0};
  }

  void Run() {
    const auto n = static_cast<int64_t>(bytes_.size());
    for (int64_t j = 0; j < n; ++j) {
      Step(j);
      if ((j & 255) == 255) Settle(j + 1, false);
    }
    Settle(n, true);
  }
  // What the cheapest reading of the bytes weighs (after Run).
  Cost Total() { return At(static_cast<int64_t>(bytes_.size())); }

 private:
  static constexpr int64_t kRing = int64_t{1} << 16;
  // The windows of the record's length that can still end a piece.
  struct Window {
    int count = 0;  // misfits so far
    Cost misfitCost = 0;
    Cost values = 0;  // the value terms of its fitting start so far
  };
  Cost TermOf(size_t i, int64_t s) const { return m_.Term(i, bytes_, s); }
  static size_t Slot(int64_t s) { return static_cast<size_t>(s & 31); }
  size_t Ring(int64_t e) const { return static_cast<size_t>(e & (ring_ - 1)); }
  // Whether place x is about to be written over, at e.
  bool Stale(int64_t x, int64_t e) const {
    return ring_ <= static_cast<int64_t>(bytes_.size()) && x < e - (ring_ - 512);
  }
  Cost& At(int64_t e) { return f_[Ring(e)]; }
  Cost F(int64_t e) { return e < 0 ? kInf : At(e); }

  struct Best {
    Cost cost = kInf;
    Kind kind = Kind::Unexplained;
    int64_t from = 0;
    // Ties go to the kind listed first, then to the longer piece.
    void Consider(Cost c, Kind k, int64_t start) {
      if (c < cost || (c == cost && (k < kind || (k == kind && start < from)))) {
        cost = c;
        kind = k;
        from = start;
      }
    }
  };
  // An open run of padding or of strays.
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

  void Step(int64_t j) {
    const auto b = static_cast<unsigned char>(bytes_[static_cast<size_t>(j)]);
    const int64_t e = j + 1;
    const uint32_t misfits = m_.Misfits(b);
    const Cost misfitCost = m_.MisfitCost(b);
    win_[Slot(j)] = {};
    for (uint32_t bits = misfits; bits != 0; bits &= bits - 1) {
      const int t = std::countr_zero(bits);
      Window& w = win_[Slot(j - t)];
      ++w.count;
      w.misfitCost += misfitCost;
    }
    // Bit t: the window that starts t bytes back has a misfit so far.
    prefixMisfit_ = ((prefixMisfit_ << 1) | misfits) & m_.Full();
    const uint32_t fitting = ~prefixMisfit_ & m_.Full();
    for (uint32_t bits = fitting & m_.LastPlaces(); bits != 0; bits &= bits - 1) {
      const int t = std::countr_zero(bits);
      for (const size_t term : m_.TermsEndingAt(t)) win_[Slot(j - t)].values += TermOf(term, j - t);
    }

    // The cheap candidates first, so that the dear ones are weighed only where they could win.
    Best best;
    const int64_t s = e - length_;  // the window that ends here
    if (s >= 0 && F(s) < kInf && win_[Slot(s)].count == 0)
      best.Consider(F(s) + record_ + win_[Slot(s)].values, Kind::Record, s);
    // Torn writes: the windows whose bytes so far all fit, shorter than a record.
    for (uint32_t bits = fitting & ~(uint32_t{1} << (length_ - 1)); bits != 0; bits &= bits - 1) {
      const int t = std::countr_zero(bits);
      const Cost before = F(j - t);
      if (before < kInf)
        best.Consider(before + torn_ + win_[Slot(j - t)].values + m_.FirstPart(bytes_, j - t, t),
                      Kind::TornWrite, j - t);
    }
    const Cost before = F(j);
    if (b == '\0' || zeros_.cost < kInf) {
      zeros_.Next(b == '\0', zeroRun_, zero_, before, j);
      if (zeros_.cost < kInf) best.Consider(zeros_.cost, Kind::Padding, zeros_.from);
    }
    if (b == ' ' || blanks_.cost < kInf) {
      blanks_.Next(b == ' ', blankRun_, blank_, before, j);
      if (blanks_.cost < kInf) best.Consider(blanks_.cost, Kind::Padding, blanks_.from);
    }
    strays_.Next(true, strayRun_, m_.StrayCost(b), before, j);
    best.Consider(strays_.cost, Kind::Unexplained, strays_.from);
    // Record ends: bytes that fit a record's last places. They are weighed only where the least
    // they can weigh could beat the reading so far.
    recent_.Push(j, F(j), e - (length_ - 1));
    if (recent_.Least() + end_ + m_.LeastSuffix(length_ - 1) <= best.cost) {
      // The bytes before e that fit a record's last places, and the least a piece of them can
      // cost; their values are weighed only where that could beat the reading so far.
      int64_t ends = std::min<int64_t>(length_ - 1, e);
      Cost lower = kInf;
      for (int64_t k = 1; k <= ends; ++k) {
        const auto at = static_cast<size_t>(e - k);
        if (m_.Misfits(static_cast<unsigned char>(bytes_[at])) & (uint32_t{1} << (length_ - k)))
          ends = k - 1;
        else
          lower = std::min(lower, F(e - k));
      }
      if (ends >= 1 && lower + end_ + m_.LeastSuffix(ends) <= best.cost) {
        Cost values = 0;
        for (int64_t k = 1; k <= ends; ++k) {
          const int place = static_cast<int>(length_ - k);
          for (const size_t term : m_.TermsStartingAt(place)) values += TermOf(term, s);
          if (F(e - k) < kInf)
            best.Consider(F(e - k) + end_ + values + m_.LastPart(bytes_, s, place),
                          Kind::RecordEnd, e - k);
        }
      }
    }
    // Entries of another shape, likewise: their values are those of the terms they hold whole.
    if (s >= 0 && F(s) < kInf) {
      const Window& w = win_[Slot(s)];
      if (w.count > 0 && w.count <= kMostMisfits &&
          F(s) + entry_ + w.misfitCost + m_.Least() <= best.cost) {
        Cost misfitCost = 0;
        const uint32_t mask = m_.WindowMisfits(bytes_, s, &misfitCost);
        if (F(s) + entry_ + misfitCost + m_.LeastWhole(mask) <= best.cost)
          best.Consider(F(s) + m_.Whole(mask, misfitCost, [&](size_t i) { return TermOf(i, s); }),
                        Kind::Entry, s);
      }
    }

    At(e) = best.cost;
    from_[Ring(e)] = best.from;
    kind_[Ring(e)] = static_cast<uint8_t>(best.kind);
  }

  // Visits the pieces that every reading that can go on from `e` agrees on; at the file's end
  // (`last`), the cheapest reading's.
  void Settle(int64_t e, bool last) {
    // Where a reading can still go on from: the last places a piece can start, and the starts of
    // the runs that are open.
    std::vector<int64_t>& live = live_;
    live.clear();
    if (last) {
      live.push_back(e);
    } else {
      for (int64_t x = std::max(emitted_, e - length_ + 1); x <= e; ++x)
        if (At(x) < kInf) live.push_back(x);
      for (const OpenRun* run : {&zeros_, &blanks_, &strays_})
        if (run->cost < kInf) live.push_back(run->from);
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
  void Visit(int64_t to) {
    int64_t at = emitted_;
    for (auto it = chain_.rbegin(); it != chain_.rend() && *it <= to; ++it) {
      const int64_t end = *it;
      const auto kind = static_cast<Kind>(kind_[Ring(end)]);
      const std::string_view piece =
          bytes_.substr(static_cast<size_t>(at), static_cast<size_t>(end - at));
      const bool whole = kind == Kind::Record || kind == Kind::Entry;
      visit_({kind, static_cast<size_t>(at), piece, whole ? m_.Owner(piece) : kNoOne});
      at = end;
    }
    emitted_ = at;
  }

  // Forgets the readings up to `e` that do not go through the place visited last.
  void Drop(int64_t e) {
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
    for (OpenRun* run : {&zeros_, &blanks_, &strays_})
      if (run->cost < kInf && !via(run->from)) run->cost = kInf;
  }

  // The least cost of the last places, as they are pushed: a bound for the pieces that may start
  // there.
  class RecentLeast {
   public:
    // Adds the place `at` and its cost, and forgets the places before `from`.
    void Push(int64_t at, Cost cost, int64_t from) {
      while (size_ > 0 && items_[(head_ + size_ - 1) & 31].cost >= cost) --size_;
      items_[(head_ + size_) & 31] = {at, cost};
      ++size_;
      while (items_[head_ & 31].at < from) {
        ++head_;
        --size_;
      }
    }
    Cost Least() const { return size_ > 0 ? items_[head_ & 31].cost : kInf; }

   private:
    struct Item {
      int64_t at;
      Cost cost;
    };
    std::array<Item, 32> items_{};
    size_t head_ = 0, size_ = 0;
  };

  std::string_view bytes_;
  const Model& m_;
  const std::function<void(const RecordSlot&)>& visit_;
  int length_;
  int64_t ring_ = 64;  // places kept: a power of two, kRing at most
  const Cost record_ = Fixed(kRecordBits), entry_ = Fixed(kEntryBits);
  const Cost torn_ = Fixed(kTornWriteBits), end_ = Fixed(kRecordEndBits);
  const Cost zeroRun_ = Fixed(kZeroRunBits), zero_ = Fixed(kZeroBits);
  const Cost blankRun_ = Fixed(kBlankRunBits), blank_ = Fixed(kBlankBits);
  const Cost strayRun_ = Fixed(kStrayRunBits);
  std::vector<Cost> f_;
  std::vector<int64_t> from_;
  std::vector<uint8_t> kind_;
  std::vector<int64_t> mark_;
  std::vector<int64_t> chain_, live_;
  RecentLeast recent_;
  std::array<Window, 32> win_{};
  uint32_t prefixMisfit_ = ~uint32_t{0};
  OpenRun zeros_, blanks_, strays_;
  int64_t emitted_ = 0;
};

}  // namespace

PartValues::PartValues(const std::vector<ValueTerm>& terms, const Fits& fits) {
  constexpr double kMostValues = 1 << 22;
  for (const ValueTerm& t : terms) {
    Term& out = terms_.emplace_back();
    const int width = t.last - t.first + 1;
    if (t.first < 0 || width < 2 || !t.bits) continue;
    // The bytes that fit each place, and how many values the term can hold.
    std::vector<std::vector<unsigned char>> bytes(static_cast<size_t>(width));
    double count = 1;
    for (int p = 0; p < width; ++p) {
      for (int b = 0; b < 256; ++b)
        if (fits(t.first + p, static_cast<unsigned char>(b)))
          bytes[static_cast<size_t>(p)].push_back(static_cast<unsigned char>(b));
      count *= static_cast<double>(bytes[static_cast<size_t>(p)].size());
    }
    if (count == 0 || count > kMostValues) continue;
    out.digit.assign(static_cast<size_t>(width), {});
    for (const auto& fit : bytes) out.radix.push_back(fit.size());
    for (int p = 0; p < width; ++p) {
      out.digit[static_cast<size_t>(p)].fill(kNo);
      const auto& fit = bytes[static_cast<size_t>(p)];
      for (size_t i = 0; i < fit.size(); ++i)
        out.digit[static_cast<size_t>(p)][fit[i]] = static_cast<uint16_t>(i);
    }
    // 2^-bits of every value, in the order of its places' indices, the first place the most
    // significant.
    const auto all = static_cast<size_t>(count);
    std::vector<double> likelihood(all);
    std::string value(static_cast<size_t>(width), '\0');
    std::vector<size_t> at(static_cast<size_t>(width), 0);
    for (int p = 0; p < width; ++p) value[static_cast<size_t>(p)] = static_cast<char>(bytes[static_cast<size_t>(p)][0]);
    double lastBits = std::numeric_limits<double>::quiet_NaN(), lastLikelihood = 0;
    for (size_t v = 0; v < all; ++v) {
      const double bits = t.bits(value);
      if (bits != lastBits) {
        lastBits = bits;
        lastLikelihood = std::exp2(-bits);
      }
      likelihood[v] = lastLikelihood;
      for (int p = width - 1; p >= 0; --p) {
        const auto q = static_cast<size_t>(p);
        if (++at[q] < bytes[q].size()) {
          value[q] = static_cast<char>(bytes[q][at[q]]);
          break;
        }
        at[q] = 0;
        value[q] = static_cast<char>(bytes[q][0]);
      }
    }
    const auto toParts = [](double mean) { return static_cast<int32_t>(Fixed(-std::log2(mean))); };
    out.firsts.resize(static_cast<size_t>(width));
    out.lasts.resize(static_cast<size_t>(width));
    out.leastFirst.assign(static_cast<size_t>(width), 0);
    out.leastLast.assign(static_cast<size_t>(width), 0);
    // The sums over the values of each first part of k places, from those of k + 1 places (each
    // a run of radix values), and likewise of each last part (every so many values).
    std::vector<double> firsts = likelihood, lasts = std::move(likelihood);
    for (int k = width - 1; k >= 1; --k) {
      const size_t radix = out.radix[static_cast<size_t>(k)];
      std::vector<double> f(firsts.size() / radix, 0);
      for (size_t u = 0; u < f.size(); ++u)
        for (size_t d = 0; d < radix; ++d) f[u] += firsts[u * radix + d];
      firsts = std::move(f);
      const size_t lead = out.radix[static_cast<size_t>(width - k - 1)];
      std::vector<double> l(lasts.size() / lead, 0);
      for (size_t d = 0; d < lead; ++d)
        for (size_t r = 0; r < l.size(); ++r) l[r] += lasts[d * l.size() + r];
      lasts = std::move(l);
      auto& fk = out.firsts[static_cast<size_t>(k)];
      auto& lk = out.lasts[static_cast<size_t>(k)];
      const double perFirst = count / static_cast<double>(firsts.size());
      const double perLast = count / static_cast<double>(lasts.size());
      for (const double sum : firsts) fk.push_back(toParts(sum / perFirst));
      for (const double sum : lasts) lk.push_back(toParts(sum / perLast));
      out.leastFirst[static_cast<size_t>(k)] = *std::min_element(fk.begin(), fk.end());
      out.leastLast[static_cast<size_t>(k)] = *std::min_element(lk.begin(), lk.end());
    }
  }
}

int32_t PartValues::Bits64(size_t term, std::string_view part, bool first) const {
  const Term& t = terms_[term];
  const size_t width = t.digit.size(), k = part.size();
  if (k == 0 || k >= width) return 0;
  const size_t from = first ? 0 : width - k;
  size_t index = 0;
  for (size_t i = 0; i < k; ++i) {
    const auto& digit = t.digit[from + i];
    const uint16_t d = digit[static_cast<unsigned char>(part[i])];
    if (d == kNo) return 0;
    index = index * t.radix[from + i] + d;
  }
  return (first ? t.firsts : t.lasts)[k][index];
}

int32_t PartValues::Least64(size_t term, size_t size, bool first) const {
  const Term& t = terms_[term];
  if (size == 0 || size >= t.digit.size()) return 0;
  return (first ? t.leastFirst : t.leastLast)[size];
}

double PartValues::Bits(size_t term, std::string_view part, bool first) const {
  return Bits64(term, part, first) / 64.0;
}

RecordFormat::RecordFormat(int length, std::function<bool(int place, unsigned char byte)> fits,
                           OwnerField owner, std::vector<ValueTerm> values)
    : length(length), fits(std::move(fits)), owner(owner), values(std::move(values)) {
  if (this->fits && !this->values.empty())
    parts = std::make_shared<const PartValues>(this->values, this->fits);
}

void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit) {
  if (format.length <= 0) return;
  if (!format.fits || format.length > 32) {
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

// What the cheapest reading of the bytes weighs.
Cost ReadingCost(std::string_view bytes, const Model& m) {
  const std::function<void(const RecordSlot&)> none = [](const RecordSlot&) {};
  Reader reader(bytes, m, none);
  reader.Run();
  return reader.Total();
}

std::vector<bool> MayBeAnothers(std::string_view bytes, const std::vector<RecordSlot>& slots,
                                const RecordFormat& format) {
  std::vector<bool> may(slots.size(), false);
  if (format.length <= 0 || !format.fits || format.length > 32) return may;
  const Model m(format);
  const int64_t length = format.length, n = static_cast<int64_t>(bytes.size());
  // How much more the cheapest reading of the bytes around the window at s weighs where that window
  // is an entry than where it may be anything: both readings start and end at the same places, far
  // enough off for every reading to have met again.
  const auto extra = [&](int64_t s, Cost entry) {
    const int64_t from = std::max<int64_t>(0, s - 4 * length), to = std::min(n, s + 5 * length);
    const auto part = [&](int64_t a, int64_t b) {
      return bytes.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    };
    return ReadingCost(part(from, s), m) + entry + ReadingCost(part(s + length, to), m) -
           ReadingCost(part(from, to), m);
  };
  for (size_t i = 0; i < slots.size(); ++i) {
    const RecordSlot& slot = slots[i];
    if (!slot.Whole()) continue;
    const auto at = static_cast<int64_t>(slot.offset);
    for (int64_t s = std::max<int64_t>(0, at - length + 1); s < at + length && s + length <= n;
         ++s) {
      if (s == at) continue;
      Cost misfitCost = 0;
      const uint32_t misfits = m.WindowMisfits(bytes, s, &misfitCost);
      if (std::popcount(misfits) > kMostMisfits) continue;
      if (m.Owner(bytes.substr(static_cast<size_t>(s), static_cast<size_t>(length))) == slot.owner)
        continue;
      // A window of the record's shape may always be a record; an entry, where its values are
      // likely and it differs from a record only by blanks (numbers typed by hand), or a reading
      // with it weighs little more than the cheapest.
      const Cost entry = m.Whole(bytes, s, misfits, misfitCost);
      const bool likely = entry - Fixed(kEntryBits) - misfitCost <= Fixed(kLikelyEntryValueBits);
      if (misfits == 0 ||
          (likely && (misfitCost == std::popcount(misfits) * m.MisfitCost(' ') ||
                      extra(s, entry) <= Fixed(kOtherReadingBits)))) {
        may[i] = true;
        break;
      }
    }
  }
  return may;
}

std::string JoinedRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += r;
  return bytes;
}

}  // namespace vb
