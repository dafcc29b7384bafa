#include "generation/dice.h"

#include "console/random_source.h"
#include "generation/world_record.h"

void rollTwoDice() {
  // Both draws on the generator's words taken out once; the test seam's
  // script, when it plays, draws by the single way.
  if (randomState.scripted) [[unlikely]] {
    world.lastRoll.die1 = static_cast<std::int16_t>(randomBelow(6) + 1);
    world.lastRoll.die2 = static_cast<std::int16_t>(randomBelow(6) + 1);
  } else {
    RandomWords words = takeRandomWords();
    world.lastRoll.die1 = static_cast<std::int16_t>(randomBelowOn(words, 6) + 1);
    world.lastRoll.die2 = static_cast<std::int16_t>(randomBelowOn(words, 6) + 1);
    putRandomWords(words);
  }
  world.lastRoll.rollTotal = static_cast<std::int16_t>(world.lastRoll.die1 + world.lastRoll.die2);
}

std::int16_t rollDie() { return static_cast<std::int16_t>(randomBelow(6) + 1); }
