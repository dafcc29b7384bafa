// The worlds of a batch: made as the dialogue draws them, or read from a
// sector file and rerolled hex by hex.
#pragma once

#include <cstdint>
#include <vector>

#include "console/random_source.h"
#include "sector/sector_file.h"
#include "sector/sector_world.h"
#include "sector/world_names.h"
#include "survey/survey_options.h"

// As the dialogue draws a world for the nature and the starport answer:
// seeded, then the starport roll (none for a class given), then the rules;
// the world, its seed with it, into `value`. Hex and name are the caller's.
void drawWorld(std::uint64_t seed, const SurveyOptions& survey, SectorWorld& value);

// The worlds of --worlds, each handed to `take`: the first from the run's
// seed, each next from the seed before it, each with the run's next name.
template <typename Take>
void generateWorlds(const SurveyOptions& survey, std::uint64_t runSeed, Take take) {
  WorldNames names;
  startWorldNames(names, runSeed);
  SectorWorld value;
  std::uint64_t seed = runSeed;
  for (std::uint64_t i = 0; i < survey.worldCount; ++i) {
    drawWorld(seed, survey, value);
    const NameText name = nextWorldName(names);
    value.name.clear();  // and appended, keeping the string's room
    value.name.append(name.letters.data(), name.length);
    take(value);
    seed = nextWorldSeed(seed);
  }
}

// The world a hex batch makes in the hex: its seed and its name are the
// hex's own, from the run's seed.
void drawHexWorld(const HexNames& names, std::uint64_t runSeed, const SurveyOptions& survey,
                  const Hex& hex, SectorWorld& value);

// The worlds of the batch's hexes, in hex order.
std::vector<SectorWorld> generateHexWorlds(const SurveyOptions& survey, std::uint64_t runSeed);

// The worlds of a sector file whose worlds have hexes: each hex named by
// --reroll gets a new world, made as a hex batch makes it, an empty one
// too; then those of the batch's area (the sector, or --subsector X), in
// hex order. Of the file's kept columns a new world has what tells where it
// is: the sector of the world it replaces (or of the file's first world)
// and its own subsector's letter; the rest are empty.
std::vector<SectorWorld> readHexWorlds(SectorFile& file, const SectorFileSummary& summary,
                                       const SurveyOptions& survey, std::uint64_t runSeed);
