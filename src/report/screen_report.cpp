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

std::vector<std::string> characteristicsPageRows(const WorldRecord& record) {
  const auto lines = characteristicLines(record);
  std::vector<std::string> rows(lines.begin(), lines.end());
  rows.emplace_back();
  rows.emplace_back("Press Enter");
  return rows;
}

std::vector<std::string> tradeAndCountsPageRows(const WorldRecord& record) {
  std::vector<std::string> rows = {"Trade Classifications :", tradeItems(" ,", record)};
  for (const std::string& line : countLines(record)) rows.push_back(line);
  rows.emplace_back();
  rows.emplace_back();
  return rows;
}

std::array<std::vector<std::string>, 3> shownPages(const WorldRecord& record, std::string_view name,
                                                   std::string_view hex,
                                                   std::string_view profileLine) {
  std::vector<std::string> trade = tradeAndCountsPageRows(record);
  trade.push_back(std::string(kNamePrompt) + std::string(name));
  trade.push_back(std::string(kHexPrompt) + std::string(hex));
  return {characteristicsPageRows(record),
          trade,
          {"", "", std::string(kProfileTitle), std::string(profileLine)}};
}

void showCharacteristicsPage() {
  check(clearWindow());
  const std::vector<std::string> rows = characteristicsPageRows();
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
  for (std::size_t cell = 0; cell < world.nameCells.size(); ++cell) {
    world.nameCells[cell] = cell < name.size() ? name[cell] : ' ';
  }

  // On the row where the echo of Enter left the cursor.
  check(writeText(kHexPrompt));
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
