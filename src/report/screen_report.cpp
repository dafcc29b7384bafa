#include "report/screen_report.h"

#include <string>

#include "console/runtime_error.h"
#include "console/text_console.h"
#include "generation/world_record.h"
#include "report/profile_line.h"

namespace {

constexpr std::size_t kWaitCapacity = 255;
constexpr std::size_t kNameCapacity = 13;
constexpr std::size_t kHexLocationCapacity = 5;

void writeRow(std::string_view text) {
  check(writeText(text));
  check(writeLine());
}

void writeLabelledRow(std::string_view label, char value) {
  check(writeText(label));
  check(writeText(std::string_view(&value, 1)));
  check(writeLine());
}

void writeCountRow(std::string_view label, std::int16_t value) {
  check(writeText(label));
  check(writeInteger(value));
  check(writeLine());
}

// Reads a line and drops it: whatever is typed before Enter has no effect.
void waitForEnter() {
  std::string ignored;
  check(readLine(kWaitCapacity, ignored));
}

}  // namespace

void showCharacteristicsPage() {
  check(clearWindow());
  writeLabelledRow("StarPort -", world.starport);
  writeLabelledRow("World Size -", world.sizeDigit);
  writeLabelledRow("Atmosphere -", world.atmosphereDigit);
  writeLabelledRow("Hydrographics -", world.hydrographicsDigit);
  writeLabelledRow("Population -", world.populationDigit);
  writeLabelledRow("Government -", world.governmentDigit);
  writeLabelledRow("Law Level -", world.lawDigit);
  writeLabelledRow("Technology Level -", world.techDigit);
  writeRow(world.navalBase == 1 ? "Naval Base present." : "No Naval base.");
  writeRow(world.scoutBase == 1 ? "Scout Station present." : "No Scout base present.");
  writeRow(world.nonMilitaryBase == 1 ? "Non military base present."
                                      : "No Non-Military base present.");
  check(writeLine());
  check(writeText("Press Enter"));
  waitForEnter();
}

void showTradeAndCountsPage() {
  check(clearWindow());
  writeRow("Trade Classifications :");
  for (TradeCode code : kAllTradeCodes) {
    if (world.trade(code) != 1) continue;
    check(writeText(tradeCodeText(code)));
    check(writeText(" ,"));
  }
  check(writeLine());
  writeCountRow("Population Multiplier -", world.populationMultiplier);
  writeCountRow("Gas Giants -", world.gasGiants);
  writeCountRow("Planetoid Belts -", world.planetoidBelts);
  writeLabelledRow("Travel Zone -", world.travelZone);
  check(writeLine());
  check(writeLine());

  check(writeText("Enter name ..."));
  std::string name;
  check(readLine(kNameCapacity, name));
  // Every cell is written, so nothing of an earlier, longer name survives.
  for (std::size_t cell = 0; cell < world.nameCells.size(); ++cell) {
    world.nameCells[cell] = cell < name.size() ? name[cell] : ' ';
  }

  // On the row where the echo of Enter left the cursor.
  check(writeText("Enter Hex Location ..."));
  check(readLine(kHexLocationCapacity, world.hexLocation));
}

void showProfilePage() {
  check(clearWindow());
  check(writeLine());
  check(writeLine());
  writeRow("UNIVERSAL WORLD PROFILE");
  check(writeText(composeProfileLine()));
  // No prompt: the wait begins right after the profile line.
  waitForEnter();
}

void showWorldReport() {
  showCharacteristicsPage();
  showTradeAndCountsPage();
  showProfilePage();
}
