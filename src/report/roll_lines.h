// The dice behind a world as lines of text: a heading naming the world,
// then one line a rule in the order the rules roll, e.g.
//   atmosphere: dice 2 6; -7 the rule, +5 size 5; result 6
// (the rule, the faces, each modifier with its reason, the limits applied,
// the result). The batch's text, tab and report formats and the dialogue's
// --explain file write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/roll_journal.h"
#include "report/line_list.h"

// "dice of Okoro at 0304, seed 1234, Standard nature:"; "at HEX" only for a
// hex, the nature only where known.
std::string rollHeading(std::string_view name, std::string_view hex, std::uint64_t seed,
                        std::string_view nature);

// The one line for a world read from a file: "no dice of Okoro at 0304: read from a file".
std::string noDiceLine(std::string_view name, std::string_view hex);

// One line a rule, each indented by two blanks and ended by `lineEnd`.
void appendRollLines(std::string& out, const std::vector<RuleRoll>& rolls,
                     std::string_view lineEnd);

// The same lines without their ends, a line of `lines` each.
void addRollLines(LineList& lines, const std::vector<RuleRoll>& rolls);

// A result as the lines show it: the number, the letter, or present and absent.
std::string rollResultText(const RuleRoll& roll);
