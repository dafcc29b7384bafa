#include "report/profile_line.h"

#include "generation/world_record.h"
#include "report/report_lines.h"

namespace {

constexpr std::size_t kHexLocationWidth = 6;

// "   " with no base, else each base letter between blanks: " A  M ".
std::string basesField() {
  const std::string letters = baseLetters();
  if (letters.empty()) return "   ";
  std::string field;
  for (const char letter : letters) field += {' ', letter, ' '};
  return field;
}

// Written by writeInteger: decimal, nothing around it.
std::string decimal(std::int16_t value) { return std::to_string(value); }

}  // namespace

std::string baseLetters() {
  std::string letters;
  if (world.navalBase == 1 && world.scoutBase == 1) {
    letters = 'A';
  } else if (world.navalBase == 1) {
    letters = 'N';
  } else if (world.scoutBase == 1) {
    letters = 'S';
  }
  if (world.nonMilitaryBase == 1) letters += 'M';
  return letters;
}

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
