#include "report/screen_report.h"

#include <string>
#include <utility>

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
  auto lines = characteristicLines(record);
  std::vector<std::string> rows;
  rows.reserve(lines.size() + 2);
  for (std::string& line : lines) rows.push_back(std::move(line));
  rows.emplace_back();
  rows.emplace_back("Press Enter");
  return rows;
}

std::vector<std::string> tradeAndCountsPageRows(const WorldRecord& record) {
  std::vector<std::string> rows;
  rows.reserve(10);  // and the two questions of shownPages
  rows.emplace_back("Trade Classifications :");
  rows.push_back(tradeItems(" ,", record));
  for (std::string& line : countLines(record)) rows.push_back(std::move(line));
  rows.emplace_back();
  rows.emplace_back();
  return rows;
}

std::array<std::vector<std::string>, 3> shownPages(const WorldRecord& record, std::string_view name,
                                                   std::string_view hex,
                                                   std::string_view profileLine) {
  std::array<std::vector<std::string>, 3> pages = {
      characteristicsPageRows(record), tradeAndCountsPageRows(record), {}};
  std::string& nameRow = pages[1].emplace_back(kNamePrompt);
  nameRow += name;
  std::string& hexRow = pages[1].emplace_back(kHexPrompt);
  hexRow += hex;
  pages[2].reserve(4);
  pages[2].resize(2);
  pages[2].emplace_back(kProfileTitle);
  pages[2].emplace_back(profileLine);
  return pages;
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
