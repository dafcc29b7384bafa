#include "generation/tech_and_bases.h"

#include "generation/dice.h"
#include "generation/roll_journal.h"
#include "generation/world_record.h"

namespace {

// A group's modifier and the reason it holds; no reason where it adds nothing.
struct Modifier {
  int value = 0;
  const char* reason = nullptr;
};

Modifier starportModifier() {
  switch (world.starport) {
    case 'A': return {6, "starport A"};
    case 'B': return {4, "starport B"};
    case 'C': return {2, "starport C"};
    case 'X': return {-4, "starport X"};
    default: return {};  // D and E
  }
}

Modifier sizeModifier() {
  if (world.size <= 1) return {2, "size 1 or less"};
  if (world.size < 5) return {1, "size 2 to 4"};
  return {};
}

// The low side tests size, the high side atmosphere.
Modifier sizeOrAtmosphereModifier() {
  if (world.size < 4) return {1, "size less than 4"};
  if (world.atmosphere > 9) return {1, "atmosphere 10 or more"};
  return {};
}

Modifier hydrographicsModifier() {
  if (world.hydrographics == 9) return {1, "hydrographics 9"};
  if (world.hydrographics == 10) return {2, "hydrographics 10"};
  return {};
}

Modifier populationModifier() {
  if (world.population >= 1 && world.population <= 5) return {1, "population 1 to 5"};
  if (world.population == 9) return {2, "population 9"};
  if (world.population == 10) return {4, "population 10"};
  return {};
}

Modifier governmentModifier() {
  if (world.government == 0) return {1, "government 0"};
  if (world.government == 5) return {1, "government 5"};
  if (world.government == 13) return {-2, "government 13"};
  return {};
}

// Noted out of the rules' way: the plain run pays only the test.
[[gnu::cold, gnu::noinline]] void noteTechLevel(int die, int sum) {
  RuleRoll& entry = noteRule("tech level", false);
  entry.dice.push_back(die);
  // The groups again, for their reasons: they only read the record.
  for (const Modifier modifier :
       {starportModifier(), sizeModifier(), sizeOrAtmosphereModifier(), hydrographicsModifier(),
        populationModifier(), governmentModifier()}) {
    if (modifier.value != 0) noteModifier(entry, modifier.reason, modifier.value);
  }
  noteRaisedToZero(entry, sum);
  entry.result = world.techLevel;
}

[[gnu::cold, gnu::noinline]] void noteBase(const char* rule, int threshold) {
  RuleRoll& entry = noteRule(rule, true);
  noteLimit(entry).add("present on ").add(threshold + 1).add(" or more");
  entry.kind = RollResultKind::Flag;
  entry.result = world.lastRoll.rollTotal > threshold ? 1 : 0;
}

// A roll of rollTwoDice that sets its flag above the threshold.
void rollForBase(const char* rule, std::int16_t& flag, int threshold) {
  rollTwoDice();
  if (world.lastRoll.rollTotal > threshold) flag = 1;
  if (rollJournal != nullptr) [[unlikely]]
    noteBase(rule, threshold);
}

}  // namespace

void generateTechLevel() {
  const int die = rollDie();  // drawn before any field is looked at
  int level = die;
  level += starportModifier().value;
  level += sizeModifier().value;
  level += sizeOrAtmosphereModifier().value;
  level += hydrographicsModifier().value;
  level += populationModifier().value;
  level += governmentModifier().value;
  const int sum = level;
  if (level < 0) level = 0;
  world.techLevel = static_cast<std::int16_t>(level);
  if (rollJournal != nullptr) [[unlikely]]
    noteTechLevel(die, sum);
}

void generateBases() {
  switch (world.starport) {
    case 'A':
      rollForBase("naval base", world.navalBase, 7);
      rollForBase("scout base", world.scoutBase, 9);
      rollForBase("non-military base", world.nonMilitaryBase, 9);
      break;
    case 'B':
      rollForBase("naval base", world.navalBase, 7);
      rollForBase("scout base", world.scoutBase, 8);
      rollForBase("non-military base", world.nonMilitaryBase, 8);
      break;
    case 'C':
      rollForBase("scout base", world.scoutBase, 7);
      rollForBase("non-military base", world.nonMilitaryBase, 7);
      break;
    case 'D': rollForBase("scout base", world.scoutBase, 6); break;
    default:  // E and X have no bases
      break;
  }
}
