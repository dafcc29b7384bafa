// The random source: seeded from the clock, uniform draws below a bound.
#pragma once

#include <cstdint>

// Seeds afresh from the time of day at the clock's full resolution; two
// seedings never share a seed within one run.
// With seedWorldsFrom(n), the first seeding takes n in place of the clock,
// and each later one nextWorldSeed of the seed before it.
void seedRandomFromClock();
void seedWorldsFrom(std::uint64_t firstSeed);
void seedRandom(std::uint64_t seed);
// The seed of the world after one of seed `seed` in a run: a fixed mix of
// it (a bijection, so no two seeds have the same next one), apart from the
// values that seeding draws from it, so that runs of nearby seeds share no
// world.
std::uint64_t nextWorldSeed(std::uint64_t seed);
// The time of day in nanoseconds, as the clock's seeds are made.
std::uint64_t clockSeed();
// The seed of the last seeding.
std::uint64_t lastRandomSeed();

// The generator, xoshiro256** seeded through splitmix64, is kept here so
// that a draw is made where it is asked for: a call for each of a world's
// two dozen draws cost a third of a batch's work.
struct RandomState {
  std::uint64_t words[4] = {1, 2, 3, 4};
  bool scripted = false;  // the test seam's draws are given instead
};
extern RandomState randomState;

// The test seam's draw, out of the way of the real ones.
std::uint16_t scriptedDraw(std::uint16_t n);

inline std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

inline std::uint64_t nextRawDraw() {
  std::uint64_t* s = randomState.words;
  const std::uint64_t result = rotateLeft(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotateLeft(s[3], 45);
  return result;
}

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
inline std::uint16_t randomBelow(std::uint16_t n) {
  __extension__ using Wide = unsigned __int128;
  if (randomState.scripted) [[unlikely]] {
    return scriptedDraw(n);
  }
  // Multiply-shift with rejection of the short interval: exactly uniform.
  // The generator advances at least once whatever n is.
  std::uint64_t x = nextRawDraw();
  if (n <= 1) return 0;
  Wide product = static_cast<Wide>(x) * n;
  auto low = static_cast<std::uint64_t>(product);
  if (low < n) [[unlikely]] {
    const std::uint64_t threshold = (0 - static_cast<std::uint64_t>(n)) % n;
    while (low < threshold) {
      x = nextRawDraw();
      product = static_cast<Wide>(x) * n;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::uint16_t>(product >> 64);
}
