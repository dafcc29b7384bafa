#include "report/roll_lines.h"

#include <charconv>
#include <cstring>

namespace {

std::string worldWords(std::string_view name, std::string_view hex) {
  std::string words(name.empty() ? "a world without a name" : name);
  if (!hex.empty()) {
    words += " at ";
    words += hex;
  }
  return words;
}

// The most a line takes besides its rule's name and its end: the blanks,
// four faces, six modifiers and two limits, each text at its longest, and
// the result.
constexpr std::size_t kNumberRoom = 12;
constexpr std::size_t kRoomBesidesRule =
    2 + sizeof ": dice" + 4 * (sizeof ", then " + kNumberRoom) +
    6 * (2 + kNumberRoom + 1 + NoteText::kRoom) + 2 * (2 + NoteText::kRoom) + sizeof "; result " +
    kNumberRoom;

[[gnu::always_inline]] inline char* put(char* at, std::string_view text) {
  if (text.empty()) return at;  // it may have no bytes at all to copy from
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A note's bytes copied whole, as many as it has room for: a copy of a
// known size.
[[gnu::always_inline]] inline char* putNote(char* at, const NoteText& note) {
  std::memcpy(at, note.bytes.data(), NoteText::kRoom);
  return at + note.length;
}

// A face, a modifier, a result: one digit as a rule.
[[gnu::always_inline]] inline char* putNumber(char* at, int value, bool withSign) {
  if (withSign && value >= 0) *at++ = '+';
  if (value >= 0 && value < 10) [[likely]] {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return std::to_chars(at, at + kNumberRoom, value).ptr;
}

char* putRollLine(char* at, const RuleRoll& roll, std::string_view lineEnd) {
  at = put(at, "  ");
  at = put(at, roll.rule);
  at = put(at, roll.dice.size() == 1 ? std::string_view(": die") : std::string_view(": dice"));
  for (std::size_t face = 0; face < roll.dice.size(); ++face) {
    // A second roll of two dice after the first.
    at = face == 2 ? put(at, ", then ") : put(at, " ");
    at = putNumber(at, roll.dice[face], false);
  }
  for (std::size_t modifier = 0; modifier < roll.modifiers.size(); ++modifier) {
    at = put(at, modifier == 0 ? std::string_view("; ") : std::string_view(", "));
    at = putNumber(at, roll.modifiers[modifier].value, true);
    *at++ = ' ';
    at = putNote(at, roll.modifiers[modifier].reason);
  }
  for (std::size_t limit = 0; limit < roll.limits.size(); ++limit) {
    at = put(at, limit == 0 ? std::string_view("; ") : std::string_view(", "));
    at = putNote(at, roll.limits[limit]);
  }
  at = put(at, "; result ");
  switch (roll.kind) {
    case RollResultKind::Letter: *at++ = static_cast<char>(roll.result); break;
    case RollResultKind::Flag:
      at = put(at, roll.result != 0 ? std::string_view("present") : std::string_view("absent"));
      break;
    case RollResultKind::Number: at = putNumber(at, roll.result, false); break;
  }
  // No end in a list of lines, LF as a rule; neither asks for a copy.
  if (lineEnd.empty()) return at;
  if (lineEnd.size() == 1) {
    *at = lineEnd[0];
    return at + 1;
  }
  return put(at, lineEnd);
}

}  // namespace

std::string rollHeading(std::string_view name, std::string_view hex, std::uint64_t seed,
                        std::string_view nature) {
  std::string line = "dice of " + worldWords(name, hex) + ", seed " + std::to_string(seed);
  if (!nature.empty()) {
    line += ", ";
    line += nature;
    line += " nature";
  }
  line += ':';
  return line;
}

std::string noDiceLine(std::string_view name, std::string_view hex) {
  return "no dice of " + worldWords(name, hex) + ": read from a file";
}

std::string rollResultText(const RuleRoll& roll) {
  switch (roll.kind) {
    case RollResultKind::Letter: return std::string(1, static_cast<char>(roll.result));
    case RollResultKind::Flag: return roll.result != 0 ? "present" : "absent";
    case RollResultKind::Number: break;
  }
  return std::to_string(roll.result);
}

void appendRollLines(std::string& out, const std::vector<RuleRoll>& rolls,
                     std::string_view lineEnd) {
  // Each line put together in a buffer and appended whole; the buffer has
  // room for any line but one of a rule whose name is longer than all the
  // rules' names.
  char buffer[kRoomBesidesRule + 64];
  for (const RuleRoll& roll : rolls) {
    const std::size_t room = roll.rule.size() + kRoomBesidesRule + lineEnd.size();
    if (room <= sizeof buffer) [[likely]] {
      out.append(buffer, putRollLine(buffer, roll, lineEnd));
    } else {
      std::string longer(room, '\0');
      out.append(longer.data(), putRollLine(longer.data(), roll, lineEnd));
    }
  }
}

void addRollLines(LineList& lines, const std::vector<RuleRoll>& rolls) {
  for (const RuleRoll& roll : rolls) {
    lines.endLineAt(putRollLine(lines.room(roll.rule.size() + kRoomBesidesRule), roll, {}));
  }
}
