/*
 * Holds the one shared record that the generation rules fill in place, and converts names to and
 * from its fixed cells.
 */
#include "generation/world_record.h"

#include "console/character_set.h"

WorldRecord world;

void resetWorld() {
  world.nature = 0;
  // The rules only ever set these flags to 1, so a base left from the previous world would
  // otherwise remain.
  world.navalBase = 0;
  world.scoutBase = 0;
  world.nonMilitaryBase = 0;
  world.tradeCodes.fill(0);
  world.populationMultiplier = 0;
  world.gasGiants = 0;
  world.planetoidBelts = 0;
  world.lastRoll = LastRoll{};
  world.travelZone = 'G';
}

std::string nameCellsText(const WorldRecord& record) {
  std::string text;
  for (const NameCell& cell : record.nameCells) text.append(cell.text());
  return text;
}

void setNameCells(WorldRecord& record, std::string_view name) {
  std::size_t at = 0;
  for (NameCell& cell : record.nameCells) {
    cell = NameCell{};
    // Goes on rather than stopping, so that the cells after a short name are blanked too.
    if (at == name.size()) continue;
    const std::size_t length = characterLengthAt(name, at);
    for (std::size_t i = 0; i < length; ++i) cell.bytes[i] = name[at + i];
    cell.length = static_cast<std::uint8_t>(length);
    at += length;
  }
}
