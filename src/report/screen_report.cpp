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

// Reads a line and drops it: whatever is typed before Enter has no effect.
void waitForEnter() {
  std::string ignored;
  check(readLine(kWaitCapacity, ignored));
}

}  // namespace

void showCharacteristicsPage() {
  check(clearWindow());
  for (const std::string& line : characteristicLines()) check(writeTextLine(line));
  check(writeLine());
  check(writeText("Press Enter"));
  waitForEnter();
}

void showTradeAndCountsPage() {
  check(clearWindow());
  check(writeTextLine("Trade Classifications :"));
  check(writeTextLine(tradeItems(" ,")));
  for (const std::string& line : countLines()) check(writeTextLine(line));
  check(writeLine());
  check(writeLine());

  check(writeText("Enter name ..."));
  std::string name;
  check(readLine(kNameCapacity, name));
  // Every cell is written, so nothing of an earlier, longer name survives.
  setNameCells(world, name);

  // On the row where the echo of Enter left the cursor.
  check(writeText("Enter Hex Location ..."));
  check(readLine(kHexLocationCapacity, world.hexLocation));
}

void showProfilePage() {
  check(clearWindow());
  check(writeLine());
  check(writeLine());
  check(writeTextLine("UNIVERSAL WORLD PROFILE"));
  check(writeText(composeProfileLine()));
  // No prompt: the wait begins right after the profile line.
  waitForEnter();
}

void showWorldReport() {
  showCharacteristicsPage();
  showTradeAndCountsPage();
  showProfilePage();
}
