// The table of worlds that --record appends to, and its rows: tab-separated,
// LF line ends, the header first in a new or empty file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kWorldTableHeader =
    "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n";

// The row of the current world, drawn from `seed`, with its line end:
// hex and name without trailing blanks, UWP (B684977-8), the profile line's
// base letters, the trade codes one blank apart, A or R (empty for G), the
// three counts as the profile line writes them, the nature's name, the seed.
void appendWorldRow(std::string& out, std::uint64_t seed);

// The nature's name: Backwater, Standard, Mature or Cluster.
std::string_view natureName(std::int16_t nature);

// The current world's UWP: the starport, the six digits from size to law
// level, "-" and the tech digit, e.g. B684977-8.
std::array<char, 9> worldUwp();
inline std::string_view uwpText(const std::array<char, 9>& uwp) { return {uwp.data(), uwp.size()}; }

// The text without its trailing blanks (the name cells, a hex location).
std::string_view withoutTrailingBlanks(std::string_view text);
// The current world's name, from its name cells.
std::string_view worldName();

// Opens the table for appending, at once, so that a wrong path stops the
// program before the first world. Stops with the run-time error on failure.
void openWorldTable(std::string_view path);
bool worldTableOpen();

// Appends the current world's row in one write (the header with it when the
// table was new or empty). Stops with the run-time error on failure.
void recordWorld(std::uint64_t seed);
