// The random source: seeded from the clock, uniform draws below a bound.
#pragma once

#include <cstdint>

// Seeds afresh from the time of day at the clock's full resolution; two
// seedings never share a seed within one run.
void seedRandomFromClock();
void seedRandom(std::uint64_t seed);
std::uint64_t lastRandomSeed();

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
std::uint16_t randomBelow(std::uint16_t n);
