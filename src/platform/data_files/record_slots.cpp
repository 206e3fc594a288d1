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
constexpr Cost Fixed(double bits) { return static_cast<Cost>(bits * 64 + (bits < 0 ? -0.5 : 0.5)); }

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

using Kind = RecordSlot::Kind;

// Whether `bits` has at most kMostMisfits bits set (without a call where the processor has no
// instruction to count them).
bool FewMisfits(uint32_t bits) {
  for (int i = 0; i < kMostMisfits && bits != 0; ++i) bits &= bits - 1;
  return bits == 0;
}

}  // namespace

PackedWeights::PackedWeights(const std::vector<int32_t>& weights) {
  if (weights.empty()) return;
  least_ = *std::min_element(weights.begin(), weights.end());
  // The different weights in the order they come, a weight's code its place among them. A small
  // table, or one of more than 256 different weights, stays as it is.
  bool few = weights.size() > 4096;
  if (few) {
    int32_t last = weights[0];
    palette_.push_back(last);
    for (const int32_t w : weights) {
      if (w == last) continue;
      last = w;
      if (std::find(palette_.begin(), palette_.end(), w) != palette_.end()) continue;
      few = palette_.size() < 256;
      if (!few) break;
      palette_.push_back(w);
    }
  }
  if (!few) {
    palette_.clear();
    direct_ = weights;
    return;
  }
  unsigned bits = 1;
  while ((uint64_t{1} << bits) < palette_.size()) bits *= 2;
  shift_ = static_cast<uint32_t>(std::countr_zero(bits));
  mask_ = (uint64_t{1} << bits) - 1;
  words_.assign((weights.size() * bits + 63) / 64, 0);
  int32_t last = palette_[0];
  uint64_t code = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] != last) {
      last = weights[i];
      code = static_cast<uint64_t>(std::find(palette_.begin(), palette_.end(), last) -
                                   palette_.begin());
    }
    const size_t bit = i << shift_;
    words_[bit >> 6] |= code << (bit & 63);
  }
}

ValueTables::ValueTables(const std::vector<ValueTerm>& terms, const Fits& fits) {
  constexpr double kMostValues = 1 << 22;
  // Beyond this a weight is no likelihood a table needs to hold (and 2^-bits would underflow).
  constexpr double kMostBits = 1 << 20;
  for (const ValueTerm& t : terms) {
    Term& out = terms_.emplace_back();
    const int width = t.last - t.first + 1;
    if (t.first < 0 || width < 1 || !t.bits) continue;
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
    // Every value, in the order of its places' indices, the first place the most significant: its
    // weight and 2^-bits.
    const auto all = static_cast<size_t>(count);
    std::vector<int32_t> whole(all);
    std::vector<double> likelihood(all);
    std::string value(static_cast<size_t>(width), '\0');
    std::vector<size_t> at(static_cast<size_t>(width), 0);
    for (int p = 0; p < width; ++p)
      value[static_cast<size_t>(p)] = static_cast<char>(bytes[static_cast<size_t>(p)][0]);
    double lastBits = std::numeric_limits<double>::quiet_NaN(), lastLikelihood = 0;
    double most = -kMostBits;
    bool tabled = true;
    for (size_t v = 0; v < all && tabled; ++v) {
      const double bits = t.bits(value);
      tabled = std::abs(bits) <= kMostBits;  // NaN too is no weight for a table
      if (bits != lastBits) {
        lastBits = bits;
        lastLikelihood = std::exp2(-bits);
      }
      whole[v] = static_cast<int32_t>(Fixed(bits));
      likelihood[v] = lastLikelihood;
      most = std::max(most, bits);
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
    if (!tabled) continue;
    out.digit.assign(static_cast<size_t>(width), {});
    for (int p = 0; p < width; ++p) {
      const auto& fit = bytes[static_cast<size_t>(p)];
      out.radix.push_back(static_cast<uint32_t>(fit.size()));
      out.digit[static_cast<size_t>(p)].fill(kNo);
      for (size_t i = 0; i < fit.size(); ++i)
        out.digit[static_cast<size_t>(p)][fit[i]] = static_cast<uint16_t>(i);
    }
    out.whole = PackedWeights(whole);
    // A mean too small for a double weighs what the term's least likely value weighs.
    const auto toParts = [most](double mean) {
      return static_cast<int32_t>(Fixed(mean > 0 ? -std::log2(mean) : most));
    };
    out.firsts.resize(static_cast<size_t>(width));
    out.lasts.resize(static_cast<size_t>(width));
    out.leastFirst.assign(static_cast<size_t>(width), 0);
    out.leastLast.assign(static_cast<size_t>(width), 0);
    // The sums over the values of each first part of k places, from those of k + 1 places (each
    // a run of radix values), and likewise of each last part (every so many values).
    std::vector<double> firsts, lasts;
    for (int k = width - 1; k >= 1; --k) {
      const std::vector<double>& longerFirsts = k == width - 1 ? likelihood : firsts;
      const std::vector<double>& longerLasts = k == width - 1 ? likelihood : lasts;
      const size_t radix = out.radix[static_cast<size_t>(k)];
      std::vector<double> f(longerFirsts.size() / radix, 0);
      for (size_t u = 0; u < f.size(); ++u)
        for (size_t d = 0; d < radix; ++d) f[u] += longerFirsts[u * radix + d];
      const size_t lead = out.radix[static_cast<size_t>(width - k - 1)];
      std::vector<double> l(longerLasts.size() / lead, 0);
      for (size_t d = 0; d < lead; ++d)
        for (size_t r = 0; r < l.size(); ++r) l[r] += longerLasts[d * l.size() + r];
      firsts = std::move(f);
      lasts = std::move(l);
      std::vector<int32_t> fk, lk;
      const double perFirst = count / static_cast<double>(firsts.size());
      const double perLast = count / static_cast<double>(lasts.size());
      for (const double sum : firsts) fk.push_back(toParts(sum / perFirst));
      for (const double sum : lasts) lk.push_back(toParts(sum / perLast));
      out.firsts[static_cast<size_t>(k)] = PackedWeights(fk);
      out.lasts[static_cast<size_t>(k)] = PackedWeights(lk);
      out.leastFirst[static_cast<size_t>(k)] = out.firsts[static_cast<size_t>(k)].Least();
      out.leastLast[static_cast<size_t>(k)] = out.lasts[static_cast<size_t>(k)].Least();
    }
  }
}

int32_t ValueTables::Bits64(size_t term, std::string_view part, bool first) const {
  const Term& t = terms_[term];
  const size_t width = t.digit.size(), k = part.size();
  if (k == 0 || k >= width) return 0;
  const size_t from = first ? 0 : width - k;
  size_t index = 0;
  for (size_t i = 0; i < k; ++i) {
    const uint16_t d = t.digit[from + i][static_cast<unsigned char>(part[i])];
    if (d == kNo) return 0;
    index = index * t.radix[from + i] + d;
  }
  return (first ? t.firsts : t.lasts)[k][index];
}

double ValueTables::PartBits(size_t term, std::string_view part, bool first) const {
  return Bits64(term, part, first) / 64.0;
}

RecordFormat::RecordFormat(int length, std::function<bool(int place, unsigned char byte)> fits,
                           OwnerField owner, std::vector<ValueTerm> values)
    : length(length), fits(std::move(fits)), owner(owner), values(std::move(values)) {
  if (this->fits && !this->values.empty())
    tables = std::make_shared<const ValueTables>(this->values, this->fits);
}

namespace {

// A format's checks and weights made into tables for one reading.
class Model {
 public:
  // A place of a record: the value term it belongs to and how its byte goes into the term's value.
  struct Place {
    int term = -1;  // the term (of terms_) that holds it, or -1
    bool first = false, last = false;  // the term's first or last place
    bool tabled = false;  // its term has tables
    // Tables only: the index of the term's value so far is multiplied by `mul` (0 at its first
    // place) and this place's digit added; the index of its last places from here on adds the
    // digit times `weight`.
    uint32_t mul = 0, weight = 0;
    const uint16_t* digit = nullptr;  // by byte: its index at this place
    PackedWeights::View whole{};      // the term's weights by value index
    PackedWeights::View firstPart{};  // but at its last place: its first places up to here
    PackedWeights::View lastPart{};   // but at its first place: its last places from here
    Cost leastLast = 0;               // the least those last places weigh
    // For records in step (Reader::InStep): this place's byte fits and a window that would start
    // here does not where misfits & stepMask == stepMisfits; a piece that ends here from the
    // record's start weighs stepBits beyond its values, and is of kind stepKind.
    uint32_t stepMask = 0, stepMisfits = 0;
    Cost stepBits = 0;
    RecordSlot::Kind stepKind = RecordSlot::Kind::TornWrite;
  };
  // Places of a record that go together when read from its end: a term's, or those between terms.
  struct Segment {
    int first, last;
    int term;     // or -1
    bool tabled;  // a term with tables
  };
  // A value term: its places, and its tables where it has them.
  struct Term {
    const ValueTerm* term;
    const ValueTables::Term* tables;  // nullptr: weighed by its function, its parts weigh nothing
  };

  explicit Model(const RecordFormat& format)
      : length_(format.length),
        full_(format.length >= 32 ? ~uint32_t{0} : (uint32_t{1} << format.length) - 1),
        owner_(format.owner),
        places_(static_cast<size_t>(format.length)),
        leastEnd_(static_cast<size_t>(format.length) + 1, 0),
        leastEnds_(static_cast<size_t>(format.length) + 1, 0) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      uint32_t misfits = 0;
      for (int place = 0; place < length_; ++place)
        if (!format.fits(place, byte)) misfits |= uint32_t{1} << place;
      misfits_[byte] = misfits & full_;
      misfitCost_[byte] = Fixed(kMisfitBits.Of(byte));
      strayCost_[byte] = Fixed(kStrayBits.Of(byte));
      if (misfits_[byte] != 0) leastMisfit_ = std::min(leastMisfit_, misfitCost_[byte]);
    }
    for (int b = 0; b < 256; ++b)
      entryLeast_[static_cast<size_t>(b)] = (misfits_[static_cast<size_t>(b)] & 1) != 0
                                                ? misfitCost_[static_cast<size_t>(b)]
                                                : leastMisfit_;
    // Places at which the same bytes have no place make a group.
    for (int place = 0; place < length_; ++place) {
      int g = 0;
      for (; g < static_cast<int>(lateMasks_.size()); ++g) {
        const int member = length_ - 1 - std::countr_zero(lateMasks_[static_cast<size_t>(g)]);
        bool same = true;
        for (size_t b = 0; b < 256 && same; ++b)
          same = ((misfits_[b] >> place) & 1) == ((misfits_[b] >> member) & 1);
        if (same) break;
      }
      if (g == static_cast<int>(lateMasks_.size())) lateMasks_.push_back(0);
      lateMasks_[static_cast<size_t>(g)] |= uint32_t{1} << (length_ - 1 - place);
      for (size_t b = 0; b < 256; ++b)
        if ((misfits_[b] >> place) & 1) groupMisfits_[b] |= uint32_t{1} << g;
    }
    for (int t = 0; t < length_; ++t) {
      Place& place = places_[static_cast<size_t>(t)];
      place.stepMask = t == 0 ? 0 : 1 | uint32_t{1} << t;
      place.stepMisfits = t == 0 ? 0 : 1;
      place.stepBits = Fixed(t == length_ - 1 ? kRecordBits : kTornWriteBits);
      place.stepKind = t == length_ - 1 ? RecordSlot::Kind::Record : RecordSlot::Kind::TornWrite;
    }
    const ValueTables* tables = format.tables.get();
    for (size_t i = 0; i < format.values.size(); ++i) {
      const ValueTerm& t = format.values[i];
      if (t.first < 0 || t.last < t.first || t.last >= length_ || !t.bits) continue;
      const ValueTables::Term* table = tables ? tables->Of(i) : nullptr;
      terms_.push_back({&t, table});
      spans_.push_back(Span(t));
      leasts_.push_back(Fixed(std::min(t.least, 0.0)));
      uint32_t weight = 1;
      for (int p = t.last; p >= t.first; --p) {
        Place& place = places_[static_cast<size_t>(p)];
        place.term = static_cast<int>(terms_.size() - 1);
        place.first = p == t.first;
        place.last = p == t.last;
        if (table) {
          const auto at = static_cast<size_t>(p - t.first);
          place.tabled = true;
          place.mul = place.first ? 0 : table->radix[at];
          place.digit = table->digit[at].data();
          place.weight = weight;
          weight *= table->radix[at];
          place.whole = table->whole.Viewed();
          if (!place.last) place.firstPart = table->firsts[at + 1].Viewed();
          if (!place.first) {
            place.lastPart = table->lasts[static_cast<size_t>(t.last - p + 1)].Viewed();
            place.leastLast = table->leastLast[static_cast<size_t>(t.last - p + 1)];
          }
        }
      }
      least_ += Fixed(std::min(t.least, 0.0));
      for (int k = length_ - t.first; k <= length_; ++k)
        leastEnd_[static_cast<size_t>(k)] += Fixed(std::min(t.least, 0.0));
    }
    // A record end of k bytes holds the last places of the term it cuts too; the bound for the
    // ends of at most k bytes is the least of them all.
    Cost least = 0;
    for (int k = 1; k <= length_; ++k) {
      const Place& place = places_[static_cast<size_t>(length_ - k)];
      if (place.term >= 0 && !place.first) {
        const Term& t = terms_[static_cast<size_t>(place.term)];
        if (t.tables)
          leastEnd_[static_cast<size_t>(k)] += std::min<Cost>(
              0, t.tables->leastLast[static_cast<size_t>(t.term->last - (length_ - k) + 1)]);
      }
      least = std::min(least, leastEnd_[static_cast<size_t>(k)]);
      leastEnds_[static_cast<size_t>(k)] = least;
    }
    for (int t = length_ - 1; t >= 0; --t) {
      const Place& place = places_[static_cast<size_t>(t)];
      if (!segments_.empty() && segments_.back().term == place.term) {
        segments_.back().first = t;
      } else {
        segments_.push_back({t, t, place.term, place.tabled});
      }
    }
  }

  int Length() const { return length_; }
  // The record's places from its end back, in segments.
  const std::vector<Segment>& EndSegments() const { return segments_; }
  uint32_t Full() const { return full_; }
  uint32_t Misfits(unsigned char b) const { return misfits_[b]; }
  const uint32_t* MisfitsTable() const { return misfits_.data(); }
  const Cost* StrayCostTable() const { return strayCost_.data(); }
  Cost MisfitCost(unsigned char b) const { return misfitCost_[b]; }
  Cost StrayCost(unsigned char b) const { return strayCost_[b]; }
  // The least the misfits of a window with a misfit cost, by its first byte: that byte's where it
  // has no place first, else the least a byte without a place costs.
  const Cost* EntryLeastTable() const { return entryLeast_.data(); }
  // The groups of places at which the same bytes have no place: by byte, bit g where the byte has
  // no place in group g; by group, its places t as bits length - 1 - t.
  uint32_t GroupMisfits(unsigned char b) const { return groupMisfits_[b]; }
  const std::vector<uint32_t>& LateMasks() const { return lateMasks_; }
  const Place& PlaceAt(int place) const { return places_[static_cast<size_t>(place)]; }
  // The least a record end of k bytes can weigh for its values, and of at most k bytes.
  Cost LeastEnd(int64_t k) const { return leastEnd_[static_cast<size_t>(k)]; }
  Cost LeastEnds(int64_t k) const { return leastEnds_[static_cast<size_t>(k)]; }
  int Owner(std::string_view piece) const { return OwnerOf(piece, owner_); }
  // The least the terms can weigh together.
  Cost Least() const { return least_; }

  // Term `i` of the record that starts at `window` in `bytes` (its bytes all fit).
  Cost Value(size_t i, std::string_view bytes, int64_t window) const {
    const Term& t = terms_[i];
    const int first = t.term->first, last = t.term->last;
    if (!t.tables) {
      return Fixed(t.term->bits(bytes.substr(static_cast<size_t>(window + first),
                                             static_cast<size_t>(last - first + 1))));
    }
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data()) + window;
    uint32_t index = 0;
    for (int p = first; p <= last; ++p) {
      const Place& place = places_[static_cast<size_t>(p)];
      index = index * place.mul + place.digit[in[p]];
    }
    return places_[static_cast<size_t>(last)].whole[index];
  }
  // The places of a term.
  static uint32_t Span(const ValueTerm& t) {
    return ((uint32_t{2} << t.last) - 1) & ~((uint32_t{1} << t.first) - 1);
  }
  // The least the terms that no misfit of `misfits` falls in can weigh together.
  Cost LeastWhole(uint32_t misfits) const {
    Cost least = 0;
    for (size_t i = 0; i < terms_.size(); ++i)
      if ((misfits & spans_[i]) == 0) least += leasts_[i];
    return least;
  }
  size_t Terms() const { return terms_.size(); }
  uint32_t SpanOf(size_t i) const { return spans_[i]; }
  // The least term i can weigh (no more than 0).
  Cost LeastOf(size_t i) const { return leasts_[i]; }
  // What the window at `s` weighs as a record or an entry (its misfits in `misfits`, their weight
  // in `misfitCost`), its values being those of the terms it holds whole.
  Cost Whole(std::string_view bytes, int64_t s, uint32_t misfits, Cost misfitCost) const {
    Cost c = misfits == 0 ? Fixed(kRecordBits) : Fixed(kEntryBits) + misfitCost;
    for (size_t i = 0; i < terms_.size(); ++i)
      if ((misfits & spans_[i]) == 0) c += Value(i, bytes, s);
    return c;
  }
  // The misfits of the window at `s` and their weight.
  uint32_t WindowMisfits(std::string_view bytes, int64_t s, Cost* cost) const {
    uint32_t misfits = 0;
    *cost = 0;
    for (int t = 0; t < length_; ++t) {
      const auto b = static_cast<unsigned char>(bytes[static_cast<size_t>(s + t)]);
      if (misfits_[b] & (uint32_t{1} << t)) {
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
  Cost leastMisfit_ = kInf;
  std::array<Cost, 256> entryLeast_{};
  std::array<uint32_t, 256> groupMisfits_{};
  std::vector<uint32_t> lateMasks_;
  std::vector<Term> terms_;
  std::vector<uint32_t> spans_;  // of each term, its places
  std::vector<Cost> leasts_;     // of each term, the least it weighs, or 0
  std::vector<Place> places_;
  std::vector<Cost> leastEnd_, leastEnds_;
  std::vector<Segment> segments_;
  Cost least_ = 0;
};

// The cheapest reading of a file (see record_slots.h) by a dynamic program over its byte positions:
// the cheapest reading of the bytes before each position, and how its last piece got there. Only
// the last kRing positions are kept; pieces are visited once every reading that can still go on
// agrees on them.
//
// Each piece that could end at a position is weighed there, except where a bound on the least it
// could weigh already exceeds the cheapest piece found for that position: such a piece can neither
// be the cheapest nor tie with it, so leaving it out changes no position's weight, last piece or
// kind, and so no reading.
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
  }

  void Run() {
    const auto n = static_cast<int64_t>(bytes_.size());
    const auto [in, f, from, kinds, ring] = Arrays();
    const int length = length_;
    // The windows' bits: all, and the one of a window as long as a record.
    const uint32_t full = m_.Full(), recordBit = uint32_t{1} << (length - 1);
    const Model::Place* const places = &m_.PlaceAt(0);
    const Cost entryBound = kEntry + m_.Least();
    uint32_t prefixMisfit = ~uint32_t{0};
    OpenRun zeros, blanks, strays;
    std::array<Cost, 8>& blockLeast = blockLeast_;
    blockLeast.fill(kInf);
    // By group of places (Model::LateMasks), bit i: the byte i bytes back has no place there (the
    // bytes before the file's start have none); up to kFewGroups of them in late0 to late3.
    const size_t groups = m_.LateMasks().size();
    std::array<uint32_t, 32> lateMasks{};
    std::copy(m_.LateMasks().begin(), m_.LateMasks().end(), lateMasks.begin());
    std::array<uint32_t, 32> late;
    late.fill(~uint32_t{0});
    uint32_t late0 = late[0], late1 = late[1], late2 = late[2], late3 = late[3];
    // The least weight of the positions of the last length - 1 positions, or less: a bound for
    // the record ends that end at e.
    const auto recentLeast = [&blockLeast](int64_t j, Cost before) {
      Cost& block = blockLeast[static_cast<size_t>(j >> 3) & 7];
      block = (j & 7) == 0 ? before : std::min(block, before);
      const auto q = static_cast<size_t>(j >> 3);
      return std::min(std::min(blockLeast[(q - 3) & 7], blockLeast[(q - 2) & 7]),
                      std::min(blockLeast[(q - 1) & 7], block));
    };
    for (int64_t j = 0; j < n;) {
      // Records in step: while a window's bytes so far have the record's shape and no other window
      // fits, and no run of zero bytes or blanks is open or opens, the pieces that can end at a
      // position are that window's record or record's start, a run of strays, record ends and
      // entries; these are weighed as below, with the same bounds, except that the record ends'
      // bound takes the least weight of every position since the record's start and of the
      // length - 1 positions before it (no fewer positions than below).
      if (zeros.cost >= kInf && blanks.cost >= kInf &&
          (~(((prefixMisfit << 1) | m_.Misfits(in[j])) & full) & full) == 1) {
        const int64_t entered = j;
        j = InStep(j, prefixMisfit, strays);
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
      const uint32_t fitting = ~prefixMisfit & full;
      win_[Slot(j)] = {};
      Best best;
      // Records and torn writes: the windows whose bytes so far all fit (in a file of records in
      // step, one).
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
          best.Consider(before + kRecord + w.values, Kind::Record, s);
        else
          best.Consider(before + kTornWrite + w.values + part, Kind::TornWrite, s);
      }
      const Cost before = f[j & ring];
      if (b == '\0' || zeros.cost < kInf) {
        zeros.Next(b == '\0', kZeroRun, kZero, before, j);
        if (zeros.cost < kInf) best.Consider(zeros.cost, Kind::Padding, zeros.from);
      }
      if (b == ' ' || blanks.cost < kInf) {
        blanks.Next(b == ' ', kBlankRun, kBlank, before, j);
        if (blanks.cost < kInf) best.Consider(blanks.cost, Kind::Padding, blanks.from);
      }
      strays.Next(true, kStrayRun, m_.StrayCost(b), before, j);
      best.Consider(strays.cost, Kind::Unexplained, strays.from);
      // Record ends: an end of at most length - 1 bytes weighs at least the least weight of the
      // positions it may start at (the blocks that hold the last length - 1 positions hold no
      // fewer) plus the least its values can weigh.
      const int ends = std::min(std::countr_zero(misfitsLate), length - 1);
      if (recentLeast(j, before) + kRecordEnd + m_.LeastEnds(ends) <= best.cost && ends > 0)
        RecordEnds(e, ends, true, best);
      // Entries of another shape: a window with a misfit weighs at least its start's weight, an
      // entry's, its first byte's misfit or the least one and the least the terms can weigh.
      const int64_t s = e - length;
      if (s >= 0 && misfitsLate != 0 && FewMisfits(misfitsLate)) {
        const Cost start = f[s & ring];
        if (start < kInf && start + entryBound <= best.cost) {
          Cost misfitCost = 0;
          for (uint32_t bits = misfitsLate; bits != 0; bits &= bits - 1)
            misfitCost += m_.MisfitCost(in[j - std::countr_zero(bits)]);
          if (start + entryBound + misfitCost <= best.cost) {
            uint32_t misfits = 0;
            for (uint32_t bits = misfitsLate; bits != 0; bits &= bits - 1)
              misfits |= uint32_t{1} << (length - 1 - std::countr_zero(bits));
            Entry(s, start, misfits, misfitCost, best);
          }
        }
      }
      f[e & ring] = best.cost;
      from[e & ring] = best.from;
      kinds[e & ring] = static_cast<uint8_t>(best.kind);
      if ((j & 255) == 255 && e - emitted_ >= kSettleAfter) {
        runs_ = {zeros, blanks, strays};
        Settle(e, false);
        zeros = runs_[0];
        blanks = runs_[1];
        strays = runs_[2];
      }
      ++j;
    }
    runs_ = {zeros, blanks, strays};
    Settle(n, true);
  }
  // What the cheapest reading of the bytes weighs (after Run).
  Cost Total() { return At(static_cast<int64_t>(bytes_.size())); }

 private:
  static constexpr int64_t kRing = int64_t{1} << 16;
  // Pieces are settled every 256 positions once this many positions are not yet visited. Settling
  // less often visits the same pieces: the place where every reading agrees only moves on, and a
  // reading that keeps no agreement for as long as places are kept (kRing) is cut at the same
  // positions, since before that no place it walks back to is about to be written over.
  static constexpr int64_t kSettleAfter = 4096;
  static constexpr size_t kFewGroups = 4;
  static constexpr Cost kRecord = Fixed(kRecordBits), kEntry = Fixed(kEntryBits);
  static constexpr Cost kTornWrite = Fixed(kTornWriteBits), kRecordEnd = Fixed(kRecordEndBits);
  static constexpr Cost kZeroRun = Fixed(kZeroRunBits), kZero = Fixed(kZeroBits);
  static constexpr Cost kBlankRun = Fixed(kBlankRunBits), kBlank = Fixed(kBlankBits);
  static constexpr Cost kStrayRun = Fixed(kStrayRunBits);
  // A window of the record's length whose bytes so far all fit: the value terms it holds whole so
  // far, and the index of the value of the term it is in the middle of.
  struct Window {
    Cost values = 0;
    uint32_t index = 0;
  };
  // What the loops use at every byte, for locals: stores to the weights of positions could
  // otherwise be taken to change the members each byte reads.
  struct Hot {
    const unsigned char* in;  // the file's bytes
    Cost* f;                  // by position (ring slot): the weight,
    int64_t* from;            // where its last piece starts,
    uint8_t* kinds;           // and that piece's kind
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

  // The records in step from j on (see Run): weighs the positions after j for as long as they
  // last and returns the first position it leaves to the general step, whose state it leaves as
  // that step would: the windows' misfits, the open runs and blockLeast_.
  int64_t InStep(int64_t j, uint32_t& prefixMisfitOut, OpenRun& straysOut) {
    const auto n = static_cast<int64_t>(bytes_.size());
    const auto [in, f, from, kinds, ring] = Arrays();
    const int length = length_;
    const uint32_t full = m_.Full();
    const uint32_t* const misfitsOf = m_.MisfitsTable();
    const Cost* const strayCost = m_.StrayCostTable();
    const Cost* const entryLeast = m_.EntryLeastTable();
    const Model::Place* const places = &m_.PlaceAt(0);
    const Cost endBound = kRecordEnd + m_.LeastEnds(length - 1);
    const Cost entryBound = kEntry + m_.Least();
    // A zero byte or a blank that fits no place cannot be in a record.
    const bool runsMayOpen = misfitsOf[0] != full || misfitsOf[' '] != full;
    uint32_t prefixMisfit = prefixMisfitOut;
    Cost strays = straysOut.cost;
    int64_t straysFrom = straysOut.from;
    const int64_t entered = j;
    // Of the positions since the last record's start (exclusive): the least weight, and the least
    // an entry that starts there weighs beyond kEntry + the least the terms weigh (see Run).
    Cost last = kInf, lastEntry = kInf;
    int64_t left = -1;  // where the general step takes over in the middle of a record
    while (j + length <= n) {
      // A record's first byte: the window that starts here is the only one that fits.
      const Cost before = f[j & ring];
      if ((~(((prefixMisfit << 1) | misfitsOf[in[j]]) & full) & full) != 1 || before >= kInf ||
          in[j] == '\0' || in[j] == ' ')
        break;
      const int64_t start = j;
      // The least weight of the positions a record end at the positions to come may start at
      // (the record's start and the length - 1 positions before it), and of an entry that ends
      // there (its window starts in the length - 1 positions before the record's start).
      Cost recent = last, entries = lastEntry;
      if (j == entered) {
        for (int64_t x = std::max<int64_t>(0, start - (length - 1)); x < start; ++x) {
          recent = std::min(recent, f[x & ring]);
          entries = std::min(entries, f[x & ring] + entryLeast[in[x]]);
        }
      }
      recent = std::min(recent, before);
      last = lastEntry = kInf;
      Cost values = 0;
      uint32_t index = 0;
      int t = 0;
      for (; t < length; ++t, ++j) {
        const unsigned char b = in[j];
        const Model::Place& p = places[t];
        // The record's window alone fits: bit t is this byte's misfit there, bit 0 a window that
        // would start here (so the windows' misfits are all but bit t).
        if ((misfitsOf[b] & p.stepMask) != p.stepMisfits ||
            (runsMayOpen && (b == '\0' || b == ' '))) {
          left = start;
          break;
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
        // The cheapest piece so far, kept out of memory where the rare steps below are not taken.
        Cost cost = before + p.stepBits + values + part;
        Kind kind = p.stepKind;
        int64_t piece = start;
        // Every position from the record's start on has a finite weight: the record's start
        // reaches it.
        const Cost here = f[j & ring];
        if (here + kStrayRun < strays) {
          strays = here + kStrayRun;
          straysFrom = j;
        }
        strays += strayCost[b];
        if (strays < cost) {
          cost = strays;
          kind = Kind::Unexplained;
          piece = straysFrom;
        }
        const int64_t e = j + 1;
        const int64_t s = e - length;
        if (recent + endBound <= cost ||
            (!whole && entries + entryBound <= cost && s >= 0 &&
             f[s & ring] + entryBound + entryLeast[in[s]] <= cost)) {
          Best best{cost, kind, piece};
          if (recent + endBound <= best.cost) RecordEnds(e, length - 1, false, best);
          if (!whole && s >= 0) {
            const Cost at = f[s & ring];
            if (at + entryBound + entryLeast[in[s]] <= best.cost && at < kInf)
              WindowEntry(s, at, best);
          }
          cost = best.cost;
          kind = best.kind;
          piece = best.from;
        }
        f[e & ring] = cost;
        from[e & ring] = piece;
        kinds[e & ring] = static_cast<uint8_t>(kind);
        recent = std::min(recent, cost);
        last = std::min(last, cost);
        if (!whole) lastEntry = std::min(lastEntry, cost + entryLeast[in[e]]);
        if ((j & 255) == 255 && e - emitted_ >= kSettleAfter) {
          runs_ = {OpenRun{}, OpenRun{}, OpenRun{strays, straysFrom}};
          Settle(e, false);
          strays = runs_[2].cost;
          straysFrom = runs_[2].from;
          // Readings given up there may have taken the record's start along: the rest is
          // weighed by the general step.
          if (f[start & ring] != before) {
            ++t;
            ++j;
            left = start;
            break;
          }
        }
      }
      if (t > 0) prefixMisfit = full & ~(uint32_t{1} << (t - 1));
      if (left >= 0) {
        win_[Slot(left)] = {values, index};
        break;
      }
    }
    prefixMisfitOut = prefixMisfit;
    straysOut = {strays, straysFrom};
    if (j > entered) RebuildBlockLeast(j);
    return j;
  }

  // The late misfits (see Run) of the bytes before j, which InStep does not keep.
  void RebuildLate(std::array<uint32_t, 32>& late, int64_t j) const {
    late.fill(~uint32_t{0});
    const size_t groups = m_.LateMasks().size();
    for (int64_t x = std::max<int64_t>(0, j - length_); x < j; ++x) {
      const uint32_t misfits =
          m_.GroupMisfits(static_cast<unsigned char>(bytes_[static_cast<size_t>(x)]));
      for (size_t g = 0; g < groups; ++g) late[g] = (late[g] << 1) | ((misfits >> g) & 1);
    }
  }

  // The least weight of the positions of each block of 8 positions that the bound for record ends
  // at position j + 1 takes, up to j (InStep does not keep them).
  void RebuildBlockLeast(int64_t j) {
    for (int64_t q = (j >> 3) - 3; q <= j >> 3; ++q) {
      Cost least = kInf;
      const Cost* const f = f_.data();
      const auto ring = static_cast<uint64_t>(ring_ - 1);
      for (int64_t x = std::max<int64_t>(0, q * 8); x < std::min(q * 8 + 8, j); ++x)
        least = std::min(least, f[x & ring]);
      blockLeast_[static_cast<size_t>(q) & 7] = least;
    }
  }

  // The record ends that end at e, of at most `most` bytes (`fitting`: whose bytes all fit their
  // places): the bytes before e that fit a record's last places. An end weighs at least its start's weight, a record end's and the least
  // its values can weigh; the ends that cannot weigh less than the cheapest piece so far are not
  // weighed further.
  [[gnu::noinline]] void RecordEnds(int64_t e, int64_t most, bool fitting, Best& best) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes_.data());
    const Cost* const f = f_.data();
    const auto ring = static_cast<uint64_t>(ring_ - 1);
    const int length = length_;
    int64_t ends = std::min<int64_t>(most, e);
    if (!fitting) {  // the bytes that fit are not known yet
      for (int64_t k = 1; k <= ends; ++k) {
        if (m_.Misfits(in[e - k]) & (uint32_t{1} << (length - k))) {
          ends = k - 1;
          break;
        }
      }
    }
    // The longest end that could weigh no more than the cheapest piece so far.
    const Cost bound = best.cost - kRecordEnd;
    int64_t longest = ends;
    while (longest > 0 && f[(e - longest) & ring] + m_.LeastEnd(longest) > bound) --longest;
    const int64_t s = e - length;  // the window whose last places they are
    Cost values = 0;  // of the terms the end holds whole
    // The cheapest end so far, less kRecordEnd (of ends that weigh the same, the longer), where
    // it could weigh no more than the cheapest piece.
    Cost cheapest = bound;
    int64_t at = -1;
    const auto consider = [&](Cost start, Cost c, int64_t k) {
      if (c <= cheapest && start < kInf) {
        cheapest = c;
        at = e - k;
      }
    };
    // The places from the record's end back, a term (or the places between terms) at a time.
    int64_t k = 1;
    for (const Model::Segment& g : m_.EndSegments()) {
      if (k > longest) break;
      if (!g.tabled) {
        for (int t = g.last; t >= g.first && k <= longest; --t, ++k) {
          if (t == g.first && g.term >= 0) values += m_.Value(static_cast<size_t>(g.term), bytes_, s);
          const Cost start = f[(e - k) & ring];
          consider(start, start + values, k);
        }
        continue;
      }
      // A term: the ends that cut it weigh no less than the terms they hold whole and the least
      // of the part they cut; the end from its first place holds it whole.
      uint32_t index = 0;
      int t = g.last;
      for (; t > g.first && k <= longest; --t, ++k) {
        const Model::Place& p = m_.PlaceAt(t);
        index += p.digit[in[e - k]] * p.weight;
        const Cost start = f[(e - k) & ring];
        if (start + values + p.leastLast <= cheapest)
          consider(start, start + values + p.lastPart[index], k);
      }
      if (k > longest) break;
      const Model::Place& p = m_.PlaceAt(t);
      index += p.digit[in[e - k]] * p.weight;
      values += p.whole[index];
      const Cost start = f[(e - k) & ring];
      consider(start, start + values, k);
      ++k;
    }
    if (at >= 0) best.Consider(cheapest + kRecordEnd, Kind::RecordEnd, at);
  }

  // The entry of the window at s where its misfits are not known yet.
  [[gnu::noinline]] void WindowEntry(int64_t s, Cost start, Best& best) {
    Cost misfitCost = 0;
    const uint32_t misfits = m_.WindowMisfits(bytes_, s, &misfitCost);
    if (FewMisfits(misfits) && start + kEntry + m_.Least() + misfitCost <= best.cost)
      Entry(s, start, misfits, misfitCost, best);
  }

  // The entry of the window at s, of the misfits `misfits` (bit t: place t) that cost
  // `misfitCost`, where it could weigh no more than the cheapest piece so far.
  [[gnu::noinline]] void Entry(int64_t s, Cost start, uint32_t misfits, Cost misfitCost,
                               Best& best) {
    // A record whose last bytes are zeros is a torn write and padding, never an entry.
    if (bytes_[static_cast<size_t>(s + length_ - 1)] == '\0') return;
    // What it weighs with the least of each term it holds whole, then with each term's value in
    // place of its least for as long as it could still weigh no more than the cheapest piece.
    Cost c = start + kEntry + misfitCost + m_.LeastWhole(misfits);
    for (size_t i = 0; i < m_.Terms() && c <= best.cost; ++i)
      if ((misfits & m_.SpanOf(i)) == 0) c += m_.Value(i, bytes_, s) - m_.LeastOf(i);
    if (c <= best.cost) best.Consider(c, Kind::Entry, s);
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
      for (const OpenRun& run : runs_)
        if (run.cost < kInf) live.push_back(run.from);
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
    for (OpenRun& run : runs_)
      if (run.cost < kInf && !via(run.from)) run.cost = kInf;
  }

  std::string_view bytes_;
  const Model& m_;
  const std::function<void(const RecordSlot&)>& visit_;
  int length_;
  int64_t ring_ = 64;  // places kept: a power of two, kRing at most
  std::vector<Cost> f_;
  std::vector<int64_t> from_;
  std::vector<uint8_t> kind_;
  std::vector<int64_t> mark_;
  std::vector<int64_t> chain_, live_;
  std::array<Window, 32> win_{};
  std::array<OpenRun, 3> runs_;  // of zero bytes, of blanks and of strays, where Settle sees them
  // The least weight of the positions of each of the last 8 blocks of 8 positions.
  std::array<Cost, 8> blockLeast_{};
  int64_t emitted_ = 0;
};

}  // namespace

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

namespace {

// What the cheapest reading of the bytes weighs.
Cost ReadingCost(std::string_view bytes, const Model& m) {
  const std::function<void(const RecordSlot&)> none = [](const RecordSlot&) {};
  Reader reader(bytes, m, none);
  reader.Run();
  return reader.Total();
}

}  // namespace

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
      if (misfits != 0 && bytes[static_cast<size_t>(s + length - 1)] == '\0') continue;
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
