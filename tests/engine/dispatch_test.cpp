/*
 * Checks how a problem-type number chooses its module. Numbers in a shared group map to one
 * module, and each listed type maps to a named module. Numbers outside the served range give an
 * empty name and a null entry. DispatchProblem exits with code 3 and a STOP message, either for an
 * unserved type or for a type whose module is not built in.
 */
#include "engine/dispatch.h"

#include <gtest/gtest.h>

#include "engine/contract.h"

TEST(Dispatch, TypesServedByOneModuleReachTheSameModule) {
  // Each group's members are compared with the group's first type, so any split within a group
  // fails.
  const std::vector<std::vector<int>> sharing = {{2, 3},   {4, 5, 6}, {7, 9},   {8, 10},
                                                 {11, 12}, {18, 19},  {24, 27}};
  for (const auto& group : sharing)
    for (int t : group) EXPECT_EQ(ModuleOfType(t), ModuleOfType(group.front())) << "type " << t;

  const struct {
    int type;
    const char* module;
  } rows[] = {{1, "MODZEL25"},  {2, "MODZEL01"},  {4, "MODZEL02"},  {7, "MODZEL04"},
              {8, "MODZEL07"},  {11, "MODZEL09"}, {13, "MODZEL11"}, {14, "MODZEL15"},
              {15, "MODZEL16"}, {16, "MODZEL06"}, {17, "MODZEL12"}, {18, "MODZEL13"},
              {20, "MODZEL24"}, {21, "MODZEL18"}, {22, "MODZEL17"}, {23, "MODZEL05"},
              {24, "MODZEL22"}, {25, "MODZEL21"}, {26, "MODZEL08"}};
  for (const auto& r : rows) EXPECT_EQ(ModuleOfType(r.type), r.module) << "type " << r.type;
}

TEST(Dispatch, NumbersNoModuleServesHaveNoRow) {
  for (int t : {-1, 0, 28, 99}) {
    EXPECT_EQ(ModuleOfType(t), "") << t;
    EXPECT_EQ(EntryOfType(t), nullptr) << t;
  }
}

TEST(DispatchDeathTest, AnUnservedTypeStopsTheProgram) {
  gProblemType = 28;
  EXPECT_EXIT(DispatchProblem(), ::testing::ExitedWithCode(3), "STOP: .*problem type 28");
}

TEST(DispatchDeathTest, ATypeWhoseModuleIsNotBuiltStopsNamingTypeAndModule) {
  // Picks the first type from 1 to 27 with no entry. The test is skipped when every module is
  // built in.
  int unbuilt = 0;
  for (int t = 1; t <= 27 && !unbuilt; ++t)
    if (!EntryOfType(t)) unbuilt = t;
  if (!unbuilt) GTEST_SKIP() << "every module is part of the program";
  gProblemType = unbuilt;
  EXPECT_EXIT(DispatchProblem(), ::testing::ExitedWithCode(3),
              "STOP: Problem type " + std::to_string(unbuilt) + " needs module " +
                  ModuleOfType(unbuilt));
}
