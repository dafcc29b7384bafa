#include "survey/survey.h"

#include <cerrno>
#include <csignal>
#include <string>

#include "console/random_source.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "generation/generate_world.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "survey/batch_formats.h"
#include "survey/hex_grid.h"
#include "survey/sector_map.h"
#include "survey/world_names.h"
#include "survey/world_table.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0502; }
namespace {
TextFile output = describedFile("the worlds", {});
TextFile map = describedFile("the map", {});

// check for the batch's writes. A reader that has gone (| head, or the
// reader of a map sent to a pipe) ends the batch at once and quietly, as
// SIGPIPE's own default would have, once no file is left half made.
void checkWrite(int result, unsigned line = __builtin_LINE()) {
  if (result != kResultOk && lastFileFailure().errorNumber == EPIPE) endAsSignalled(SIGPIPE);
  check(result, line);
}

// As the dialogue draws a world for the nature and the starport answer:
// seeded, then the starport roll (none for a class given), then the rules.
void drawWorld(std::uint64_t seed, const SurveyOptions& survey) {
  seedRandom(seed);
  resetWorld();
  world.nature = survey.nature;
  if (survey.starport == 0) {
    rollStarport();
  } else {
    world.starport = survey.starport;
  }
  generateWorldRules();
}

struct Batch {
  const SurveyOptions& survey;
  std::uint64_t nextSeed;
  WorldNames names;
  std::uint64_t worldCount = 0;
  std::string line;  // kept between worlds, so that it is allocated once
};

// Draws the next world of the batch, names it and places it in the hex
// (none for --worlds), and writes it out.
void makeWorld(Batch& batch, const Hex* hex) {
  const std::uint64_t seed = batch.nextSeed++;
  drawWorld(seed, batch.survey);
  nextWorldName(batch.names, world.nameCells);
  world.hexLocation.clear();
  if (hex != nullptr) {
    const auto number = hexNumber(*hex);
    world.hexLocation.assign(number.data(), number.size());
  }
  ++batch.worldCount;
  std::string& line = batch.line;
  line.clear();
  switch (batch.survey.format) {
    case SurveyFormat::Text: appendProfileLine(line); break;
    case SurveyFormat::Tab: appendWorldRow(line, seed); break;
    case SurveyFormat::Json: appendJsonLine(line, seed); break;
  }
  checkWrite(writeText(output, line));
  if (worldTableOpen()) recordWorld(seed);
  if (hex != nullptr && map.mode == FileMode::Writing) {
    line.clear();
    appendMapWorld(line, batch.survey.mode, *hex);
    checkWrite(writeText(map, line));
  }
}

}  // namespace

void runSurvey(const SurveyOptions& survey, std::uint64_t runSeed) {
  check(createForWriting(output, ""));
  // Made before any world, so that a wrong path stops at once.
  if (survey.mapPath) {
    check(createReplacement(map, *survey.mapPath));
    std::string start;
    appendMapStart(start, survey, runSeed);
    checkWrite(writeText(map, start));
  }
  if (survey.format == SurveyFormat::Tab) checkWrite(writeText(output, kWorldTableHeader));
  Batch batch{survey, runSeed, {}, 0, {}};
  startWorldNames(batch.names, runSeed);
  if (survey.mode == SurveyMode::Worlds) {
    for (std::uint64_t i = 0; i < survey.worldCount; ++i) makeWorld(batch, nullptr);
  } else {
    const HexGrid grid = gridOf(survey.mode);
    HexPresence presence = startHexPresence(runSeed, survey.density);
    for (int index = 0; index < grid.hexCount(); ++index) {
      const Hex hex = hexAt(grid, index);
      if (nextHexHoldsWorld(presence)) makeWorld(batch, &hex);
    }
  }
  checkWrite(closeFile(output));
  if (map.mode == FileMode::Writing) {
    std::string end;
    appendMapEnd(end, survey, batch.worldCount);
    checkWrite(writeText(map, end));
    checkWrite(closeFile(map));
  }
  leaveProgram(0);
}
