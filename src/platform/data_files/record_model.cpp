/*
 * Turns a record format into the tables its files are read by. OwnerOf reads a record's owner
 * field as a decimal number. PackedWeights keeps a table of weights either as it is or as palette
 * codes packed into 64-bit words. ValueTables goes through every value a term's places allow,
 * weighs each one with the term's bits function, and sums their likelihoods into tables for the
 * term's leading and trailing parts; RecordFormat builds these tables once, in its constructor.
 * Model then turns the format's fits into per-byte misfit masks, junk flags and place groups, and
 * points each place at its term's tables, so that Value and Whole can weigh a window by lookups.
 */
#include "platform/data_files/record_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace vb {

int OwnerOf(std::string_view slot, const OwnerField& field) {
  // A width of 0 or less reads as 0, not kNoOne. An offset past the slot's end gives an empty
  // field, and all_of over an empty field is true, so that case reads as kNoOne.
  if (field.width <= 0) return 0;
  const auto from = static_cast<size_t>(field.offset);
  const std::string_view f =
      from < slot.size() ? slot.substr(from, static_cast<size_t>(field.width)) : std::string_view();
  if (std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '\0'; })) return kNoOne;
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  int n = 0;
  // Leading blanks are skipped, then digits are read up to the first byte that is not a digit: "
  // 42x" reads as 42, and " ab" reads as 0.
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = n * 10 + (f[i] - '0');
  return n;
}

using reading::Fixed;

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
      // A weight equal to the one before it needs no palette search, so a long run of one weight
      // costs a single comparison per entry.
      if (w == last) continue;
      last = w;
      if (std::find(palette_.begin(), palette_.end(), w) != palette_.end()) continue;
      // This is checked before the push, so the palette holds at most 256 weights. A 257th
      // distinct weight turns packing off.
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
    // The code is looked up again only when the weight changes, which mirrors how the palette was
    // built.
    if (weights[i] != last) {
      last = weights[i];
      code = static_cast<uint64_t>(std::find(palette_.begin(), palette_.end(), last) -
                                   palette_.begin());
    }
    const size_t bit = i << shift_;
    words_[bit >> 6] |= code << (bit & 63);
  }
}

namespace {

// Beyond this a weight is no likelihood a table needs to hold (and 2^-bits would underflow).
constexpr double kMostBits = 1 << 20;

// Every value of a term of `width` places (the bytes that fit each place in `bytes`), in the
// order of their places' indices, the first place the most significant: its weight in `whole`,
// 2^-bits in `likelihood`, the most any weighs in `most`. False where a weight is none a table can
// hold.
bool TermWeights(const ValueTerm& t, const std::vector<std::vector<unsigned char>>& bytes,
                 size_t all, std::vector<int32_t>& whole, std::vector<double>& likelihood,
                 double& most) {
  const size_t width = bytes.size();
  whole.assign(all, 0);
  likelihood.assign(all, 0);
  std::string value(width, '\0');
  // at[p] is place p's index among the bytes that fit there. value starts with each place's first
  // fitting byte, which is value index 0.
  std::vector<size_t> at(width, 0);
  for (size_t p = 0; p < width; ++p) value[p] = static_cast<char>(bytes[p][0]);
  double lastBits = std::numeric_limits<double>::quiet_NaN(), lastLikelihood = 0;
  most = -kMostBits;
  for (size_t v = 0; v < all; ++v) {
    const double bits = t.bits(value);
    // Written as a negated <= so that NaN and infinities fail the test too.
    if (!(std::abs(bits) <= kMostBits)) return false;  // NaN too is no weight for a table
    // exp2 is computed again only when the bits change, since neighbouring values often weigh the
    // same.
    if (bits != lastBits) {
      lastBits = bits;
      lastLikelihood = std::exp2(-bits);
    }
    whole[v] = static_cast<int32_t>(Fixed(bits));
    likelihood[v] = lastLikelihood;
    most = std::max(most, bits);
    // Counts like an odometer: the last place turns fastest and carries into the place before it.
    // With radices [2,3] the values come in the order (0,0), (0,1), (0,2), (1,0) and so on, so v
    // equals d0*3 + d1, the same index that Bits64 and Model::Value build.
    for (size_t q = width; q-- > 0;) {
      if (++at[q] < bytes[q].size()) {
        value[q] = static_cast<char>(bytes[q][at[q]]);
        break;
      }
      at[q] = 0;
      value[q] = static_cast<char>(bytes[q][0]);
    }
  }
  return true;
}

// The tables of a term's first and last parts (ValueTables::Term::firsts, lasts), from the
// likelihoods of its `count` values.
void PartTables(ValueTables::Term& out, const std::vector<double>& likelihood, double count,
                double most) {
  const size_t width = out.radix.size();
  // A mean too small for a double weighs what the term's least likely value weighs.
  const auto toParts = [most](double mean) {
    // most is the largest bits of any value, so a mean that underflowed to 0 weighs what the least
    // likely value weighs.
    return static_cast<int32_t>(Fixed(mean > 0 ? -std::log2(mean) : most));
  };
  out.firsts.resize(width);
  out.lasts.resize(width);
  out.leastFirst.assign(width, 0);
  out.leastLast.assign(width, 0);
  // The sums over the values of each first part of k places, from those of k + 1 places (each
  // a run of radix values), and likewise of each last part (every so many values).
  std::vector<double> firsts, lasts;
  // k is a size_t, so the condition k >= 1 ends the loop. A term of width 1 skips it entirely and
  // has no part tables.
  for (size_t k = width - 1; k >= 1; --k) {
    // In the first round, the parts one place longer are the whole values; after that they are the
    // sums from the round before.
    const std::vector<double>& longerFirsts = k == width - 1 ? likelihood : firsts;
    const std::vector<double>& longerLasts = k == width - 1 ? likelihood : lasts;
    const size_t radix = out.radix[k];
    // Dropping the last place of a (k+1)-place first part sums runs of radix[k] neighbours.
    // Dropping the first place of a last part sums entries l.size() apart. For radices [2,3] at
    // k=1, f[u] is the sum of likelihood[3u..3u+2], and l[r] is likelihood[r] + likelihood[3+r].
    std::vector<double> f(longerFirsts.size() / radix, 0);
    for (size_t u = 0; u < f.size(); ++u)
      for (size_t d = 0; d < radix; ++d) f[u] += longerFirsts[u * radix + d];
    const size_t lead = out.radix[width - k - 1];
    std::vector<double> l(longerLasts.size() / lead, 0);
    for (size_t d = 0; d < lead; ++d)
      for (size_t r = 0; r < l.size(); ++r) l[r] += longerLasts[d * l.size() + r];
    firsts = std::move(f);
    lasts = std::move(l);
    std::vector<int32_t> fk, lk;
    // This is how many values share each part, so sum/perFirst is the mean of 2^-bits over them.
    // For example, likelihoods 0.5, 0.25 and 0.25 give a mean of 1/3, which is 1.585 bits and
    // Fixed 101.
    const double perFirst = count / static_cast<double>(firsts.size());
    const double perLast = count / static_cast<double>(lasts.size());
    for (const double sum : firsts) fk.push_back(toParts(sum / perFirst));
    for (const double sum : lasts) lk.push_back(toParts(sum / perLast));
    // Tables are stored by part size k; the slots at 0 and at width stay empty, which matches the
    // range Bits64 accepts.
    out.firsts[k] = PackedWeights(fk);
    out.lasts[k] = PackedWeights(lk);
    out.leastFirst[k] = out.firsts[k].Least();
    out.leastLast[k] = out.lasts[k].Least();
  }
}

}  // namespace

ValueTables::ValueTables(const std::vector<ValueTerm>& terms, const Fits& fits) {
  constexpr double kMostValues = 1 << 22;
  for (const ValueTerm& t : terms) {
    // Every term gets an entry, even one that is skipped, so terms_ keeps the format's indices. A
    // skipped term's digit stays empty, and Of returns nullptr for it.
    Term& out = terms_.emplace_back();
    const int width = t.last - t.first + 1;
    if (t.first < 0 || width < 1 || !t.bits) continue;
    // The bytes that fit each place, and how many values the term can hold.
    std::vector<std::vector<unsigned char>> bytes(static_cast<size_t>(width));
    double count = 1;
    // count is a double, so a product of up to 256 choices per place cannot overflow. It is 0 when
    // some place has no fitting byte.
    for (int p = 0; p < width; ++p) {
      for (int b = 0; b < 256; ++b)
        if (fits(t.first + p, static_cast<unsigned char>(b)))
          bytes[static_cast<size_t>(p)].push_back(static_cast<unsigned char>(b));
      count *= static_cast<double>(bytes[static_cast<size_t>(p)].size());
    }
    if (count == 0 || count > kMostValues) continue;
    std::vector<int32_t> whole;
    std::vector<double> likelihood;
    double most = 0;
    if (!TermWeights(t, bytes, static_cast<size_t>(count), whole, likelihood, most)) continue;
    // digit is filled only after TermWeights succeeds, so a term whose weights a table cannot hold
    // has no tables.
    out.digit.assign(static_cast<size_t>(width), {});
    for (int p = 0; p < width; ++p) {
      const auto& fit = bytes[static_cast<size_t>(p)];
      out.radix.push_back(static_cast<uint32_t>(fit.size()));
      out.digit[static_cast<size_t>(p)].fill(kNo);
      // A byte's digit is its rank among the fitting bytes in ascending byte order, the same order
      // TermWeights went through.
      for (size_t i = 0; i < fit.size(); ++i)
        out.digit[static_cast<size_t>(p)][fit[i]] = static_cast<uint16_t>(i);
    }
    out.whole = PackedWeights(whole);
    PartTables(out, likelihood, count, most);
  }
}

int32_t ValueTables::Bits64(size_t term, std::string_view part, bool first) const {
  const Term& t = terms_[term];
  const size_t width = t.digit.size(), k = part.size();
  // Parts of length 0 or of the term's full width weigh 0, and so does any byte that does not fit.
  // A first part covers places 0..k-1 of the term, a last part covers places width-k..width-1.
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
  // Weights are stored in 1/64 bit.
  return Bits64(term, part, first) / 64.0;
}

RecordFormat::RecordFormat(int length, std::function<bool(int place, unsigned char byte)> fits,
                           OwnerField owner, std::vector<ValueTerm> values)
    : length(length), fits(std::move(fits)), owner(owner), values(std::move(values)) {
  // Tables are built only when there is both a check and values; the shared_ptr lets copies of the
  // format share them.
  if (this->fits && !this->values.empty())
    tables = std::make_shared<const ValueTables>(this->values, this->fits);
}


namespace reading {

Model::Model(const RecordFormat& format)
    : length_(format.length),
      full_(format.length >= 32 ? ~uint32_t{0} : (uint32_t{1} << format.length) - 1),
      owner_(format.owner),
      places_(static_cast<size_t>(format.length)) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    uint32_t misfits = 0;
    for (int place = 0; place < length_; ++place)
      if (!format.fits(place, byte)) misfits |= uint32_t{1} << place;
    misfits_[byte] = misfits & full_;
    // Any byte from blank upward except 0x7F counts, and so does the zero byte; bytes above 0x7F
    // are included.
    entryByte_[byte] = byte == '\0' || (byte >= ' ' && byte != 0x7F);
    const bool first = (misfits_[byte] & 1) == 0, held = misfits_[byte] != full_;
    const bool last = (misfits_[byte] >> (length_ - 1) & 1) == 0;
    // For example, a digit that fits every place may end up held and nothing else: it neither
    // begins nor ends junk and is not in a record's rest.
    junk_[byte] = static_cast<unsigned char>((!last && byte != ' ' && byte != '\0' ? kBegins : 0) |
                                             (!first && byte != '\0' ? kEnds : 0) |
                                             (held ? kHeld : 0) |
                                             (held && !first ? kRest : 0));
  }
  // This must come after misfits_ is filled, because GroupPlaces compares its columns.
  GroupPlaces();
  for (int t = 0; t < length_; ++t) {
    Place& place = places_[static_cast<size_t>(t)];
    // The mask picks bit 0 and bit t; the wanted value is bit 0 set with bit t clear. Place 0 is
    // never in step.
    place.stepMask = t == 0 ? 0 : 1 | uint32_t{1} << t;
    place.stepMisfits = t == 0 ? 0 : 1;
    place.stepCost = t == length_ - 1 ? 0 : kEvent;  // a record, or a torn write
    place.stepKind = t == length_ - 1 ? 0 : 2;
  }
  AddTerms(format);
}

// Places at which the same bytes have no place make a group.
void Model::GroupPlaces() {
  for (int place = 0; place < length_; ++place) {
    int g = 0;
    for (; g < static_cast<int>(lateMasks_.size()); ++g) {
      // Places are stored as bit length-1-t, so the lowest set bit is the group's latest place.
      // Any one member will do, since every member has the same column.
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
}

void Model::AddTerms(const RecordFormat& format) {
  const ValueTables* tables = format.tables.get();
  for (size_t i = 0; i < format.values.size(); ++i) {
    const ValueTerm& t = format.values[i];
    // Skipped terms leave terms_ indices different from format.values indices. That is why tables
    // are looked up by i, the format's index.
    if (t.first < 0 || t.last < t.first || t.last >= length_ || !t.bits) continue;
    const ValueTables::Term* table = tables ? tables->Of(i) : nullptr;
    terms_.push_back({&t, table});
    // Covers bits first..last. When last is 31, 2 << 31 wraps to 0 in unsigned arithmetic, and
    // subtracting 1 gives all ones.
    spans_.push_back(((uint32_t{2} << t.last) - 1) & ~((uint32_t{1} << t.first) - 1));
    // Clamped to 0 so that least_ and LeastWhole can only lower a bound.
    leasts_.push_back(Fixed(std::min(t.least, 0.0)));
    least_ += leasts_.back();
    for (int p = t.last; p >= t.first; --p) {
      Place& place = places_[static_cast<size_t>(p)];
      place.term = static_cast<int>(terms_.size() - 1);
      place.first = p == t.first;
      place.last = p == t.last;
      if (!table) continue;
      const auto at = static_cast<size_t>(p - t.first);
      place.tabled = true;
      // A mul of 0 at the first place discards whatever index came before, so no reset is needed
      // between terms.
      place.mul = place.first ? 0 : table->radix[at];
      place.digit = table->digit[at].data();
      place.whole = table->whole.Viewed();
      // This holds the table of first parts of at+1 places, which are the term's places up to this
      // one.
      if (!place.last) place.firstPart = table->firsts[at + 1].Viewed();
    }
  }
}

Cost Model::LeastWhole(uint32_t misfits) const {
  Cost least = 0;
  for (size_t i = 0; i < terms_.size(); ++i)
    if ((misfits & spans_[i]) == 0) least += leasts_[i];
  return least;
}

Cost Model::Value(size_t i, std::string_view bytes, int64_t window) const {
  const Term& t = terms_[i];
  const int first = t.term->first, last = t.term->last;
  if (!t.tables) {
    return Fixed(t.term->bits(bytes.substr(static_cast<size_t>(window + first),
                                           static_cast<size_t>(last - first + 1))));
  }
  // The index is built from each byte's digit; a byte that does not fit has digit kNo, which is
  // why every byte of the term must fit. For radices [2,3] and digits 1 and 2, the index is (0*0 +
  // 1)*3 + 2 = 5.
  const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data()) + window;
  uint32_t index = 0;
  for (int p = first; p <= last; ++p) {
    const Place& place = places_[static_cast<size_t>(p)];
    index = index * place.mul + place.digit[in[p]];
  }
  return places_[static_cast<size_t>(last)].whole[index];
}

Cost Model::Whole(std::string_view bytes, int64_t s, uint32_t misfits) const {
  Cost c = MisfitsCost(bytes, s, misfits);
  // A term that holds a misfit is not weighed at all, so its value never reaches Value.
  for (size_t i = 0; i < terms_.size(); ++i)
    if ((misfits & spans_[i]) == 0) c += Value(i, bytes, s);
  return c;
}

uint32_t Model::WindowMisfits(std::string_view bytes, int64_t s) const {
  uint32_t misfits = 0;
  // Reads bytes s..s+length-1 without bounds checks, so the whole window must lie inside bytes.
  for (int t = 0; t < length_; ++t) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<size_t>(s + t)]);
    misfits |= misfits_[b] & (uint32_t{1} << t);
  }
  return misfits;
}

bool Model::FitsFrom(std::string_view bytes, int64_t at, int place, int n) const {
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<size_t>(at + i)]);
    if (misfits_[b] & (uint32_t{1} << (place + i))) return false;
  }
  return true;
}

Cost Model::MisfitsCost(std::string_view bytes, int64_t s, uint32_t misfits) const {
  Cost c = 0;
  // Goes through the set bits lowest first: misfits 0b1010 charge the bytes at places 1 and 3.
  for (uint32_t bits = misfits; bits != 0; bits &= bits - 1)
    c += MisfitCost(static_cast<unsigned char>(bytes[static_cast<size_t>(s + std::countr_zero(bits))]));
  return c;
}

int64_t Model::UnexplainedEvents(std::string_view piece) const {
  // (A run of junk that could begin with its first byte is one event.)
  const bool rest = piece.size() > 1 && !BeginsJunk(static_cast<unsigned char>(piece[0])) &&
                    std::all_of(piece.begin(), piece.end(),
                                [this](char c) { return InRest(static_cast<unsigned char>(c)); });
  // An empty piece or a single byte counts as one event.
  return rest ? 2 : 1;
}

bool Model::MayBeWhole(std::string_view bytes, int64_t s, uint32_t misfits) const {
  if (misfits == 0) return true;
  if (!FewMisfits(misfits)) return false;
  // The last byte is one a record's text ends in: it fits, or is a blank or a printable one.
  const auto last = static_cast<unsigned char>(bytes[static_cast<size_t>(s + length_ - 1)]);
  // A misfit in the last place has to be printable ASCII from blank to '~'. A misfit in any other
  // place only needs to be an entry byte.
  if ((misfits >> (length_ - 1) & 1) != 0 && (last < ' ' || last > '~')) return false;
  for (uint32_t bits = misfits; bits != 0; bits &= bits - 1) {
    const auto at = static_cast<size_t>(s + std::countr_zero(bits));
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (!entryByte_[b]) return false;
  }
  return true;
}

}  // namespace reading

}  // namespace vb
