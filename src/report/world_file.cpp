#include "report/world_file.h"

#include <string_view>

#include "console/runtime_error.h"
#include "generation/world_record.h"
#include "report/output_path.h"
#include "report/profile_line.h"

namespace {

void writeFileLine(std::string_view text) {
  check(writeText(worldFile, text));
  check(writeLine(worldFile));
}

void writeLabelledLine(std::string_view label, char value) {
  check(writeText(worldFile, label));
  check(writeText(worldFile, std::string_view(&value, 1)));
  check(writeLine(worldFile));
}

void writeCountLine(std::string_view label, std::int16_t value) {
  check(writeText(worldFile, label));
  check(writeInteger(worldFile, value));
  check(writeLine(worldFile));
}

}  // namespace

void writeWorldFile() {
  writeLabelledLine("StarPort -", world.starport);
  writeLabelledLine("World Size -", world.sizeDigit);
  writeLabelledLine("Atmosphere -", world.atmosphereDigit);
  writeLabelledLine("Hydrographics -", world.hydrographicsDigit);
  writeLabelledLine("Population -", world.populationDigit);
  writeLabelledLine("Government -", world.governmentDigit);
  writeLabelledLine("Law Level -", world.lawDigit);
  writeLabelledLine("Technology Level -", world.techDigit);
  writeFileLine(world.navalBase == 1 ? "Naval Base present." : "No Naval base.");
  writeFileLine(world.scoutBase == 1 ? "Scout Station present." : "No Scout base present.");
  writeFileLine(world.nonMilitaryBase == 1 ? "Non military base present."
                                           : "No Non-Military base present.");
  check(writeLine(worldFile));

  writeFileLine("Trade Classifications :");
  for (TradeCode code : kAllTradeCodes) {
    if (world.trade(code) != 1) continue;
    check(writeText(worldFile, tradeCodeText(code)));
    check(writeText(worldFile, ","));  // no blank before the comma in the file
  }
  check(writeLine(worldFile));
  writeCountLine("Population Multiplier -", world.populationMultiplier);
  writeCountLine("Gas Giants -", world.gasGiants);
  writeCountLine("Planetoid Belts -", world.planetoidBelts);
  writeLabelledLine("Travel Zone -", world.travelZone);
  check(writeLine(worldFile));
  check(writeLine(worldFile));
  writeFileLine("UNIVERSAL WORLD PROFILE");
  check(writeText(worldFile, composeProfileLine()));  // the last line has no line end
}
