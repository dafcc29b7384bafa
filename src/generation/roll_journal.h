// The dice behind a world, rule by rule in the order the rules roll: each
// rule's name, the faces it threw, its modifiers with their reasons, the
// limits it applied and its result. Noted only while a journal is attached,
// so that a world made without one pays a test a rule and nothing more;
// noting draws nothing and changes no value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RollModifier {
  std::string reason;  // "size 5", "the rule"
  int value = 0;
};

// A result is a number (a characteristic, a count), a letter (the
// starport) or a flag (a base: present or absent).
enum class RollResultKind { Number, Letter, Flag };

struct RuleRoll {
  std::string_view rule;  // "size", "tech level", "naval base"
  std::vector<int> dice;  // each face, in the order drawn
  std::vector<RollModifier> modifiers;
  std::vector<std::string> limits;  // "at least 0 (was -2)"
  RollResultKind kind = RollResultKind::Number;
  int result = 0;  // the number, the letter's code, or 0 and 1 for a flag
};

struct RollJournal {
  std::vector<RuleRoll> rolls;
};

// The journal the rules note into; null: nothing is noted.
extern RollJournal* rollJournal;

// A new entry for the rule in the attached journal (which must be), with
// the two faces of world.lastRoll when `withLastRoll`.
RuleRoll& noteRule(std::string_view rule, bool withLastRoll);
// The two faces of world.lastRoll after those the entry has.
void noteLastRoll(RuleRoll& entry);
void noteModifier(RuleRoll& entry, std::string reason, int value);
// "at least 0 (was -3)" when a value below 0 was raised to 0.
void noteRaisedToZero(RuleRoll& entry, int value);
