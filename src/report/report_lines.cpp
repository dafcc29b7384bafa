/*
 * Builds the text lines for characteristics, trade codes and counts from the shared world record.
 * It only reads the record, so the digits must have been encoded before.
 */
#include "report/report_lines.h"

#include "generation/world_record.h"

namespace {

std::string labelled(std::string_view label, char value) {
  std::string line(label);
  line.push_back(value);
  return line;
}

// The 16-bit counts promote to int and land here as decimal numbers, while char fields pick the
// overload above and print as a character.
std::string labelled(std::string_view label, int value) {
  return std::string(label) + std::to_string(value);
}

}  // namespace

std::array<std::string, 11> characteristicLines() {
  return {
      labelled("StarPort -", world.starport),
      labelled("World Size -", world.sizeDigit),
      labelled("Atmosphere -", world.atmosphereDigit),
      labelled("Hydrographics -", world.hydrographicsDigit),
      labelled("Population -", world.populationDigit),
      labelled("Government -", world.governmentDigit),
      labelled("Law Level -", world.lawDigit),
      labelled("Technology Level -", world.techDigit),
      world.navalBase == 1 ? "Naval Base present." : "No Naval base.",
      world.scoutBase == 1 ? "Scout Station present." : "No Scout base present.",
      world.nonMilitaryBase == 1 ? "Non military base present." : "No Non-Military base present.",
  };
}

std::string tradeItems(std::string_view separator) {
  std::string items;
  for (const TradeCode code : kAllTradeCodes) {
    if (world.trade(code) != 1) continue;
    items.append(tradeCodeText(code));
    // The separator also follows the last code: Ag and Ni with "," give "Ag,Ni,". With no flag set
    // the result is empty.
    items.append(separator);
  }
  return items;
}

std::array<std::string, 4> countLines() {
  return {
      labelled("Population Multiplier -", world.populationMultiplier),
      labelled("Gas Giants -", world.gasGiants),
      labelled("Planetoid Belts -", world.planetoidBelts),
      labelled("Travel Zone -", world.travelZone),
  };
}
