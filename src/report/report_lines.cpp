#include "report/report_lines.h"

#include "generation/world_record.h"

namespace {

std::string labelled(std::string_view label, char value) {
  std::string line(label);
  line.push_back(value);
  return line;
}

std::string labelled(std::string_view label, int value) {
  return std::string(label) + (value < 0 ? std::string("?") : std::to_string(value));
}

}  // namespace

std::array<std::string, 11> characteristicLines(const WorldRecord& record) {
  return {
      labelled("StarPort -", record.starport),
      labelled("World Size -", record.sizeDigit),
      labelled("Atmosphere -", record.atmosphereDigit),
      labelled("Hydrographics -", record.hydrographicsDigit),
      labelled("Population -", record.populationDigit),
      labelled("Government -", record.governmentDigit),
      labelled("Law Level -", record.lawDigit),
      labelled("Technology Level -", record.techDigit),
      record.navalBase == 1 ? "Naval Base present." : "No Naval base.",
      record.scoutBase == 1 ? "Scout Station present." : "No Scout base present.",
      record.nonMilitaryBase == 1 ? "Non military base present." : "No Non-Military base present.",
  };
}

std::string tradeItems(std::string_view separator, const WorldRecord& record) {
  std::string items;
  for (const TradeCode code : kAllTradeCodes) {
    if (record.trade(code) != 1) continue;
    items.append(tradeCodeText(code));
    items.append(separator);
  }
  return items;
}

std::array<std::string, 4> countLines(const WorldRecord& record) {
  return {
      labelled("Population Multiplier -", record.populationMultiplier),
      labelled("Gas Giants -", record.gasGiants),
      labelled("Planetoid Belts -", record.planetoidBelts),
      labelled("Travel Zone -", record.travelZone),
  };
}
