#include "records/sort_strings.h"

#include <algorithm>
#include <numeric>

#include "platform/wait.h"

namespace {

// Counts marked places; places are 0-based.
class MarkedPlaces {
 public:
  explicit MarkedPlaces(size_t n) : tree_(n + 1, 0) {}
  void Mark(size_t place) {
    for (size_t i = place + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Marked places before `end`.
  size_t CountBefore(size_t end) const {
    size_t n = 0;
    for (size_t i = end; i > 0; i -= i & (~i + 1)) n += tree_[i];
    return n;
  }

 private:
  std::vector<size_t> tree_;
};

// Groups of equal keys, from the first to be placed to the last; each group lists its places in
// increasing order.
std::vector<std::vector<size_t>> EqualKeyGroups(const std::vector<std::string>& keys, size_t n,
                                                bool decreasing) {
  std::vector<size_t> byKey(n);
  std::iota(byKey.begin(), byKey.end(), size_t{0});
  std::stable_sort(byKey.begin(), byKey.end(),
                   [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<std::vector<size_t>> groups;
  for (size_t k = 0; k < n; ++k) {
    if (k == 0 || keys[byKey[k]] != keys[byKey[k - 1]]) groups.emplace_back();
    groups.back().push_back(byKey[k]);
  }
  if (decreasing) std::reverse(groups.begin(), groups.end());
  return groups;
}

}  // namespace

void SortParallelStrings(std::vector<std::string>& keys, std::vector<std::string>& other,
                         int direction, int last) {
  if (direction != 1 && direction != 2) return;
  if (last <= 1) return;
  const auto n = static_cast<size_t>(last);
  if (n > keys.size() || n > other.size())
    vb::StopProgram("SortParallelStrings: last is beyond the arrays");

  std::vector<size_t> order;  // the places the sorted entries come from
  order.reserve(n);
  MarkedPlaces placed(n);  // entries of groups already placed: the "smaller" keys
  std::vector<size_t> next(n);
  for (const std::vector<size_t>& group : EqualKeyGroups(keys, n, direction == 2)) {
    // The group's entries in their current order, as a ring: `tail` is the last, next[tail] the
    // first. Entries join at the end; a rotation makes the first the last.
    size_t tail = group.front();
    next[tail] = tail;
    for (size_t j = 0; j < group.size(); ++j) {
      const size_t at = group[j];
      if (j > 0) {
        next[at] = next[tail];
        next[tail] = at;
        tail = at;
      }
      const size_t end = j + 1 < group.size() ? group[j + 1] : n;
      const size_t smaller = placed.CountBefore(end) - placed.CountBefore(at + 1);
      for (size_t r = smaller % (j + 1); r > 0; --r) tail = next[tail];
    }
    for (size_t k = 0, at = next[tail]; k < group.size(); ++k, at = next[at]) order.push_back(at);
    for (size_t at : group) placed.Mark(at);
  }

  std::vector<std::string> sortedKeys(n), sortedOther(n);
  for (size_t k = 0; k < n; ++k) {
    sortedKeys[k] = std::move(keys[order[k]]);
    sortedOther[k] = std::move(other[order[k]]);
  }
  std::move(sortedKeys.begin(), sortedKeys.end(), keys.begin());
  std::move(sortedOther.begin(), sortedOther.end(), other.begin());
}
