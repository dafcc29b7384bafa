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

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
std::uint16_t randomBelow(std::uint16_t n);
