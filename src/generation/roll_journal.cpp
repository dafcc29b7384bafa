#include "generation/roll_journal.h"

#include <utility>

#include "generation/world_record.h"

RollJournal* rollJournal = nullptr;

RuleRoll& noteRule(std::string_view rule, bool withLastRoll) {
  RuleRoll& entry = rollJournal->rolls.emplace_back();
  entry.rule = rule;
  if (withLastRoll) noteLastRoll(entry);
  return entry;
}

void noteLastRoll(RuleRoll& entry) {
  entry.dice.push_back(world.lastRoll.die1);
  entry.dice.push_back(world.lastRoll.die2);
}

void noteModifier(RuleRoll& entry, std::string reason, int value) {
  entry.modifiers.push_back({std::move(reason), value});
}

void noteRaisedToZero(RuleRoll& entry, int value) {
  if (value < 0) entry.limits.push_back("at least 0 (was " + std::to_string(value) + ")");
}
