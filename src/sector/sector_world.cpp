#include "sector/sector_world.h"

#include <string_view>

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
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

void takeGeneratedWorld(const WorldRecord& record, SectorWorld& value) {
  value.uwp.starport = record.starport;
  value.uwp.values = {record.size,       record.atmosphere, record.hydrographics, record.population,
                      record.government, record.lawLevel,   record.techLevel};
  // Most worlds have no base: clearing costs a fraction of an assignment.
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
