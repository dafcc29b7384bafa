// The lines that the screen report and the world file share.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Page 1 rows 1 to 11, world file lines 1 to 11: the starport, the seven
// characteristics by their digits and the three base sentences.
std::array<std::string, 11> characteristicLines();

// The items of the set trade codes in order, each the two letters followed
// by `separator`: " ," on the screen, "," in the file.
std::string tradeItems(std::string_view separator);

// Page 2 rows 3 to 6, world file lines 15 to 18: the counts and the zone.
std::array<std::string, 4> countLines();
