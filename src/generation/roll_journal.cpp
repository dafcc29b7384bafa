/*
 * Builds a journal entry in steps: noteRule appends it, then the other calls write faces,
 * modifiers and limits straight into it through the references handed back.
 */
#include "generation/roll_journal.h"

#include <charconv>

#include "generation/world_record.h"

RollJournal* rollJournal = nullptr;

NoteText& NoteText::add(int number) {
  // Eleven characters hold the longest int, -2147483648; to_chars adds no terminator, so the
  // length comes from its end pointer.
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return add({digits, static_cast<std::size_t>(end - digits)});
}

RuleRoll& noteRule(std::string_view rule, bool withLastRoll) {
  // The reference lasts only until the next entry is added, as a growing vector moves its entries.
  RuleRoll& entry = rollJournal->rolls.emplace_back();
  entry.rule = rule;
  if (withLastRoll) noteLastRoll(entry);
  return entry;
}

void noteLastRoll(RuleRoll& entry) {
  entry.dice.push_back(world.lastRoll.die1);
  entry.dice.push_back(world.lastRoll.die2);
}

NoteText& noteModifier(RuleRoll& entry, int value) {
  RollModifier& modifier = entry.modifiers.next();
  modifier.value = value;
  return modifier.reason;
}

void noteModifier(RuleRoll& entry, std::string_view reason, int value) {
  noteModifier(entry, value).add(reason);
}

NoteText& noteLimit(RuleRoll& entry) { return entry.limits.next(); }

void noteLimit(RuleRoll& entry, std::string_view limit) { noteLimit(entry).add(limit); }

void noteRaisedToZero(RuleRoll& entry, int value) {
  if (value < 0) noteLimit(entry).add("at least 0 (was ").add(value).add(")");
}
