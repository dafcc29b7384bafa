// The dice behind a world, rule by rule in the order the rules roll: each
// rule's name, the faces it threw, its modifiers with their reasons, the
// limits it applied and its result. Noted only while a journal is attached,
// so that a world made without one pays a test a rule and nothing more;
// noting draws nothing and changes no value. An entry holds its texts in
// place: it is copied as plain bytes and noted without the heap.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // The next value, as it was made with its entry, to fill in place.
  Value& next() { return values[count++]; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const Value& operator[](std::size_t at) const { return values[at]; }
  Value& front() { return values[0]; }
  const Value* begin() const { return values.data(); }
  const Value* end() const { return values.data() + count; }
};

// A short text held in place: a reason or a limit, as long as the longest
// the rules write ("presence 4 or less gives none") and some more, so that
// noting one asks nothing of the heap. Written where it is kept, by add().
struct NoteText {
  static constexpr std::size_t kRoom = 31;
  std::array<char, kRoom> bytes{};
  std::uint8_t length = 0;
  // What fits of the text or the number, after what it holds. Put in place
  // where noted, the noting functions' own texts folded in.
  [[gnu::always_inline]] NoteText& add(std::string_view text) {
    const std::size_t size = std::min(text.size(), kRoom - length);
    std::memcpy(bytes.data() + length, text.data(), size);
    length = static_cast<std::uint8_t>(length + size);
    return *this;
  }
  NoteText& add(int number);
  std::string_view view() const { return {bytes.data(), length}; }
  operator std::string_view() const { return view(); }  // a text like any
};

struct RollModifier {
  NoteText reason;  // "size 5", "the rule"
  int value = 0;
};

// A result is a number (a characteristic, a count), a letter (the
// starport) or a flag (a base: present or absent).
enum class RollResultKind { Number, Letter, Flag };

struct RuleRoll {
  std::string_view rule;   // "size", "tech level", "naval base"
  FewValues<int, 4> dice;  // each face, in the order drawn
  FewValues<RollModifier, 6> modifiers;
  FewValues<NoteText, 2> limits;  // "at least 0 (was -2)"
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
// A modifier of `value` and its reason; the one whose reason is made, e.g.
// "size 5", given back to write it.
void noteModifier(RuleRoll& entry, std::string_view reason, int value);
NoteText& noteModifier(RuleRoll& entry, int value);
// A limit; the one that is made given back.
void noteLimit(RuleRoll& entry, std::string_view limit);
NoteText& noteLimit(RuleRoll& entry);
// "at least 0 (was -3)" when a value below 0 was raised to 0.
void noteRaisedToZero(RuleRoll& entry, int value);
