#include "report/roll_lines.h"

namespace {

std::string worldWords(std::string_view name, std::string_view hex) {
  std::string words(name.empty() ? "a world without a name" : name);
  if (!hex.empty()) {
    words += " at ";
    words += hex;
  }
  return words;
}

std::string signedNumber(int value) { return (value < 0 ? "" : "+") + std::to_string(value); }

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
  for (const RuleRoll& roll : rolls) {
    out += "  ";
    out += roll.rule;
    out += ": ";
    out += roll.dice.size() == 1 ? "die" : "dice";
    for (std::size_t face = 0; face < roll.dice.size(); ++face) {
      // A second roll of two dice after the first.
      out += face == 2 ? ", then " : " ";
      out += std::to_string(roll.dice[face]);
    }
    for (std::size_t at = 0; at < roll.modifiers.size(); ++at) {
      out += at == 0 ? "; " : ", ";
      out += signedNumber(roll.modifiers[at].value);
      out += ' ';
      out += roll.modifiers[at].reason;
    }
    for (std::size_t at = 0; at < roll.limits.size(); ++at) {
      out += at == 0 ? "; " : ", ";
      out += roll.limits[at];
    }
    out += "; result ";
    out += rollResultText(roll);
    out += lineEnd;
  }
}
