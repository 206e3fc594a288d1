#pragma once

// The sampler that composes tests: count distinct numbers of 1..n in random order.

#include <array>

inline constexpr int kRandomPicksSize = 50;

// The result of RandRoutine, entries 1..count; the rest are 0.
inline std::array<int, kRandomPicksSize + 1> gRandomPicks{};

// One Rnd per number drawn, each draw uniform over the numbers not drawn yet. Arguments outside
// 1 <= count <= n <= 50 cannot come from the program's own calls: the program stops with a
// message.
void RandRoutine(int count, int n);
