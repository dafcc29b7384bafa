#include "report/profile_line.h"

#include "generation/world_record.h"
#include "report/report_lines.h"

namespace {

constexpr std::size_t kHexLocationWidth = 6;

// First part: "   " with no base, " A " naval and scout, " N " naval,
// " S " scout, nothing with only the non-military base; then " M " with it.
std::string basesField() {
  std::string field;
  if (world.navalBase != 1 && world.scoutBase != 1 && world.nonMilitaryBase != 1) {
    field = "   ";
  } else if (world.navalBase == 1 && world.scoutBase == 1) {
    field = " A ";
  } else if (world.navalBase == 1) {
    field = " N ";
  } else if (world.scoutBase == 1) {
    field = " S ";
  }
  if (world.nonMilitaryBase == 1) field += " M ";
  return field;
}

// Written by writeInteger: decimal, nothing around it.
std::string decimal(std::int16_t value) { return std::to_string(value); }

}  // namespace

std::string composeProfileLine() {
  std::string line(world.nameCells.begin(), world.nameCells.end());
  line += ' ';
  if (world.hexLocation.size() < kHexLocationWidth) {
    line.append(kHexLocationWidth - world.hexLocation.size(), ' ');
  }
  line += world.hexLocation;
  line += ' ';
  line += world.starport;
  line += world.sizeDigit;
  line += world.atmosphereDigit;
  line += world.hydrographicsDigit;
  line += world.populationDigit;
  line += world.governmentDigit;
  line += world.lawDigit;
  line += '-';
  line += world.techDigit;
  line += basesField();
  line += tradeItems(" ");
  line += "   ";
  line += world.travelZone;
  line += decimal(world.populationMultiplier);
  line += decimal(world.planetoidBelts);
  line += decimal(world.gasGiants);
  return line;
}
