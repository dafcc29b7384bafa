/*
 * Shows the current world's report page by page and builds the same pages as rows of text for a
 * given record. The row builders fill a LineList; the string versions and the first two shown
 * pages are made from them, so screen and rows agree. The dialogue has an order to keep: the
 * second page stores the name and hex location in `world`, and the third composes its profile line
 * from them.
 */
#include "report/screen_report.h"

#include <string>

#include "console/runtime_error.h"
#include "console/text_console.h"
#include "generation/world_record.h"
#include "report/profile_line.h"
#include "report/report_lines.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0402; }
namespace {
constexpr std::size_t kWaitCapacity = 255;
constexpr std::size_t kNameCapacity = 13;
constexpr std::size_t kHexLocationCapacity = 5;
constexpr std::string_view kNamePrompt = "Enter name ...";
constexpr std::string_view kHexPrompt = "Enter Hex Location ...";
constexpr std::string_view kProfileTitle = "UNIVERSAL WORLD PROFILE";

// Reads a line and drops it: whatever is typed before Enter has no effect.
void waitForEnter() {
  std::string ignored;
  check(readLine(kWaitCapacity, ignored));
}

}  // namespace

// Gives 13 rows: eleven characteristics and bases, an empty one and the prompt.
void addCharacteristicsPageRows(LineList& rows, const WorldRecord& record) {
  addCharacteristicLines(rows, record);
  rows.add({});
  rows.add("Press Enter");
}

void addTradeAndCountsPageRows(LineList& rows, const WorldRecord& record) {
  rows.add("Trade Classifications :");
  putTradeItems(rows, " ,", record);
  // putTradeItems leaves its line open. Without this end the first count would run on behind the
  // trade codes.
  rows.endLine();
  addCountLines(rows, record);
  rows.add({});
  rows.add({});
}

namespace {

// Copies each row into a string of its own, because the views that LineList hands out point into
// its buffer, which goes away with the callers' local list.
std::vector<std::string> rowsOf(const LineList& rows) {
  std::vector<std::string> each;
  each.reserve(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) each.emplace_back(rows[row]);
  return each;
}

}  // namespace

std::vector<std::string> characteristicsPageRows(const WorldRecord& record) {
  LineList rows;
  addCharacteristicsPageRows(rows, record);
  return rowsOf(rows);
}

std::vector<std::string> tradeAndCountsPageRows(const WorldRecord& record) {
  LineList rows;
  addTradeAndCountsPageRows(rows, record);
  return rowsOf(rows);
}

std::array<std::size_t, 3> addShownPages(LineList& rows, const WorldRecord& record,
                                         std::string_view name, std::string_view hex,
                                         std::string_view profileLine) {
  std::array<std::size_t, 3> counts{};
  // `rows` may already hold lines of other worlds, so each page is counted as the growth since
  // `before`: 13, then 8 + 2 = 10, then 4.
  std::size_t before = rows.size();
  addCharacteristicsPageRows(rows, record);
  counts[0] = rows.size() - before;
  before = rows.size();
  addTradeAndCountsPageRows(rows, record);
  rows.put(kNamePrompt);
  rows.put(name);
  rows.endLine();
  rows.put(kHexPrompt);
  rows.put(hex);
  rows.endLine();
  counts[1] = rows.size() - before;
  before = rows.size();
  rows.add({});
  rows.add({});
  rows.add(kProfileTitle);
  rows.add(profileLine);
  counts[2] = rows.size() - before;
  return counts;
}

void showCharacteristicsPage() {
  check(clearWindow());
  const std::vector<std::string> rows = characteristicsPageRows();
  // Stops one row short: the last row, "Press Enter", is written without a line end, ahead of the
  // wait.
  for (std::size_t row = 0; row + 1 < rows.size(); ++row) check(writeTextLine(rows[row]));
  check(writeText(rows.back()));
  waitForEnter();
}

void showTradeAndCountsPage() {
  check(clearWindow());
  for (const std::string& row : tradeAndCountsPageRows()) check(writeTextLine(row));

  check(writeText(kNamePrompt));
  std::string name;
  check(readLine(kNameCapacity, name));
  // Every cell is written, so nothing of an earlier, longer name survives.
  setNameCells(world, name);

  // On the row where the echo of Enter left the cursor.
  check(writeText(kHexPrompt));
  // Read straight into the record, where composeProfileLine() finds it for the next page.
  check(readLine(kHexLocationCapacity, world.hexLocation));
}

void showProfilePage() {
  check(clearWindow());
  check(writeLine());
  check(writeLine());
  check(writeTextLine(kProfileTitle));
  check(writeText(composeProfileLine()));
  // No prompt: the wait begins right after the profile line.
  waitForEnter();
}

void showWorldReport() {
  showCharacteristicsPage();
  showTradeAndCountsPage();
  showProfilePage();
}
