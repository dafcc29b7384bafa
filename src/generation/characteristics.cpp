/*
 * Fills in a world's characteristics, each from one two-dice total left in world.lastRoll and
 * adjusted by fields set earlier. Callers must keep the order size, atmosphere, hydrographics, and
 * population, government, law level, or stale values are used.
 */
#include "generation/characteristics.h"

#include <cstdint>

#include "generation/dice.h"
#include "generation/world_record.h"

namespace {

// A roll minus 7 plus a characteristic never goes below 0.
std::int16_t atLeastZero(int value) { return static_cast<std::int16_t>(value < 0 ? 0 : value); }

}  // namespace

void generateSize() {
  rollTwoDice();
  world.size = static_cast<std::int16_t>(world.lastRoll.rollTotal - 2);
}

void generateAtmosphere() {
  rollTwoDice();  // drawn even when size 0 makes it moot
  if (world.size <= 0) {
    world.atmosphere = 0;
  } else {
    world.atmosphere = atLeastZero(world.lastRoll.rollTotal - 7 + world.size);
  }
}

void generateHydrographics() {
  std::int16_t modifier = 0;
  rollTwoDice();  // drawn even when size 0 or 1 makes it moot
  if (world.atmosphere <= 1) modifier = 4;
  if (world.atmosphere >= 10) modifier = 4;
  // Roll 9, size 5 and atmosphere 10 give 9 - 7 + 5 - 4 = 3. A negative result is raised to 0
  // below.
  int hydrographics = world.lastRoll.rollTotal - 7 + world.size - modifier;
  if (world.size <= 1) hydrographics = 0;
  world.hydrographics = atLeastZero(hydrographics);
}

void generatePopulation() {
  rollTwoDice();
  world.population = static_cast<std::int16_t>(world.lastRoll.rollTotal - 2);
}

void generateGovernment() {
  rollTwoDice();
  world.government = atLeastZero(world.lastRoll.rollTotal - 7 + world.population);
}

void generateLawLevel() {
  rollTwoDice();
  world.lawLevel = atLeastZero(world.lastRoll.rollTotal - 7 + world.government);
}
