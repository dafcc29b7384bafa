// The random source: seeded from the clock, uniform draws below a bound.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Seeds afresh from the time of day at the clock's full resolution; two
// seedings never share a seed within one run.
void seedRandomFromClock();
void seedRandom(std::uint64_t seed);
std::uint64_t lastRandomSeed();

// 0 to n - 1, every value equally likely; 0 when n is 0 or 1. Every call is
// one draw and advances the generator.
std::uint16_t randomBelow(std::uint16_t n);

// Test seam: while scripted, randomBelow gives the queued values in turn and
// logs the bound of every call. An exhausted script gives 0 and marks overrun.
struct RandomScript {
  bool active = false;
  bool overrun = false;
  std::deque<std::uint16_t> values;
  std::vector<std::uint16_t> bounds;
};
extern RandomScript randomScript;
void scriptDraws(std::vector<std::uint16_t> values);
void stopScriptedDraws();
