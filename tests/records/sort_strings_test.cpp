/*
 * Checks SortParallelStrings against ExchangeSortReference. Each sort orders the keys and moves
 * each `other` entry along with its key. The tests require both sorts to give the same two lists,
 * even where equal keys put entries in an unstable order. They cover random lists, both
 * directions, shortened ranges and byte ordering. Any direction other than 1 or 2, or a range
 * shorter than two entries, must leave both lists unchanged.
 */
#include "records/sort_strings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/records_fixture.h"

using namespace testing_support;

namespace {

struct Lists {
  std::vector<std::string> keys, other;
};

// Takes the lists by value, so each call sorts its own copy; `reference` picks which of the two
// sorts runs.
Lists Sorted(Lists lists, int direction, int last, bool reference) {
  (reference ? ExchangeSortReference : SortParallelStrings)(lists.keys, lists.other, direction, last);
  return lists;
}

// Keys from a few characters, so that many are equal; every `other` entry is distinct.
Lists RandomLists(std::mt19937& random, int n, int alphabet) {
  // `alphabet` takes a prefix of these characters: alphabet 1 gives keys of blanks only, alphabet
  // 2 blanks and "1". The numbered `other` entries show where each key ended up.
  static const std::string chars = " 1AZab\xe9";
  std::uniform_int_distribution<int> length(0, 3), pick(0, alphabet - 1);
  Lists lists;
  for (int i = 0; i < n; ++i) {
    std::string key;
    for (int k = length(random); k > 0; --k) key += chars[static_cast<size_t>(pick(random))];
    lists.keys.push_back(key);
    lists.other.push_back("#" + std::to_string(i));
  }
  return lists;
}

TEST(SortParallelStringsTest, EqualKeysEndWhereTheExchangeLoopPutsThem) {
  // The loop is not stable: "a1" passes over "a2" when "b" moves "a1" to its place.
  Lists lists{{"a", "a", "0", "a"}, {"a1", "a2", "zero", "a3"}};
  const Lists fast = Sorted(lists, 1, 4, false);
  EXPECT_EQ(fast.keys, (std::vector<std::string>{"0", "a", "a", "a"}));
  // The fast sort must reproduce the reference loop's unstable order exactly, not just some sorted
  // order.
  EXPECT_EQ(fast.other, Sorted(lists, 1, 4, true).other);
  EXPECT_EQ(fast.other, (std::vector<std::string>{"zero", "a2", "a1", "a3"}));
}

TEST(SortParallelStringsTest, MatchesTheExchangeLoopOnRandomLists) {
  std::mt19937 random(20240611);
  // For round 15, n is 15 and the alphabet is 2 (15 % 7 = 1, plus 1). Because 15 % 5 is 0, last is
  // 7, so only the first half is sorted.
  for (int round = 0; round < 3000; ++round) {
    const int n = round % 40;
    const int alphabet = 1 + round % 7;
    const Lists lists = RandomLists(random, n, alphabet);
    for (int direction : {1, 2}) {
      const int last = round % 5 == 0 ? n / 2 : n;
      const Lists fast = Sorted(lists, direction, last, false);
      const Lists reference = Sorted(lists, direction, last, true);
      // The `other` lists are compared first because equal keys make the key lists match even when
      // the entries are paired differently.
      ASSERT_EQ(fast.other, reference.other) << "round " << round << " direction " << direction;
      ASSERT_EQ(fast.keys, reference.keys) << "round " << round << " direction " << direction;
    }
  }
}

TEST(SortParallelStringsTest, MatchesTheExchangeLoopOnALongListWithFewKeys) {
  std::mt19937 random(7);
  const Lists lists = RandomLists(random, 1500, 2);  // blanks and "1"s: long runs of equal keys
  for (int direction : {1, 2})
    EXPECT_EQ(Sorted(lists, direction, 1500, false).other, Sorted(lists, direction, 1500, true).other);
}

TEST(SortParallelStringsTest, ComparesByCharacterCodes) {
  Lists lists{{"a", "Z", " z", "1", "\xe9", "B"}, {"a", "Z", " z", "1", "\xe9", "B"}};
  // Direction 1 is ascending by character code, and "\xe9" sorts after "a", so that byte counts as
  // above 127.
  EXPECT_EQ(Sorted(lists, 1, 6, false).keys,
            (std::vector<std::string>{" z", "1", "B", "Z", "a", "\xe9"}));
  EXPECT_EQ(Sorted(lists, 2, 6, false).keys,
            (std::vector<std::string>{"\xe9", "a", "Z", "B", "1", " z"}));
}

TEST(SortParallelStringsTest, AnotherDirectionOrAShortRangeChangesNothing) {
  const Lists lists{{"c", "b", "a"}, {"3", "2", "1"}};
  // Directions 0 and 3 are neither sort. A `last` of 1 or 0 leaves fewer than two entries to
  // compare.
  for (const auto& [direction, last] : {std::pair{0, 3}, {3, 3}, {1, 1}, {2, 0}}) {
    const Lists same = Sorted(lists, direction, last, false);
    EXPECT_EQ(same.keys, lists.keys) << direction << " " << last;
    EXPECT_EQ(same.other, lists.other) << direction << " " << last;
  }
}

}  // namespace
