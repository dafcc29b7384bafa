#include "generation/roll_journal.h"

#include <charconv>

#include "generation/world_record.h"

RollJournal* rollJournal = nullptr;

NoteText& NoteText::add(int number) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return add({digits, static_cast<std::size_t>(end - digits)});
}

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

void noteModifier(RuleRoll& entry, NoteText reason, int value) { entry.modifiers.push_back({reason, value}); }

void noteRaisedToZero(RuleRoll& entry, int value) {
  if (value < 0) entry.limits.push_back({"at least 0 (was ", value, ")"});
}
