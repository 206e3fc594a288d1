#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Sorts keys[0 .. last-1] by character codes (upper-case before lower-case, a blank before digits
// and letters), increasing for direction 1 and decreasing for direction 2, and moves other's
// entries along with their keys; any other direction leaves both as they are.
//
// The records lists were always ordered by an exchange sort:
//   for i = first to last - 1: for j = i + 1 to last:
//     if keys(i) > keys(j) (direction 2: <): swap keys(i), keys(j) and other(i), other(j)
// which is not stable, and the order of entries with equal keys is part of what the lists show.
// ExchangeSortOrder gives exactly that order in O(n log n) time (n^1.5 at worst when keys repeat
// a great deal), from these properties of the loop (for direction 1):
//  - pass i leaves at i the first of the smallest remaining keys, and moves each earlier key that
//    was smaller than everything before it to the place of the next such key;
//  - entries with keys <= v move among themselves as if the others were not there, so the order of
//    the entries with key v depends only on where they stand among the smaller keys;
//  - each smaller key, once every key-v entry before it has been met, moves the first of those
//    entries behind the others (a rotation), and smaller keys before the first key-v entry do
//    nothing.
void SortParallelStrings(std::vector<std::string>& keys, std::vector<std::string>& other,
                         int direction, int last);

namespace sort_detail {

// Counts marked places (0-based): a bit per place, and the words' counts in a Fenwick tree, small
// enough to stay in the processor's caches for millions of places.
class MarkedPlaces {
 public:
  explicit MarkedPlaces(size_t n) : bits_(n / 64 + 1, 0), tree_(n / 64 + 2, 0) {}
  void Mark(size_t place) {
    bits_[place / 64] |= std::uint64_t{1} << (place % 64);
    for (size_t i = place / 64 + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Marked places before `end`.
  size_t CountBefore(size_t end) const {
    size_t n = 0;
    for (size_t i = end / 64; i > 0; i -= i & (~i + 1)) n += tree_[i];
    if (end % 64 != 0)
      n += static_cast<size_t>(
          std::popcount(bits_[end / 64] & ((std::uint64_t{1} << (end % 64)) - 1)));
    return n;
  }

 private:
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> tree_;
};

}  // namespace sort_detail

// The order the exchange loop above leaves entries in: `entries` holds each entry's key and its
// place (0 to n-1, each once), in any order; the result lists, for each place from the first, the
// place of the entry that ends there. `entries` is left sorted by key and place. Direction 1 or 2
// only. `progress` (optional) is told now and then how many of the n entries are placed.
template <class Key>
std::vector<std::uint32_t> ExchangeSortOrder(std::vector<std::pair<Key, std::uint32_t>>& entries,
                                             int direction,
                                             const std::function<void(size_t)>& progress = {}) {
  const size_t n = entries.size();
  std::sort(entries.begin(), entries.end());
  std::vector<std::uint32_t> order;
  order.reserve(n);
  sort_detail::MarkedPlaces placed(n);  // entries of groups already placed: the "smaller" keys
  std::vector<std::uint32_t> next(n);
  // Groups of equal keys, from the first to be placed to the last; each lists its places in
  // increasing order.
  const auto place = [&](size_t from, size_t to) {
    // The group's entries in their current order, as a ring: `tail` is the last, next[tail] the
    // first. Entries join at the end; a rotation makes the first the last.
    std::uint32_t tail = entries[from].second;
    next[tail] = tail;
    for (size_t j = 1; j < to - from; ++j) {
      const std::uint32_t at = entries[from + j].second;
      next[at] = next[tail];
      next[tail] = at;
      tail = at;
      const size_t end = from + j + 1 < to ? entries[from + j + 1].second : n;
      const size_t smaller = placed.CountBefore(end) - placed.CountBefore(at + size_t{1});
      for (size_t r = smaller % (j + 1); r > 0; --r) tail = next[tail];
    }
    std::uint32_t at = next[tail];
    for (size_t k = from; k < to; ++k, at = next[at]) order.push_back(at);
    for (size_t k = from; k < to; ++k) placed.Mark(entries[k].second);
    if (progress && order.size() / 65536 != (order.size() - (to - from)) / 65536)
      progress(order.size());
  };
  const auto groupEnd = [&](size_t from) {
    size_t to = from + 1;
    while (to < n && entries[to].first == entries[from].first) ++to;
    return to;
  };
  if (direction == 1) {
    for (size_t from = 0; from < n;) {
      const size_t to = groupEnd(from);
      place(from, to);
      from = to;
    }
  } else {
    for (size_t to = n; to > 0;) {
      size_t from = to - 1;
      while (from > 0 && entries[from - 1].first == entries[to - 1].first) --from;
      place(from, to);
      to = from;
    }
  }
  return order;
}
