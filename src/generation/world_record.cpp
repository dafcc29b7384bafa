/*
 * Defines the shared world record and clears the flags that the rules only ever set.
 */
#include "generation/world_record.h"

WorldRecord world;

void resetWorld() {
  world.nature = 0;
  world.navalBase = 0;
  world.scoutBase = 0;
  world.nonMilitaryBase = 0;
  world.tradeCodes.fill(0);
  world.populationMultiplier = 0;
  world.gasGiants = 0;
  world.planetoidBelts = 0;
  world.lastRoll = LastRoll{};
  world.travelZone = 'G';
}
