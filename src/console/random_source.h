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
// that a draw is made where it is asked for, with no call for each of a
// world's two dozen draws.
struct RandomState {
  std::uint64_t words[4] = {1, 2, 3, 4};
  bool scripted = false;  // the test seam's draws are given instead
};
extern RandomState randomState;

// The test seam's draw, out of the way of the real ones.
std::uint16_t scriptedDraw(std::uint16_t n);

inline std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The generator's words taken out for a run of draws, kept in registers, and
// put back after it, rather than drawn on in memory draw by draw.
struct RandomWords {
  std::uint64_t s0, s1, s2, s3;
};

inline RandomWords takeRandomWords() {
  const std::uint64_t* w = randomState.words;
  return {w[0], w[1], w[2], w[3]};
}

inline void putRandomWords(const RandomWords& words) {
  std::uint64_t* w = randomState.words;
  w[0] = words.s0;
  w[1] = words.s1;
  w[2] = words.s2;
  w[3] = words.s3;
}

inline std::uint64_t nextRawDraw(RandomWords& w) {
  const std::uint64_t result = rotateLeft(w.s1 * 5, 7) * 9;
  const std::uint64_t t = w.s1 << 17;
  w.s2 ^= w.s0;
  w.s3 ^= w.s1;
  w.s1 ^= w.s2;
  w.s0 ^= w.s3;
  w.s2 ^= t;
  w.s3 = rotateLeft(w.s3, 45);
  return result;
}

// 0 to n - 1 from the words' next draws: multiply-shift with rejection of
// the short interval, exactly uniform. The words advance at least once
// whatever n is.
inline std::uint16_t randomBelowOn(RandomWords& words, std::uint16_t n) {
  __extension__ using Wide = unsigned __int128;
  std::uint64_t x = nextRawDraw(words);
  if (n <= 1) return 0;
  Wide product = static_cast<Wide>(x) * n;
  auto low = static_cast<std::uint64_t>(product);
  if (low < n) [[unlikely]] {
    const std::uint64_t threshold = (0 - static_cast<std::uint64_t>(n)) % n;
    while (low < threshold) {
      x = nextRawDraw(words);
      product = static_cast<Wide>(x) * n;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::uint16_t>(product >> 64);
}

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
inline std::uint16_t randomBelow(std::uint16_t n) {
  if (randomState.scripted) [[unlikely]] {
    return scriptedDraw(n);
  }
  RandomWords words = takeRandomWords();
  const std::uint16_t value = randomBelowOn(words, n);
  putRandomWords(words);
  return value;
}
