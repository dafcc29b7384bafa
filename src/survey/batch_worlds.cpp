/*
 * Draws worlds one at a time through the generator's shared state: the random source, the `world`
 * record and the roll journal pointer. A hex batch takes the seed and the name from the run's seed
 * and the hex alone, so skipping or rerolling a hex leaves the others as they were. Worlds read
 * from a file pass through the same drawing where a hex is rerolled, then are put in hex order and
 * cut to the batch's area.
 */
#include "survey/batch_worlds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "generation/generate_world.h"
#include "generation/roll_journal.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "sector/hex_grid.h"
#include "sector/world_columns.h"

namespace {

[[gnu::always_inline]] inline void drawWorldAs(std::uint64_t seed, const SurveyOptions& survey,
                                               SectorWorld& value) {
  // The order matters: the seed comes before the first throw, and the nature and the starport go
  // in after the reset. A given class takes no starport roll.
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
  // The rules reach the journal through this global pointer. It points at a local, so it must be
  // null again before the return.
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
  // The name and the hex are set after the draw, which fills `value` from the generator's record.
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

namespace {

// The value of kept column `index` of the world, empty for none.
std::string_view keptValue(const SectorWorld& value, std::size_t index) {
  // Each value follows its own tab, so "\tA\t\tB" holds "A", "" and "B". The search starts at 1 to
  // pass over that tab; from 0 it would find it again and never move on. The view returned points
  // into value.kept.
  std::string_view rest = value.kept;
  for (std::size_t k = 0; !rest.empty(); ++k) {
    const std::size_t end = std::min(rest.find('\t', 1), rest.size());
    if (k == index) return rest.substr(1, end - 1);
    rest.remove_prefix(end);
  }
  return {};
}

// The kept values of a new world in the hex: its sector's and subsector's.
std::string newWorldKept(const std::vector<KeptColumn>& kept, const SectorWorld* replaced,
                         const SectorWorld* first, const Hex& hex) {
  std::string values;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    // Every column gets its tab, with a value or without, so that keptValue still counts to the
    // right one.
    values += '\t';
    if (kept[k].column == WorldColumn::Sector) {
      const SectorWorld* known = replaced != nullptr ? replaced : first;
      if (known != nullptr) values += keptValue(*known, k);
    } else if (kept[k].column == WorldColumn::Subsector) {
      values += static_cast<char>('A' + subsectorOf(hex));
    }
  }
  return values;
}

}  // namespace

std::vector<SectorWorld> readHexWorlds(SectorFile& file, const SectorFileSummary& summary,
                                       const SurveyOptions& survey, std::uint64_t runSeed) {
  // At most one world a hex: the file's check saw to it, and holds them.
  std::vector<SectorWorld> worlds = takeHeldWorlds(file);
  worlds.reserve(worlds.size() + survey.reroll.size());
  // Counted before the rerolls, since afterwards the front world may be a new one in a file that
  // held none. A reroll that replaces the front world copies its sector, so later hexes still find
  // it there.
  const std::size_t read = worlds.size();
  SectorWorld value;
  if (!survey.reroll.empty()) {
    HexNames names;
    startHexNames(names, runSeed);
    for (const Hex& hex : survey.reroll) {
      drawHexWorld(names, runSeed, survey, hex, value);
      const auto same = std::find_if(worlds.begin(), worlds.end(),
                                     [&](const SectorWorld& held) { return held.hex == hex; });
      if (!summary.keptColumns.empty()) {
        // Built while the old world is still in its place, for its sector is read from there.
        value.kept = newWorldKept(summary.keptColumns, same != worlds.end() ? &*same : nullptr,
                                  read > 0 ? &worlds.front() : nullptr, hex);
      }
      if (same == worlds.end()) {
        worlds.push_back(value);
      } else {
        *same = value;
      }
    }
  }
  // In hex order, each world moved once, where a sort would move them many
  // times.
  const HexArea area = surveyArea(survey);
  // One slot a hex of the sector, holding the world's place in `worlds`, or -1 for none. Each
  // world must have a hex here; those outside the area get no slot and are dropped, rerolled ones
  // too.
  std::array<std::int32_t, kSectorHexes> inHex;
  inHex.fill(-1);
  for (std::size_t i = 0; i < worlds.size(); ++i) {
    if (area.holds(*worlds[i].hex)) {
      inHex[static_cast<std::size_t>(sectorIndex(*worlds[i].hex))] = static_cast<std::int32_t>(i);
    }
  }
  std::vector<SectorWorld> ordered;
  ordered.reserve(worlds.size());
  for (const std::int32_t i : inHex) {
    if (i >= 0) ordered.push_back(std::move(worlds[static_cast<std::size_t>(i)]));
  }
  return ordered;
}
