/*
 * Carries a world between the generator's record and the batch's value, in both directions. Bases
 * and trade codes cross as text: takeGeneratedWorld writes them as codes, and recordOfWorld finds
 * the flags again by searching that text, so worlds read from a file take the same way back. The
 * seven UWP values go by position, which both directions have to keep alike.
 */
#include "sector/sector_world.h"

#include <algorithm>
#include <string_view>

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // A continuation byte has the bits 10xxxxxx, so the mask leaves 0x80 and it adds nothing: C3 A9
  // counts as one character.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

namespace {

// Whether the codes hold the letter, or A for both.
bool holdsBase(const std::string& codes, char letter) {
  for (const char code : codes) {
    if (code == letter || code == 'A') return true;
  }
  return false;
}

}  // namespace

bool hasNavalBase(const SectorWorld& value) { return holdsBase(value.bases, 'N'); }

bool hasScoutBase(const SectorWorld& value) { return holdsBase(value.bases, 'S'); }

// Hex, name, seed and rolls stay as they were. The fields that a generated world has no values for
// are cleared, so that a value used before keeps nothing of its last world.
void takeGeneratedWorld(const WorldRecord& record, SectorWorld& value) {
  value.uwp.starport = record.starport;
  value.uwp.values = {record.size,       record.atmosphere, record.hydrographics, record.population,
                      record.government, record.lawLevel,   record.techLevel};
  // Most worlds have no base: cleared, not assigned an empty text.
  const std::string_view bases = fieldBaseCodes(record.navalBase == 1, record.scoutBase == 1);
  if (bases.empty()) {
    value.bases.clear();
  } else {
    value.bases = bases;
  }
  value.nonMilitaryBase = record.nonMilitaryBase == 1;
  takeTradeRemarks(record.tradeCodes, value.remarks);
  value.zone = record.travelZone;
  value.pbg = {record.populationMultiplier, record.planetoidBelts, record.gasGiants};
  value.allegiance.clear();
  value.stars.clear();
  value.nature = record.nature;
  value.kept.clear();
}

WorldRecord recordOfWorld(const SectorWorld& value) {
  WorldRecord record;
  record.nature = value.nature;
  record.starport = value.uwp.starport;
  const auto& values = value.uwp.values;
  record.size = values[0];
  record.atmosphere = values[1];
  record.hydrographics = values[2];
  record.population = values[3];
  record.government = values[4];
  record.lawLevel = values[5];
  record.techLevel = values[6];
  record.sizeDigit = profileDigitOf(values[0]);
  record.atmosphereDigit = profileDigitOf(values[1]);
  record.hydrographicsDigit = profileDigitOf(values[2]);
  record.populationDigit = profileDigitOf(values[3]);
  record.governmentDigit = profileDigitOf(values[4]);
  record.lawDigit = profileDigitOf(values[5]);
  record.techDigit = profileDigitOf(values[6]);
  record.navalBase = hasNavalBase(value) ? 1 : 0;
  record.scoutBase = hasScoutBase(value) ? 1 : 0;
  record.nonMilitaryBase = value.nonMilitaryBase ? 1 : 0;
  const std::string_view remarks = value.remarks;
  for (std::size_t first = 0; first < remarks.size();) {
    // For the last remark find gives npos, cut to the size: "Ag Ni" is read at 0 to 2 and 3 to 5,
    // then first is 6 and the loop ends.
    const std::size_t end = std::min(remarks.find(' ', first), remarks.size());
    const std::string_view remark = remarks.substr(first, end - first);
    // Only a remark of two letters can be a trade code: looked up letter by letter.
    for (const TradeCode code : kAllTradeCodes) {
      // Also keeps remark[1] within the text, and passes over the empty remark between two blanks.
      if (remark.size() != 2) break;
      const std::string_view text = tradeCodeText(code);
      if (remark[0] == text[0] && remark[1] == text[1]) record.trade(code) = 1;
    }
    first = end + 1;
  }
  record.travelZone = value.zone;
  const auto counts = value.pbg.value_or(std::array<std::int16_t, 3>{-1, -1, -1});
  record.populationMultiplier = counts[0];
  record.planetoidBelts = counts[1];
  record.gasGiants = counts[2];
  setNameCells(record, value.name);
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    record.hexLocation.assign(number.data(), number.size());
  }
  return record;
}
