#include "report/profile_line.h"

#include "generation/world_record.h"

namespace {

constexpr std::size_t kHexLocationWidth = 6;

}  // namespace

void appendProfileLine(std::string& out, const ProfileParts& parts) {
  out += parts.nameCells;
  out += ' ';
  if (parts.hexLocation.size() < kHexLocationWidth) {
    out.append(kHexLocationWidth - parts.hexLocation.size(), ' ');
  }
  out += parts.hexLocation;
  out += ' ';
  out += uwpView(parts.uwp);
  if (parts.baseLetters.empty()) {
    out += "   ";
  } else {
    for (const char letter : parts.baseLetters) out += {' ', letter, ' '};
  }
  if (!parts.remarks.empty()) {
    out += parts.remarks;
    out += ' ';
  }
  out += "   ";
  out += parts.zone;
  out.append(parts.pbg.data(), parts.pbg.size());
}

std::string composeProfileLine() {
  const std::string remarks = tradeRemarks(world.tradeCodes);
  ProfileParts parts;
  parts.nameCells = std::string_view(world.nameCells.data(), world.nameCells.size());
  parts.hexLocation = world.hexLocation;
  // The digits as the record holds them, encoded once per world.
  parts.uwp = {
      world.starport,        world.sizeDigit,       world.atmosphereDigit, world.hydrographicsDigit,
      world.populationDigit, world.governmentDigit, world.lawDigit,        '-',
      world.techDigit};
  parts.baseLetters =
      profileBaseLetters(world.navalBase == 1, world.scoutBase == 1, world.nonMilitaryBase == 1);
  parts.remarks = remarks;
  parts.zone = world.travelZone;
  parts.pbg = pbgText(world.populationMultiplier, world.planetoidBelts, world.gasGiants);
  std::string line;
  appendProfileLine(line, parts);
  return line;
}
