#include "records/kept_records.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/long_work.h"
#include "platform/wait.h"
#include "records/lesson_titles.h"
#include "records/record_lines.h"
#include "records/roster_fields.h"
#include "records/sort_strings.h"
#include "records/student_names.h"

namespace {

using Bytes = std::array<char, 25>;

// A sort key as the bytes of the fields it is made of, or of their ranks where a field is a name
// or a title, packed into W words that compare as the bytes do.
template <size_t W>
class KeyBytes {
 public:
  KeyBytes& Byte(unsigned char b) {
    key_[at_ / 8] |= std::uint64_t{b} << (56 - 8 * (at_ % 8));
    ++at_;
    return *this;
  }
  KeyBytes& Bytes(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) Byte(static_cast<unsigned char>(bytes[i]));
    return *this;
  }
  // A number in `n` bytes, most significant first.
  KeyBytes& Number(std::uint32_t number, int n) {
    for (int shift = 8 * (n - 1); shift >= 0; shift -= 8)
      Byte(static_cast<unsigned char>(number >> shift));
    return *this;
  }
  // yymmdd as the NamedRecord holds it: the year first.
  KeyBytes& Date(const ::Bytes& r) { return Bytes(&r[10], 2).Bytes(&r[6], 4); }
  std::array<std::uint64_t, W> Done() const { return key_; }

 private:
  std::array<std::uint64_t, W> key_{};
  size_t at_ = 0;
};

int Value(const Bytes& r, size_t at, size_t width) { return FieldValue(std::string(&r[at], width)); }

// The percent key as a number in its order: 0 for the blank key (nothing correct, or nothing
// attempted), else the whole percent + 1. Its texts ("  5", "100", ":01234") compare as these
// numbers do: the ":" of percents above 999 follows every digit. At most 99,901: three bytes.
std::uint32_t PercentRank(const Bytes& r) {
  const int attempted = Value(r, 16, 3), correct = Value(r, 19, 3);
  if (correct == 0 || attempted == 0) return 0;
  const double percent = static_cast<double>(correct) / attempted * 100;
  return static_cast<std::uint32_t>(std::floor(percent)) + 1;
}

// Ranks of strings: equal strings share a rank, and ranks follow the strings' order.
std::vector<std::uint32_t> Ranks(const std::vector<std::string>& strings) {
  std::vector<std::uint32_t> byString(strings.size());
  std::iota(byString.begin(), byString.end(), 0u);
  std::sort(byString.begin(), byString.end(),
            [&](std::uint32_t a, std::uint32_t b) { return strings[a] < strings[b]; });
  std::vector<std::uint32_t> rank(strings.size());
  std::uint32_t r = 0;
  for (size_t k = 0; k < byString.size(); ++k) {
    if (k > 0 && strings[byString[k]] != strings[byString[k - 1]]) ++r;
    rank[byString[k]] = r;
  }
  return rank;
}

// Whether one of these strings begins another, longer one.
bool OneBeginsAnother(std::vector<std::string> strings) {
  std::sort(strings.begin(), strings.end());
  // A string that begins another begins the one after it in order.
  for (size_t k = 1; k < strings.size(); ++k)
    if (strings[k].size() > strings[k - 1].size() && strings[k].starts_with(strings[k - 1]))
      return true;
  return false;
}

// The order of keys key(0) to key(n - 1) as SortParallelStrings leaves them.
template <size_t W, class MakeKey>
std::vector<std::uint32_t> OrderOf(size_t n, int direction, MakeKey key,
                                   const std::function<void(size_t)>& step) {
  std::vector<std::pair<std::array<std::uint64_t, W>, std::uint32_t>> entries;
  entries.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    entries.emplace_back(key(k), static_cast<std::uint32_t>(k));
    if (k % 65536 == 0) step(k);
  }
  step(n);
  return ExchangeSortOrder(entries, direction, [&](size_t placed) { step(2 * n + placed); });
}

}  // namespace

KeptRecords::KeptRecords() : data_(std::make_shared<Data>()) {}

KeptRecords::Data& KeptRecords::Own() {
  if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
  return *data_;
}

void KeptRecords::SetNames(const StudentNames& names) {
  Data& d = Own();
  for (size_t i = 0; i < d.names.size(); ++i)
    d.names[i] = PadToWidth(names.Name(static_cast<int>(i) - 1), kStudentNameWidth);
}

void KeptRecords::Add(std::string_view record, int owner) {
  Data& d = Own();
  if (d.count % kBlock == 0) {
    d.blocks.emplace_back();
    d.blocks.back().reserve(kBlock);
  }
  Record& r = d.blocks.back().emplace_back();
  r.bytes.fill(' ');
  std::copy_n(record.begin(), std::min(record.size(), r.bytes.size()), r.bytes.begin());
  r.name = static_cast<std::uint8_t>(std::clamp(owner, -1, 99) + 1);
  ++d.count;
}

std::string KeptRecords::Named(size_t k) const {
  const Record& r = At(k);
  return MakeNamedRecord(std::string(r.bytes.data(), r.bytes.size()), data_->names[r.name]);
}

std::vector<std::string> KeptRecords::NamedRecords() const {
  std::vector<std::string> named;
  for (size_t k = 0; k < size(); ++k) named.push_back(Named(k));
  return named;
}

void KeptRecords::Sort(RecordOrder by, int direction, vb::LongWork* work) {
  if (by < RecordOrder::Name || by > RecordOrder::Whole)
    vb::StopProgram("KeptRecords::Sort: no order " + std::to_string(static_cast<int>(by)));
  const size_t n = size();
  if ((direction != 1 && direction != 2) || n <= 1) return;
  Data& d = Own();
  const bool shown = work && n > static_cast<size_t>(kLongWorkRecords);
  // Keys, the sort, and the order of equal keys: a third of the bar each.
  if (shown) work->Show("Sorting the records...", 3 * static_cast<long long>(n));
  const std::function<void(size_t)> step = [&](size_t done) {
    if (shown) work->Step(static_cast<long long>(done));
  };

  std::array<unsigned char, 101> nameRank{};
  const std::vector<std::uint32_t> ranks = Ranks({d.names.begin(), d.names.end()});
  std::copy(ranks.begin(), ranks.end(), nameRank.begin());
  const auto name = [&](const Record& r) { return nameRank[r.name]; };

  std::vector<std::uint32_t> sorted;
  switch (by) {
    case RecordOrder::Name:
      sorted = OrderOf<1>(n, direction, [&](size_t k) {
        const Record& r = At(k);
        return KeyBytes<1>().Byte(name(r)).Date(r.bytes).Done();
      }, step);
      break;
    case RecordOrder::Date:
      sorted = OrderOf<1>(n, direction, [&](size_t k) {
        const Record& r = At(k);
        return KeyBytes<1>().Date(r.bytes).Byte(name(r)).Done();
      }, step);
      break;
    case RecordOrder::Percent:
      sorted = OrderOf<2>(n, direction, [&](size_t k) {
        const Record& r = At(k);
        return KeyBytes<2>().Number(PercentRank(r.bytes), 3).Byte(name(r)).Date(r.bytes).Done();
      }, step);
      break;
    case RecordOrder::Lesson:
      sorted = LessonOrder(direction, step);
      break;
    case RecordOrder::Whole:
      sorted = OrderOf<3>(n, direction, [&](size_t k) {
        const Record& r = At(k);
        const Bytes& b = r.bytes;
        return KeyBytes<3>().Byte(name(r)).Date(b).Bytes(&b[0], 2).Bytes(&b[12], 13).Done();
      }, step);
      break;
  }

  if (!d.order.empty())
    for (std::uint32_t& k : sorted) k = d.order[k];
  d.order = std::move(sorted);
}

std::vector<std::uint32_t> KeptRecords::LessonOrder(int direction,
                                                    const std::function<void(size_t)>& step) const {
  const size_t n = size();
  const Data& d = *data_;
  // Each title text once, by the record's product code, kind and problem type.
  std::vector<std::string> titles;
  std::vector<std::uint32_t> titleOf(n);
  {
    std::unordered_map<std::uint64_t, std::uint32_t> byFields;
    std::unordered_map<std::string, std::uint32_t> byText;
    for (size_t k = 0; k < n; ++k) {
      const Bytes& r = At(k).bytes;
      std::uint64_t fields = 0;
      for (size_t at : {0, 1, 12, 13, 14, 15})
        fields = fields << 8 | static_cast<unsigned char>(r[at]);
      auto it = byFields.find(fields);
      if (it == byFields.end()) {
        std::string title = GetLessonTitle(std::string(&r[0], 2), std::string(&r[12], 2),
                                           std::string(&r[14], 2));
        const auto [text, added] =
            byText.emplace(std::move(title), static_cast<std::uint32_t>(titles.size()));
        if (added) titles.push_back(text->first);
        it = byFields.emplace(fields, text->second).first;
      }
      titleOf[k] = it->second;
    }
  }
  // The title and the name as one rank, by title * 101 + name: fewer than 65,536 of them, since
  // the table holds a few hundred titles at most.
  const auto pairOf = [&](size_t k) { return titleOf[k] * 101 + At(k).name; };
  std::vector<bool> present(titles.size() * 101);
  for (size_t k = 0; k < n; ++k) present[pairOf(k)] = true;
  std::vector<std::uint32_t> pairs;
  std::vector<std::string> texts;
  for (std::uint32_t p = 0; p < present.size(); ++p) {
    if (!present[p]) continue;
    pairs.push_back(p);
    texts.push_back(titles[p / 101] + d.names[p % 101]);
  }
  const std::vector<std::uint32_t> ranks = Ranks(texts);
  std::vector<std::uint32_t> pairRank(present.size(), 0);
  for (size_t i = 0; i < pairs.size(); ++i) pairRank[pairs[i]] = ranks[i];
  const auto key = [&](size_t k) {
    return KeyBytes<1>().Number(pairRank[pairOf(k)], 2).Date(At(k).bytes).Done()[0];
  };
  if (!OneBeginsAnother(texts)) {
    return OrderOf<1>(n, direction, [&](size_t k) { return std::array{key(k)}; }, step);
  }

  // A short title and a name that go on as a longer title and its name do: the date then meets
  // the other name's last bytes, so each title, name and date is ranked whole.
  std::vector<std::uint64_t> distinct(n);
  for (size_t k = 0; k < n; ++k) distinct[k] = key(k);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<size_t> textOfRank(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) textOfRank[ranks[i]] = i;
  std::vector<std::string> wholeKeys;
  for (const std::uint64_t k : distinct) {
    std::string text = texts[textOfRank[k >> 48]];
    for (int shift = 40; shift >= 0; shift -= 8) text += static_cast<char>(k >> shift);
    wholeKeys.push_back(std::move(text));
  }
  const std::vector<std::uint32_t> wholeRanks = Ranks(wholeKeys);
  return OrderOf<1>(n, direction, [&](size_t k) {
    const auto at = std::lower_bound(distinct.begin(), distinct.end(), key(k)) - distinct.begin();
    return std::array{std::uint64_t{wholeRanks[static_cast<size_t>(at)]}};
  }, step);
}
