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
  // Each line put together in a buffer and appended whole: piece by piece
  // it cost an atlas a tenth of its work.
  char buffer[512];
  out.reserve(out.size() + 64 * rolls.size());
  for (const RuleRoll& roll : rolls) {
    char* at = buffer;
    const auto put = [&](std::string_view text) {
      if (static_cast<std::size_t>(buffer + sizeof buffer - at) < text.size() + 16) {
        out.append(buffer, at);
        at = buffer;
      }
      if (text.size() > sizeof buffer - 16) {
        out.append(text);
        return;
      }
      if (text.empty()) return;  // it may have no bytes at all to copy from
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    const auto putNumber = [&](int value, bool withSign) {
      put({});  // room for it
      if (withSign && value >= 0) *at++ = '+';
      at = std::to_chars(at, at + 12, value).ptr;
    };
    put("  ");
    put(roll.rule);
    put(roll.dice.size() == 1 ? ": die" : ": dice");
    for (std::size_t face = 0; face < roll.dice.size(); ++face) {
      // A second roll of two dice after the first.
      put(face == 2 ? ", then " : " ");
      putNumber(roll.dice[face], false);
    }
    for (std::size_t modifier = 0; modifier < roll.modifiers.size(); ++modifier) {
      put(modifier == 0 ? "; " : ", ");
      putNumber(roll.modifiers[modifier].value, true);
      put(" ");
      put(roll.modifiers[modifier].reason);
    }
    for (std::size_t limit = 0; limit < roll.limits.size(); ++limit) {
      put(limit == 0 ? "; " : ", ");
      put(roll.limits[limit]);
    }
    put("; result ");
    switch (roll.kind) {
      case RollResultKind::Letter: {
        const char letter = static_cast<char>(roll.result);
        put(std::string_view(&letter, 1));
        break;
      }
      case RollResultKind::Flag: put(roll.result != 0 ? "present" : "absent"); break;
      case RollResultKind::Number: putNumber(roll.result, false); break;
    }
    put(lineEnd);
    out.append(buffer, at);
  }
}
