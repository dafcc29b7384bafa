// The random source: seeded from the clock, uniform draws below a bound.
#pragma once

#include <cstdint>

// Seeds afresh from the time of day at the clock's full resolution; two
// seedings never share a seed within one run.
// With seedWorldsFrom(n), the k-th seeding takes n + k - 1 (after the
// largest seed comes 0) in place of the clock.
void seedRandomFromClock();
void seedWorldsFrom(std::uint64_t firstSeed);
void seedRandom(std::uint64_t seed);
// The time of day in nanoseconds, as the clock's seeds are made.
std::uint64_t clockSeed();
// The seed of the last seeding.
std::uint64_t lastRandomSeed();

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
std::uint16_t randomBelow(std::uint16_t n);
