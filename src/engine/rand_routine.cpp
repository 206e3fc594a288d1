/*
 * Draws without replacement: the pool 1..n loses each pick and is compacted, so the next draw
 * indexes only the numbers still left.
 */
#include "engine/rand_routine.h"

#include "platform/vb.h"
#include "platform/wait.h"

void RandRoutine(int count, int n) {
  if (count > n || count < 1 || n > kRandomPicksSize)
    vb::StopProgram("A call to SUB RandRoutine has invalid parameters");

  std::array<int, kRandomPicksSize + 1> pool{};
  for (int k = 1; k <= n; ++k) pool[k] = k;
  gRandomPicks.fill(0);
  int remaining = n;
  for (int i = 1;; ++i) {
    // r is uniform on 1..remaining; for example, remaining 5 and Rnd 0.99 give Int(4.95)+1 = 5.
    const int r = static_cast<int>(vb::Int(static_cast<float>(remaining) * vb::Rnd())) + 1;
    gRandomPicks[i] = pool[r];
    pool[r] = 0;
    if (i == count) return;
    // Close the gap, keeping the order of the numbers left.
    int kept = 0;
    for (int k = 1; k <= remaining; ++k)
      if (pool[k] != 0) pool[++kept] = pool[k];
    --remaining;
    for (int k = remaining + 1; k <= n; ++k) pool[k] = 0;
  }
}
