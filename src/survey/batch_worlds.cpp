#include "survey/batch_worlds.h"

#include <algorithm>
#include <utility>

#include "generation/generate_world.h"
#include "generation/roll_journal.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "sector/hex_grid.h"

namespace {

[[gnu::always_inline]] inline void drawWorldAs(std::uint64_t seed, const SurveyOptions& survey,
                                               SectorWorld& value) {
  seedRandom(seed);
  resetWorld();
  world.nature = survey.nature;
  if (survey.starport == 0) {
    rollStarport();
  } else {
    world.starport = survey.starport;
  }
  generateWorldRules();
  takeGeneratedWorld(world, value);
  value.seed = seed;
}

// The rules note their dice as they throw them; the draws are the same.
[[gnu::noinline]] void drawExplainedWorld(std::uint64_t seed, const SurveyOptions& survey,
                                          SectorWorld& value) {
  RollJournal journal;
  journal.rolls.reserve(16);  // a world's rules, all at once
  rollJournal = &journal;
  drawWorldAs(seed, survey, value);
  rollJournal = nullptr;
  value.rolls = std::move(journal.rolls);
}

}  // namespace

void drawWorld(std::uint64_t seed, const SurveyOptions& survey, SectorWorld& value) {
  if (survey.noteDice) [[unlikely]] {
    drawExplainedWorld(seed, survey, value);
    return;
  }
  drawWorldAs(seed, survey, value);
}

void drawHexWorld(const HexNames& names, std::uint64_t runSeed, const SurveyOptions& survey,
                  const Hex& hex, SectorWorld& value) {
  drawWorld(hexWorldSeed(runSeed, hex), survey, value);
  value.name = hexWorldName(names, sectorIndex(hex)).view();
  value.hex = hex;
}

std::vector<SectorWorld> generateHexWorlds(const SurveyOptions& survey, std::uint64_t runSeed) {
  HexNames names;
  startHexNames(names, runSeed);
  const HexArea area = surveyArea(survey);
  std::vector<SectorWorld> worlds;
  SectorWorld value;
  for (int index = 0; index < area.hexCount(); ++index) {
    const Hex hex = hexAt(area, index);
    if (!hexHoldsWorld(runSeed, survey.density, hex)) continue;
    drawHexWorld(names, runSeed, survey, hex, value);
    worlds.push_back(std::move(value));  // made again whole for the next hex
  }
  return worlds;
}

std::vector<SectorWorld> readHexWorlds(SectorFile& file, const SurveyOptions& survey,
                                       std::uint64_t runSeed) {
  // At most one world a hex: the file's check saw to it.
  std::vector<SectorWorld> worlds;
  SectorWorld value;
  while (nextSectorWorld(file, value)) worlds.push_back(value);
  if (!survey.reroll.empty()) {
    HexNames names;
    startHexNames(names, runSeed);
    for (const Hex& hex : survey.reroll) {
      drawHexWorld(names, runSeed, survey, hex, value);
      const auto same = std::find_if(worlds.begin(), worlds.end(),
                                     [&](const SectorWorld& read) { return read.hex == hex; });
      if (same == worlds.end()) {
        worlds.push_back(value);
      } else {
        *same = value;
      }
    }
  }
  const HexArea area = surveyArea(survey);
  std::erase_if(worlds, [&](const SectorWorld& read) { return !area.holds(*read.hex); });
  std::stable_sort(worlds.begin(), worlds.end(),
                   [](const SectorWorld& one, const SectorWorld& other) {
                     return sectorIndex(*one.hex) < sectorIndex(*other.hex);
                   });
  return worlds;
}
