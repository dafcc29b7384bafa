#include "survey/survey.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "console/random_source.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/generate_world.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "survey/batch_formats.h"
#include "survey/column_format.h"
#include "survey/hex_grid.h"
#include "survey/sector_map.h"
#include "survey/sector_world.h"
#include "survey/world_names.h"
#include "survey/world_table.h"

namespace {

TextFile output = describedFile("the worlds", {});
TextFile map = describedFile("the map", {});

// check for the batch's writes. A reader that has gone (| head, or the
// reader of a map sent to a pipe) ends the batch at once and quietly, as
// SIGPIPE's own default would have, once no file is left half made.
void checkWrite(int result, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  if (result != kResultOk && lastFileFailure().errorNumber == EPIPE) endAsSignalled(SIGPIPE);
  check(result, file, line);
}

// As the dialogue draws a world for the nature and the starport answer:
// seeded, then the starport roll (none for a class given), then the rules.
void drawWorld(std::uint64_t seed, const SurveyOptions& survey, SectorWorld& value) {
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

// What goes to standard output and to the table, world by world.
struct Batch {
  const SurveyOptions& survey;
  bool withAllegiance = false;  // the tab format's columns
  ColumnWidths widths = startColumnWidths();
};

// The worlds of --worlds, each handed to `take`: the first from the run's
// seed, each next from the seed before it.
template <typename Take>
void generateWorlds(const SurveyOptions& survey, std::uint64_t runSeed, Take take) {
  WorldNames names;
  startWorldNames(names, runSeed);
  SectorWorld value;
  std::uint64_t seed = runSeed;
  for (std::uint64_t i = 0; i < survey.worldCount; ++i) {
    drawWorld(seed, survey, value);
    value.name = nextWorldName(names).view();
    take(value);
    seed = nextWorldSeed(seed);
  }
}

// The worlds of the hexes, in hex order.
std::vector<SectorWorld> generateHexWorlds(const SurveyOptions& survey, std::uint64_t runSeed) {
  HexNames names;
  startHexNames(names, runSeed);
  const HexArea area = surveyArea(survey);
  std::vector<SectorWorld> worlds;
  SectorWorld value;
  for (int index = 0; index < area.hexCount(); ++index) {
    const Hex hex = hexAt(area, index);
    if (!hexHoldsWorld(runSeed, survey.density, hex)) continue;
    drawWorld(hexWorldSeed(runSeed, hex), survey, value);
    value.name = hexWorldName(names, sectorIndex(hex)).view();
    value.hex = hex;
    worlds.push_back(value);
  }
  return worlds;
}

void writeHeader(Batch& batch) {
  switch (batch.survey.format) {
    case SurveyFormat::Tab:
      checkWrite(writeText(output, worldTableHeader(batch.withAllegiance)));
      break;
    case SurveyFormat::Column: {
      std::string header;
      appendColumnHeader(header, batch.widths);
      checkWrite(writeText(output, header));
      break;
    }
    default: break;
  }
}

// The world's line on standard output, and its row in the table. The line
// is put straight into what waits to go out, and goes out with it.
void writeWorld(Batch& batch, const SectorWorld& value) {
  std::string& line = output.output;
  std::array<char, 4> number{};
  std::string_view hex;
  if (value.hex) {
    number = hexNumber(*value.hex);
    hex = std::string_view(number.data(), number.size());
  }
  switch (batch.survey.format) {
    case SurveyFormat::Text: appendProfileLine(line, value); break;
    case SurveyFormat::Tab: appendWorldRow(line, hex, value, batch.withAllegiance); break;
    case SurveyFormat::Json: appendJsonLine(line, value); break;
    case SurveyFormat::Column: appendColumnRow(line, batch.widths, value); break;
  }
  checkWrite(writeText(output, {}));
  if (worldTableOpen()) recordWorld(hex, value);
}

void writeMap(const SurveyOptions& survey, std::uint64_t runSeed,
              const std::vector<SectorWorld>& worlds) {
  std::string text;
  appendMapStart(text, survey, runSeed);
  for (const SectorWorld& value : worlds) appendMapWorld(text, survey, value);
  appendMapEnd(text, survey, worlds.size());
  checkWrite(writeText(map, text));
  checkWrite(closeFile(map));
}

}  // namespace

void runSurvey(const SurveyOptions& survey, const std::optional<std::string>& recordPath,
               std::uint64_t runSeed, bool outputClosed) {
  reportRunTimeErrorsOnStandardError();
  check(createForWriting(output, ""));
  // The worlds would go nowhere.
  if (outputClosed) check(noteFileFailure(output, EBADF, "write", EBADF));
  if (recordPath) openWorldTable(*recordPath);
  // Made before any world, so that a wrong path stops at once.
  if (survey.mapPath) check(createWhole(map, *survey.mapPath));
  Batch batch{survey, false, startColumnWidths()};
  if (survey.mode == SurveyMode::Worlds) {
    // The column layout is as wide as its longest values: the worlds are
    // made twice, the same each time, first to measure them.
    if (survey.format == SurveyFormat::Column) {
      generateWorlds(survey, runSeed,
                     [&](const SectorWorld& value) { measureColumns(batch.widths, value); });
    }
    writeHeader(batch);
    generateWorlds(survey, runSeed, [&](const SectorWorld& value) { writeWorld(batch, value); });
  } else {
    const std::vector<SectorWorld> worlds = generateHexWorlds(survey, runSeed);
    for (const SectorWorld& value : worlds) measureColumns(batch.widths, value);
    writeHeader(batch);
    for (const SectorWorld& value : worlds) writeWorld(batch, value);
    if (survey.mapPath) {
      checkWrite(closeFile(output));
      writeMap(survey, runSeed, worlds);
    }
  }
  if (output.mode != FileMode::Closed) checkWrite(closeFile(output));
  leaveProgram(0);
}
