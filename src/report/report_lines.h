// The lines that the screen report and the world file share, for the
// current world or for another record (a world of a batch).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generation/world_record.h"
#include "report/line_list.h"

// Page 1 rows 1 to 11, world file lines 1 to 11: the starport, the seven
// characteristics by their digits and the three base sentences.
std::array<std::string, 11> characteristicLines(const WorldRecord& record = world);
// The same, each a line of `lines`.
void addCharacteristicLines(LineList& lines, const WorldRecord& record = world);

// The items of the set trade codes in order, each the two letters followed
// by `separator`: " ," on the screen, "," in the file.
std::string tradeItems(std::string_view separator, const WorldRecord& record = world);
// The same, put into the line being written.
void putTradeItems(LineList& lines, std::string_view separator, const WorldRecord& record = world);

// Page 2 rows 3 to 6, world file lines 15 to 18: the counts and the zone. A
// count below 0 is one not known (a world read from a file): '?'.
std::array<std::string, 4> countLines(const WorldRecord& record = world);
void addCountLines(LineList& lines, const WorldRecord& record = world);
