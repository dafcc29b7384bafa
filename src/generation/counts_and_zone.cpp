/*
 * Sets a world's remaining counts and its travel zone. Gas giants and belts share a pattern: one
 * roll decides presence, a second decides the number. The zone draws nothing and needs government
 * and law level to be set already.
 */
#include "generation/counts_and_zone.h"

#include <cstdint>

#include "console/random_source.h"
#include "generation/dice.h"
#include "generation/world_record.h"

void generatePopulationMultiplier() {
  const int coin = randomBelow(2);
  // Gives 0 to 4, and the coin lifts it to 5 to 9, so the result is a single digit from 0 to 9.
  int value = randomBelow(5);
  if (coin == 1) value += 5;
  world.populationMultiplier = static_cast<std::int16_t>(value);
}

void generateGasGiants() {
  rollTwoDice();
  if (world.lastRoll.rollTotal <= 4) {
    world.gasGiants = 0;
    return;
  }
  // Replaces the presence roll in world.lastRoll.
  rollTwoDice();
  const int roll = world.lastRoll.rollTotal;
  int count = 5;
  if (roll <= 3) {
    count = 1;
  } else if (roll <= 5) {
    count = 2;
  } else if (roll <= 7) {
    count = 3;
  } else if (roll <= 10) {
    count = 4;
  }
  world.gasGiants = static_cast<std::int16_t>(count);
}

void generatePlanetoidBelts() {
  rollTwoDice();
  if (world.lastRoll.rollTotal <= 7) {
    world.planetoidBelts = 0;
    return;
  }
  rollTwoDice();
  const int roll = world.lastRoll.rollTotal;
  int count = 3;
  if (roll <= 7) {
    count = 1;
  } else if (roll <= 11) {
    count = 2;
  }
  world.planetoidBelts = static_cast<std::int16_t>(count);
}

void determineTravelZone() {
  const int gov = world.government;
  const int law = world.lawLevel;
  // The pairs do not overlap, so at most one line applies: government 14 gives A at law 18 and R
  // at 19.
  if (gov == 10 && law == 20) world.travelZone = 'A';
  if (gov == 11 && law >= 19) world.travelZone = 'A';
  if (gov == 12 && law >= 18) world.travelZone = 'A';
  if (gov == 13 && law >= 17 && law <= 19) world.travelZone = 'A';
  if (gov == 13 && law == 20) world.travelZone = 'R';
  if (gov == 14 && law >= 17 && law <= 18) world.travelZone = 'A';
  if (gov == 14 && law >= 19) world.travelZone = 'R';
  if (gov == 15 && law >= 16 && law <= 17) world.travelZone = 'A';
  if (gov == 15 && law >= 18) world.travelZone = 'R';
}
