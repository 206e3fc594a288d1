/*
 * Draws k distinct numbers from 1..n by picking a random position in a shrinking pool and closing
 * the gap behind it.
 */
#include "problems/cycle/random_sample.h"

#include <string>

#include "platform/vb.h"
#include "platform/wait.h"

void RandomSampleInto(int n, int k, std::span<int> pool, std::span<int> sample) {
  if (n < 1 || n > 100 || k < 1 || k > n || pool.size() <= static_cast<size_t>(n) ||
      sample.size() <= static_cast<size_t>(n))
    vb::StopProgram("RandomSample: " + std::to_string(k) + " of " + std::to_string(n));
  for (int i = 1; i <= n; ++i) {
    pool[i] = i;
    sample[i] = 0;
  }
  for (int i = 1; i <= k; ++i) {
    const int m = n + 1 - i;
    // p lies in 1..m; e.g. m = 4 and Rnd 0.9 give Int(3.6) + 1 = 4, so nothing shifts.
    const int p = static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(m))) + 1;
    sample[i] = pool[p];
    for (int q = p; q < m; ++q) pool[q] = pool[q + 1];
  }
}
