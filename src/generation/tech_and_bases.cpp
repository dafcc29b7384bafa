/*
 * Derives the tech level and the base flags from the starport and the characteristics already in
 * the shared record. The tech level is one die plus a sum of small modifiers, each worked out by
 * its own helper. Bases are separate two-dice rolls whose thresholds depend on the starport. Both
 * use up random draws, so their order affects what follows.
 */
#include "generation/tech_and_bases.h"

#include "generation/dice.h"
#include "generation/world_record.h"

namespace {

int starportModifier() {
  switch (world.starport) {
    case 'A': return 6;
    case 'B': return 4;
    case 'C': return 2;
    case 'X': return -4;
    default: return 0;  // D and E
  }
}

int sizeModifier() {
  // Sizes 0 and 1 stop here, so the next test covers only 2 to 4.
  if (world.size <= 1) return 2;
  if (world.size < 5) return 1;
  return 0;
}

// The low side tests size, the high side atmosphere.
int sizeOrAtmosphereModifier() { return (world.size < 4 || world.atmosphere > 9) ? 1 : 0; }

int hydrographicsModifier() {
  if (world.hydrographics == 9) return 1;
  if (world.hydrographics == 10) return 2;
  return 0;
}

int populationModifier() {
  if (world.population >= 1 && world.population <= 5) return 1;
  if (world.population == 9) return 2;
  if (world.population == 10) return 4;
  return 0;
}

int governmentModifier() {
  if (world.government == 0 || world.government == 5) return 1;
  if (world.government == 13) return -2;
  return 0;
}

// A roll of rollTwoDice that sets its flag above the threshold.
void rollForBase(std::int16_t& flag, int threshold) {
  rollTwoDice();
  // Strictly above: a threshold of 7 needs 8 or more. A failed roll leaves the flag as it was, so
  // resetWorld must have cleared it.
  if (world.lastRoll.rollTotal > threshold) flag = 1;
}

}  // namespace

void generateTechLevel() {
  int level = rollDie();  // drawn before any field is looked at
  level += starportModifier();
  level += sizeModifier();
  level += sizeOrAtmosphereModifier();
  level += hydrographicsModifier();
  level += populationModifier();
  level += governmentModifier();
  // A die of 1 with starport X and government 13 can sum to 1 - 4 - 2 = -5, which becomes 0.
  if (level < 0) level = 0;
  world.techLevel = static_cast<std::int16_t>(level);
}

void generateBases() {
  switch (world.starport) {
    case 'A':
      rollForBase(world.navalBase, 7);
      rollForBase(world.scoutBase, 9);
      rollForBase(world.nonMilitaryBase, 9);
      break;
    case 'B':
      rollForBase(world.navalBase, 7);
      rollForBase(world.scoutBase, 8);
      rollForBase(world.nonMilitaryBase, 8);
      break;
    case 'C':
      rollForBase(world.scoutBase, 7);
      rollForBase(world.nonMilitaryBase, 7);
      break;
    case 'D': rollForBase(world.scoutBase, 6); break;
    default:  // E and X have no bases
      break;
  }
}
