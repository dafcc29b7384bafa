// The screen report: three pages in the panel, with the name and hex
// location questions between the second and the third.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "generation/world_record.h"
#include "report/line_list.h"

// Page 1, page 2 with the two questions, page 3; returns after Enter on page 3.
void showWorldReport();

// The rows a page shows, for a record: page 1's, "Press Enter" last;
// page 2's up to its questions (rows 1 to 8). As strings, and each a line
// of `rows`.
std::vector<std::string> characteristicsPageRows(const WorldRecord& record = world);
std::vector<std::string> tradeAndCountsPageRows(const WorldRecord& record = world);
void addCharacteristicsPageRows(LineList& rows, const WorldRecord& record);
void addTradeAndCountsPageRows(LineList& rows, const WorldRecord& record);

// The three pages as the dialogue leaves them at each wait, one after
// another in `rows`: page 1, page 2 with the name and the hex location
// answered after their questions, page 3 with the profile line given. How
// many rows each page took.
std::array<std::size_t, 3> addShownPages(LineList& rows, const WorldRecord& record,
                                         std::string_view name, std::string_view hex,
                                         std::string_view profileLine);

// The pages one by one, in the order showWorldReport calls them. Each
// clears the window first and ends with its wait, leaving the page shown.
void showCharacteristicsPage();  // page 1, "Press Enter"
void showTradeAndCountsPage();   // page 2, fills nameCells and hexLocation
void showProfilePage();          // page 3, "UNIVERSAL WORLD PROFILE"
