/*
 * Sorts the first `last` strings of `keys` and reorders the first `last` of `other` in step, both
 * in the order ExchangeSortOrder gives.
 */
#include "records/sort_strings.h"

#include "platform/wait.h"

void SortParallelStrings(std::vector<std::string>& keys, std::vector<std::string>& other,
                         int direction, int last) {
  // A direction other than 1 or 2, or fewer than two items, leaves both arrays unchanged.
  if (direction != 1 && direction != 2) return;
  if (last <= 1) return;
  const auto n = static_cast<size_t>(last);
  if (n > keys.size() || n > other.size())
    vb::StopProgram("SortParallelStrings: last is beyond the arrays");

  std::vector<std::pair<std::string, std::uint32_t>> entries;
  entries.reserve(n);
  for (size_t k = 0; k < n; ++k) entries.emplace_back(std::move(keys[k]), static_cast<std::uint32_t>(k));
  const std::vector<std::uint32_t> order = ExchangeSortOrder(entries, direction);

  // entries are sorted by key and place; where each place's entry went:
  std::vector<std::uint32_t> entryOf(n);
  // order[k] is the original place of the k-th item. The keys were moved into `entries`, so
  // entryOf finds each place's key there. For example, keys "b","a" with order 1,0 become "a","b",
  // and other's two items swap.
  for (size_t e = 0; e < n; ++e) entryOf[entries[e].second] = static_cast<std::uint32_t>(e);
  std::vector<std::string> sortedOther(n);
  for (size_t k = 0; k < n; ++k) {
    keys[k] = std::move(entries[entryOf[order[k]]].first);
    sortedOther[k] = std::move(other[order[k]]);
  }
  std::move(sortedOther.begin(), sortedOther.end(), other.begin());
}
