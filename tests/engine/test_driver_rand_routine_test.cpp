// The sampler that composes tests, and the test lists built with it.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/frmTestMenu.h"
#include "engine/package_data.h"
#include "engine/rand_routine.h"
#include "engine/test_mode.h"
#include "platform/vb.h"

namespace {

// gRandomPicks is read from index 1, so index 0 is left out; the result holds elements 1 to count.
std::vector<int> Picks(int count) {
  return std::vector<int>(gRandomPicks.begin() + 1, gRandomPicks.begin() + 1 + count);
}

// Cuts the list into two-character fields, so "0712" gives {7, 12}; an odd last character is
// dropped by the i + 1 check.
std::vector<int> TypesOf(const std::string& testList) {
  std::vector<int> types;
  for (size_t i = 0; i + 1 < testList.size(); i += 2)
    types.push_back(std::stoi(testList.substr(i, 2)));
  return types;
}

}  // namespace

TEST(RandRoutine, DrawsDistinctNumbersInRangeAndClearsTheRest) {
  const struct {
    int count, n;
  } cases[] = {{1, 1}, {1, 27}, {5, 8}, {7, 7}, {6, 6}, {26, 27}, {27, 27}, {50, 50}, {3, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.n);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      vb::SetRndState(seed * 7919u);
      // Filling with -1 first means the zeros checked past count can only have been written by
      // RandRoutine.
      gRandomPicks.fill(-1);
      RandRoutine(c.count, c.n);
      const std::vector<int> picks = Picks(c.count);
      const std::set<int> distinct(picks.begin(), picks.end());
      ASSERT_EQ(distinct.size(), picks.size());
      ASSERT_GE(*distinct.begin(), 1);
      ASSERT_LE(*distinct.rbegin(), c.n);
      for (size_t i = static_cast<size_t>(c.count) + 1; i < gRandomPicks.size(); ++i)
        ASSERT_EQ(gRandomPicks[i], 0);
    }
  }
}

// Each draw takes the r-th number still in the pool, in the pool's order.
TEST(RandRoutine, EachDrawPicksAmongTheNumbersLeftInTheirOrder) {
  // A model pool of 1 to 27 takes r = Int(size * Rnd) and removes pool[r]; after the same seed,
  // RandRoutine must use Rnd the same way, so with 27 left and Rnd 0.5, r is 13 and 14 is drawn.
  for (uint32_t seed : {1u, 42u, 123457u, 9999991u}) {
    vb::SetRndState(seed);
    std::vector<int> pool(27);
    std::iota(pool.begin(), pool.end(), 1);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) {
      const int r = static_cast<int>(vb::Int(static_cast<float>(pool.size()) * vb::Rnd()));
      expected.push_back(pool[static_cast<size_t>(r)]);
      pool.erase(pool.begin() + r);
    }
    vb::SetRndState(seed);
    RandRoutine(10, 27);
    EXPECT_EQ(Picks(10), expected) << "seed " << seed;
  }
}

TEST(RandRoutine, EveryNumberComesFirstAboutEquallyOften) {
  vb::SetRndState(2024);
  // Indexed by the drawn number 1 to 8, so slot 0 stays unused.
  std::array<int, 9> firsts{};
  // The random state carries on from one call to the next, so 8000 calls give about 1000 first
  // places for each number, within 150.
  for (int i = 0; i < 8000; ++i) {
    RandRoutine(3, 8);
    ++firsts[static_cast<size_t>(gRandomPicks[1])];
  }
  for (int k = 1; k <= 8; ++k) EXPECT_NEAR(firsts[static_cast<size_t>(k)], 1000, 150) << k;
}

TEST(RandRoutineDeathTest, MoreNumbersThanThereAreStopsTheProgram) {
  // Asking for 9 distinct numbers from 1 to 8 must end the process with code 3 and this text.
  EXPECT_EXIT(RandRoutine(9, 8), testing::ExitedWithCode(3),
              "A call to SUB RandRoutine has invalid parameters");
}

class TestList : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPackageData();
    menu_ = &frmTestMenu::Get();
    menu_->Timer1->stop();  // the list alone, no set-up dialog
    // Counts left over from an earlier test would otherwise add areas to the list.
    gAreaProblemCount.fill(0);
  }
  void TearDown() override {
    menu_->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  frmTestMenu* menu_ = nullptr;
};

TEST_F(TestList, AllAreasWithTwentySevenGivesEveryTypeOnceAsTwoDigits) {
  vb::SetRndState(77);
  // Kind 1 draws every one of the 27 types; with all 27 asked for, the list is 27 two-digit fields
  // of 54 characters.
  gTestKind = 1;
  gAreaProblemCount[1] = 27;
  menu_->BuildTestList();
  const std::string& list = menu_->TestList();
  ASSERT_EQ(list.size(), 54u);
  std::vector<int> types = TypesOf(list);
  // A fixed seed makes this check repeatable: under seed 77, the shuffle does not come out in
  // order 1 to 27.
  EXPECT_NE(types, [] {
    std::vector<int> v(27);
    std::iota(v.begin(), v.end(), 1);
    return v;
  }()) << "not shuffled";
  std::sort(types.begin(), types.end());
  for (int t = 1; t <= 27; ++t) EXPECT_EQ(types[static_cast<size_t>(t - 1)], t);
  EXPECT_NE(list.find("0"), std::string::npos);  // one-digit types carry their leading zero
  for (char ch : list) EXPECT_TRUE(ch >= '0' && ch <= '9');
}

TEST_F(TestList, ByAreasGivesEachAreasTypesInAreaOrder) {
  const struct {
    std::array<int, 5> counts;  // areas 1..4
  } cases[] = {{{0, 8, 0, 0, 6}}, {{0, 1, 1, 1, 1}}, {{0, 0, 7, 0, 0}}, {{0, 3, 0, 6, 2}}};
  // The first type of each area; area a covers gAreaTypeCount[a] types from there, so area 2
  // starts at 9.
  const int firstType[] = {0, 1, 9, 16, 22};
  for (const auto& c : cases) {
    for (uint32_t seed : {3u, 5000u}) {
      vb::SetRndState(seed);
      gTestKind = 2;
      for (size_t a = 1; a <= 4; ++a) gAreaProblemCount[a] = c.counts[a];
      menu_->BuildTestList();
      const std::vector<int> types = TypesOf(menu_->TestList());
      // The draws of each area fill one block in area order; for counts {3, 0, 6, 2}, that is
      // positions 0-2, then 3-8, then 9-10, for 11 in all.
      size_t at = 0;
      for (int a = 1; a <= 4; ++a) {
        const int count = c.counts[static_cast<size_t>(a)];
        std::set<int> drawn(types.begin() + static_cast<long>(at),
                            types.begin() + static_cast<long>(at) + count);
        EXPECT_EQ(drawn.size(), static_cast<size_t>(count)) << "area " << a;
        for (int t : drawn) {
          EXPECT_GE(t, firstType[a]) << "area " << a;
          EXPECT_LT(t, firstType[a] + gAreaTypeCount[static_cast<size_t>(a)]) << "area " << a;
        }
        at += static_cast<size_t>(count);
      }
      EXPECT_EQ(at, types.size());
    }
  }
}
