#include "generation/characteristics.h"

#include <cstdint>

#include "generation/dice.h"
#include "generation/roll_journal.h"
#include "generation/world_record.h"

namespace {

// A roll minus 7 plus a characteristic never goes below 0.
std::int16_t atLeastZero(int value) { return static_cast<std::int16_t>(value < 0 ? 0 : value); }

// What is noted is noted out of the rules' way: the plain run pays only the
// test of the journal.

// The roll's total less 2: size and population.
[[gnu::cold, gnu::noinline]] void noteRollLessTwo(const char* rule, std::int16_t result) {
  RuleRoll& entry = noteRule(rule, true);
  noteModifier(entry, "the rule", -2);
  entry.result = result;
}

// The roll's total - 7 + a characteristic, at least 0: atmosphere,
// government and law level; `special` where a rule of its own gave the result.
[[gnu::cold, gnu::noinline]] void noteRollOn(const char* rule, const char* on, int onValue,
                                             std::int16_t result, const char* special) {
  RuleRoll& entry = noteRule(rule, true);
  if (special != nullptr) {
    noteLimit(entry, special);
  } else {
    noteModifier(entry, "the rule", -7);
    noteModifier(entry, onValue).add(on).add(" ").add(onValue);
    noteRaisedToZero(entry, world.lastRoll.rollTotal - 7 + onValue);
  }
  entry.result = result;
}

[[gnu::cold, gnu::noinline]] void noteHydrographics(int modifier, int value) {
  RuleRoll& entry = noteRule("hydrographics", true);
  if (world.size <= 1) {
    noteLimit(entry, "size 1 or less gives 0");
  } else {
    noteModifier(entry, "the rule", -7);
    noteModifier(entry, world.size).add("size ").add(world.size);
    if (modifier != 0) {
      noteModifier(entry, world.atmosphere <= 1 ? "atmosphere 1 or less" : "atmosphere 10 or more",
                   -modifier);
    }
    noteRaisedToZero(entry, value);
  }
  entry.result = world.hydrographics;
}

}  // namespace

void generateSize() {
  rollTwoDice();
  world.size = static_cast<std::int16_t>(world.lastRoll.rollTotal - 2);
  if (rollJournal != nullptr) [[unlikely]]
    noteRollLessTwo("size", world.size);
}

void generateAtmosphere() {
  rollTwoDice();  // drawn even when size 0 makes it moot
  if (world.size <= 0) {
    world.atmosphere = 0;
  } else {
    world.atmosphere = atLeastZero(world.lastRoll.rollTotal - 7 + world.size);
  }
  if (rollJournal != nullptr) [[unlikely]] {
    noteRollOn("atmosphere", "size", world.size, world.atmosphere,
               world.size <= 0 ? "size 0 gives 0" : nullptr);
  }
}

void generateHydrographics() {
  std::int16_t modifier = 0;
  rollTwoDice();  // drawn even when size 0 or 1 makes it moot
  if (world.atmosphere <= 1) modifier = 4;
  if (world.atmosphere >= 10) modifier = 4;
  int hydrographics = world.lastRoll.rollTotal - 7 + world.size - modifier;
  if (world.size <= 1) hydrographics = 0;
  world.hydrographics = atLeastZero(hydrographics);
  if (rollJournal != nullptr) [[unlikely]]
    noteHydrographics(modifier, hydrographics);
}

void generatePopulation() {
  rollTwoDice();
  world.population = static_cast<std::int16_t>(world.lastRoll.rollTotal - 2);
  if (rollJournal != nullptr) [[unlikely]]
    noteRollLessTwo("population", world.population);
}

void generateGovernment() {
  rollTwoDice();
  world.government = atLeastZero(world.lastRoll.rollTotal - 7 + world.population);
  if (rollJournal != nullptr) [[unlikely]] {
    noteRollOn("government", "population", world.population, world.government, nullptr);
  }
}

void generateLawLevel() {
  rollTwoDice();
  world.lawLevel = atLeastZero(world.lastRoll.rollTotal - 7 + world.government);
  if (rollJournal != nullptr) [[unlikely]] {
    noteRollOn("law level", "government", world.government, world.lawLevel, nullptr);
  }
}
