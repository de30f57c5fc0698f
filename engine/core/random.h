#pragma once
// Seeded random draws. The generator and both range rules are our own (not <random>'s
// distributions, whose output differs between standard libraries) so a seed replays the same
// game on desktop and on a phone.
#include <cstdint>
#include <vector>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);

  // Integer in [min, max): never returns max. Returns min when max <= min.
  int Range(int min, int max);
  // Floating value in [min, max]: either bound may come out.
  float Range(float min, float max);
  // Floating value in [0, 1].
  float Value();
  uint64_t NextU64();

 private:
  uint64_t _s[4];
};

}  // namespace engine
