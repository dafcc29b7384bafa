#include "generation/dice.h"

#include "console/random_source.h"
#include "generation/world_record.h"

void rollTwoDice() {
  world.lastRoll.die1 = static_cast<std::int16_t>(randomBelow(6) + 1);
  world.lastRoll.die2 = static_cast<std::int16_t>(randomBelow(6) + 1);
  world.lastRoll.rollTotal = static_cast<std::int16_t>(world.lastRoll.die1 + world.lastRoll.die2);
}

std::int16_t rollDie() { return static_cast<std::int16_t>(randomBelow(6) + 1); }
