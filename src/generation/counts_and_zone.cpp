/*
 * Fills in the world's counts from random draws, and its travel zone from the government and law
 * level, which have to be set first. Gas giants and belts work alike: a presence roll, then, if it
 * passes, a second roll that overwrites the first in world.lastRoll and is looked up in a table.
 * With a journal attached, the first faces are therefore noted before the second roll is made.
 */
#include "generation/counts_and_zone.h"

#include <cstdint>

#include "console/random_source.h"
#include "generation/dice.h"
#include "generation/roll_journal.h"
#include "generation/world_record.h"

namespace {

// Noted out of the rules' way: the plain run pays only the test.
// Not dice but a coin (0 or 1) and a draw of 0 to 4.
[[gnu::cold, gnu::noinline]] void notePopulationMultiplier(int coin, int draw) {
  RuleRoll& entry = noteRule("population multiplier", false);
  entry.dice.push_back(coin);
  entry.dice.push_back(draw);
  if (coin == 1) noteModifier(entry, "coin 1", 5);
  entry.result = world.populationMultiplier;
}

// The presence roll's faces; the second roll's are added after it.
[[gnu::cold, gnu::noinline]] RuleRoll* notePresence(const char* rule, const char* none) {
  RuleRoll& entry = noteRule(rule, true);
  noteLimit(entry, none);
  return &entry;
}

[[gnu::cold, gnu::noinline]] void noteCount(RuleRoll& entry, std::int16_t count) {
  // More than two dice means that a second roll was added, so the reason for having none, put
  // first by notePresence, gives way to the table. With two dice that reason stands.
  if (entry.dice.size() > 2) entry.limits.front() = NoteText{}.add("the second roll on the table");
  entry.result = count;
}

}  // namespace

void generatePopulationMultiplier() {
  const int coin = randomBelow(2);
  int value = randomBelow(5);
  // Kept for the journal, since `value` may change below. A draw of 3 gives 3 with coin 0 and 8
  // with coin 1, so the results run from 0 to 9.
  const int draw = value;
  if (coin == 1) value += 5;
  world.populationMultiplier = static_cast<std::int16_t>(value);
  if (rollJournal != nullptr) [[unlikely]]
    notePopulationMultiplier(coin, draw);
}

void generateGasGiants() {
  rollTwoDice();
  RuleRoll* const entry = rollJournal == nullptr
                              ? nullptr
                              : notePresence("gas giants", "presence 4 or less gives none");
  if (world.lastRoll.rollTotal <= 4) {
    world.gasGiants = 0;
    if (entry != nullptr) [[unlikely]]
      noteCount(*entry, world.gasGiants);
    // No count roll is drawn here. Drawing one anyway would shift the later draws and change the
    // worlds that a seed gives.
    return;
  }
  rollTwoDice();
  if (entry != nullptr) [[unlikely]]
    noteLastRoll(*entry);
  const int roll = world.lastRoll.rollTotal;
  // Holds for 11 and 12, the totals that no test below takes; a total of 8 gives 4.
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
  if (entry != nullptr) [[unlikely]]
    noteCount(*entry, world.gasGiants);
}

void generatePlanetoidBelts() {
  rollTwoDice();
  RuleRoll* const entry = rollJournal == nullptr
                              ? nullptr
                              : notePresence("planetoid belts", "presence 7 or less gives none");
  if (world.lastRoll.rollTotal <= 7) {
    world.planetoidBelts = 0;
    if (entry != nullptr) [[unlikely]]
      noteCount(*entry, world.planetoidBelts);
    return;
  }
  rollTwoDice();
  if (entry != nullptr) [[unlikely]]
    noteLastRoll(*entry);
  const int roll = world.lastRoll.rollTotal;
  // Only a total of 12 keeps the 3.
  int count = 3;
  if (roll <= 7) {
    count = 1;
  } else if (roll <= 11) {
    count = 2;
  }
  world.planetoidBelts = static_cast<std::int16_t>(count);
  if (entry != nullptr) [[unlikely]]
    noteCount(*entry, world.planetoidBelts);
}

// The ranges for one government do not overlap, so the order of the tests does not matter:
// government 15 gives A at law level 17 and R at 18.
void determineTravelZone() {
  const int gov = world.government;
  const int law = world.lawLevel;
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
