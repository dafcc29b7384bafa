// The dice behind a world, rule by rule in the order the rules roll: each
// rule's name, the faces it threw, its modifiers with their reasons, the
// limits it applied and its result. Noted only while a journal is attached,
// so that a world made without one pays a test a rule and nothing more;
// noting draws nothing and changes no value.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A few values in place, as many as a rule ever has, so that noting a rule
// asks nothing of the heap for them.
template <typename Value, std::size_t kRoom>
struct FewValues {
  std::array<Value, kRoom> values{};
  std::size_t count = 0;
  void push_back(Value value) { values[count++] = std::move(value); }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const Value& operator[](std::size_t at) const { return values[at]; }
  Value& front() { return values[0]; }
  const Value* begin() const { return values.data(); }
  const Value* end() const { return values.data() + count; }
};

struct RollModifier {
  std::string reason;  // "size 5", "the rule"
  int value = 0;
};

// A result is a number (a characteristic, a count), a letter (the
// starport) or a flag (a base: present or absent).
enum class RollResultKind { Number, Letter, Flag };

struct RuleRoll {
  std::string_view rule;   // "size", "tech level", "naval base"
  FewValues<int, 4> dice;  // each face, in the order drawn
  FewValues<RollModifier, 6> modifiers;
  FewValues<std::string, 2> limits;  // "at least 0 (was -2)"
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
