// Draws of the batch's own, apart from the worlds' random source: which hexes
// hold a world and the names. Each use keys its stream from the run's seed.
#pragma once

#include <cstdint>

// splitmix64: the state advances by a constant, the output is its mix.
struct RunStream {
  std::uint64_t state = 0;
};

inline std::uint64_t mixBits(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A stream for one use: the run's seed mixed with the use's own constant.
inline RunStream keyedStream(std::uint64_t runSeed, std::uint64_t use) {
  return RunStream{mixBits(runSeed ^ use)};
}

inline std::uint64_t nextDraw(RunStream& stream) {
  stream.state += 0x9E3779B97F4A7C15ULL;
  return mixBits(stream.state);
}

// 0 to n - 1, every value equally likely (multiply-shift with rejection); 0
// when n is 0.
inline std::uint64_t drawBelow(RunStream& stream, std::uint64_t n) {
  __extension__ using Wide = unsigned __int128;
  if (n == 0) return 0;
  const std::uint64_t threshold = (0 - n) % n;
  for (;;) {
    const Wide product = static_cast<Wide>(nextDraw(stream)) * n;
    if (static_cast<std::uint64_t>(product) >= threshold) {
      return static_cast<std::uint64_t>(product >> 64);
    }
  }
}
