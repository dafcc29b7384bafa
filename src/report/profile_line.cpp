#include "report/profile_line.h"

#include <algorithm>
#include <cstring>

#include "generation/world_record.h"

namespace {

constexpr std::size_t kHexLocationWidth = 6;

}  // namespace

namespace {

char* put(char* at, std::string_view text) {
  // An empty text may have no bytes at all to copy from.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

void appendProfileLine(std::string& out, const ProfileParts& parts) {
  // Made in one piece and appended whole, so that the string grows once.
  // Texts of any length (a name read from a file) take the string's own
  // room.
  const std::size_t size = parts.nameCells.size() + parts.hexLocation.size() +
                           3 * parts.baseLetters.size() + parts.remarks.size() + 32;
  char buffer[256];
  std::string longLine;
  if (size > sizeof buffer) longLine.resize(size);
  char* const start = size > sizeof buffer ? longLine.data() : buffer;
  char* at = put(start, parts.nameCells);
  *at++ = ' ';
  if (parts.hexLocation.size() < kHexLocationWidth) {
    at = std::fill_n(at, kHexLocationWidth - parts.hexLocation.size(), ' ');
  }
  at = put(at, parts.hexLocation);
  *at++ = ' ';
  at = put(at, uwpView(parts.uwp));
  if (parts.baseLetters.empty()) {
    at = put(at, "   ");
  } else {
    for (const char letter : parts.baseLetters) {
      at[0] = ' ';
      at[1] = letter;
      at[2] = ' ';
      at += 3;
    }
  }
  if (!parts.remarks.empty()) {
    at = put(at, parts.remarks);
    *at++ = ' ';
  }
  at = put(at, "   ");
  *at++ = parts.zone;
  at = put(at, std::string_view(parts.pbg.data(), parts.pbg.size()));
  out.append(start, at);
}

std::string composeProfileLine() {
  const std::string remarks = tradeRemarks(world.tradeCodes);
  const std::string nameCells = nameCellsText(world);
  ProfileParts parts;
  parts.nameCells = nameCells;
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
