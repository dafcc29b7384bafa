/*
 * Seeds the generator's state and answers draws from a script while a test sets one. A seed comes
 * from the clock or, once a first seed is given, from a chain that mixes each seed into the next;
 * either way seedRandom records it and expands it into the state. Scripted draws leave the state's
 * words alone.
 */
#include "console/random_source.h"

#include <ctime>

#include "console/random_script.h"

RandomScript randomScript;
RandomState randomState;

namespace {

// After a clock seeding this is also the floor for the next one: with 500 here, a clock reading of
// 480 gives 501.
std::uint64_t currentSeed = 0;
bool seededFromClock = false;
bool seedsGiven = false;
std::uint64_t nextGivenSeed = 0;

std::uint64_t splitMix(std::uint64_t& x) {
  // x moves on at each call and the mix is one-to-one, so the four state words differ and are
  // never all zero, a state the generator could not leave.
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void seedRandom(std::uint64_t seed) {
  currentSeed = seed;
  std::uint64_t x = seed;
#pragma GCC unroll 4
  for (auto& word : randomState.words) word = splitMix(x);
}

std::uint64_t lastRandomSeed() { return currentSeed; }

std::uint64_t nextWorldSeed(std::uint64_t seed) {
  // The 64-bit finalizer of murmur3 on the seed plus an odd constant: other
  // constants than splitMix's, whose outputs seed the state.
  std::uint64_t z = seed + 0xD1B54A32D192ED03ULL;
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDULL;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  return z ^ (z >> 33);
}

void seedWorldsFrom(std::uint64_t firstSeed) {
  seedsGiven = true;
  nextGivenSeed = firstSeed;
}

std::uint64_t clockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL +
         static_cast<std::uint64_t>(now.tv_nsec);
}

void seedRandomFromClock() {
  if (seedsGiven) {
    seedRandom(nextGivenSeed);
    nextGivenSeed = nextWorldSeed(nextGivenSeed);
    return;
  }
  std::uint64_t seed = clockSeed();
  // A clock that has not moved on (or went back) still gives a new seed.
  if (seededFromClock && seed <= currentSeed) seed = currentSeed + 1;
  seededFromClock = true;
  seedRandom(seed);
}

std::uint16_t scriptedDraw(std::uint16_t n) {
  randomScript.bounds.push_back(n);
  if (randomScript.values.empty()) {
    randomScript.overrun = true;
    return 0;
  }
  const std::uint16_t value = randomScript.values.front();
  randomScript.values.pop_front();
  return value;
}

void scriptDraws(std::vector<std::uint16_t> values) {
  // Drops leftover values, logged bounds and the overrun mark of an earlier script.
  randomScript = RandomScript{};
  randomScript.active = true;
  randomState.scripted = true;
  randomScript.values.assign(values.begin(), values.end());
}

void stopScriptedDraws() {
  randomScript = RandomScript{};
  randomState.scripted = false;
}
