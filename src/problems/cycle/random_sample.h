#pragma once

#include <span>

// sample[1..k] = k distinct numbers of 1..n in the order drawn, one Rnd per number; pool is the
// work list (pool[1..n - i] holds the numbers not yet drawn, in their order). Both spans must have
// room for index n. With k = n the result is a uniformly random permutation. n from 1 to 100,
// k from 1 to n; anything else stops the program.
void RandomSampleInto(int n, int k, std::span<int> pool, std::span<int> sample);
