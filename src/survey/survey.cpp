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
#include "survey/hex_grid.h"
#include "survey/map_files.h"
#include "survey/sector_world.h"
#include "survey/world_names.h"
#include "survey/world_table.h"

namespace {

TextFile output = describedFile("the worlds", {});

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

struct Batch {
  const SurveyOptions& survey;
  WorldNames names;
  std::string line;  // kept between worlds, so that it is allocated once
};

void nameWorld(Batch& batch, SectorWorld& value) {
  std::array<char, 15> cells{};
  nextWorldName(batch.names, cells);
  value.name = withoutTrailingBlanks(std::string_view(cells.data(), cells.size()));
}

// The world's line on standard output, and its row in the table.
void writeWorld(Batch& batch, const SectorWorld& value) {
  std::string& line = batch.line;
  line.clear();
  std::array<char, 4> number{};
  std::string_view hex;
  if (value.hex) {
    number = hexNumber(*value.hex);
    hex = std::string_view(number.data(), number.size());
  }
  switch (batch.survey.format) {
    case SurveyFormat::Text: appendProfileLine(line, value); break;
    case SurveyFormat::Tab:
    case SurveyFormat::Column: appendWorldRow(line, hex, value, false); break;
    case SurveyFormat::Json: appendJsonLine(line, value); break;
  }
  checkWrite(writeText(output, line));
  if (worldTableOpen()) recordWorld(hex, value);
}

}  // namespace

void runSurvey(const SurveyOptions& survey, std::uint64_t runSeed) {
  reportRunTimeErrorsOnStandardError();
  check(createForWriting(output, ""));
  // Made before any world, so that a wrong path stops at once.
  startMapFiles(survey);
  if (survey.format == SurveyFormat::Tab) checkWrite(writeText(output, worldTableHeader(false)));
  Batch batch{survey, {}, {}};
  startWorldNames(batch.names, runSeed);
  SectorWorld value;
  if (survey.mode == SurveyMode::Worlds) {
    std::uint64_t seed = runSeed;
    for (std::uint64_t i = 0; i < survey.worldCount; ++i) {
      drawWorld(seed, survey, value);
      nameWorld(batch, value);
      writeWorld(batch, value);
      seed = nextWorldSeed(seed);
    }
  } else {
    const HexArea area = surveyArea(survey);
    const bool mapFiles = survey.mapPath || survey.metadataPath;
    std::vector<SectorWorld> worlds;
    for (int index = 0; index < area.hexCount(); ++index) {
      const Hex hex = hexAt(area, index);
      if (!hexHoldsWorld(runSeed, survey.density, hex)) continue;
      drawWorld(hexWorldSeed(runSeed, hex), survey, value);
      nameWorld(batch, value);
      value.hex = hex;
      writeWorld(batch, value);
      if (mapFiles) worlds.push_back(value);
    }
    if (mapFiles) {
      checkWrite(closeFile(output));
      writeMapFiles(survey, runSeed, SectorNames{}, worlds);
      leaveProgram(0);
    }
  }
  checkWrite(closeFile(output));
  leaveProgram(0);
}
