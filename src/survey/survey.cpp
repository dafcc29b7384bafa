#include "survey/survey.h"

#include <cerrno>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "sector/column_format.h"
#include "sector/hex_grid.h"
#include "sector/sector_file.h"
#include "sector/sector_metadata.h"
#include "sector/sector_world.h"
#include "sector/world_names.h"
#include "sector/world_table.h"
#include "survey/batch_formats.h"
#include "survey/batch_worlds.h"
#include "survey/map_files.h"
#include "survey/record_file.h"
#include "survey/sector_input.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0502; }

namespace {

TextFile output = describedFile("the worlds", {});

// JSON lines wait in a buffer of their own, which goes out as it is once
// past kJsonLinesMark: a copy of each line into what waits to go out cost a
// thirtieth of a JSON world.
constexpr std::size_t kJsonLinesBuffer = 16384;
constexpr std::size_t kJsonLinesMark = kJsonLinesBuffer - kJsonLinesRoom;

// What goes to standard output and to the table, world by world.
struct Batch {
  const SurveyOptions& survey;
  bool withAllegiance = false;          // the tab format's columns
  const std::vector<KeptColumn>& kept;  // a file's columns besides ours
  ColumnWidths widths = startColumnWidths(kept);
  std::vector<char> jsonBytes = std::vector<char>(kJsonLinesBuffer);
  JsonLines json{output.output, jsonBytes.data(), jsonBytes.size()};
};

// What waits to go out, then the JSON lines that wait.
void writeJsonLines(Batch& batch) {
  JsonLines& lines = batch.json;
  checkWrite(writeThrough(
      output, std::string_view(lines.start, static_cast<std::size_t>(lines.at - lines.start))));
  lines.at = lines.start;
}

// Once the last world is out, before the output closes.
void closeOutput(Batch& batch) {
  writeJsonLines(batch);
  checkWrite(closeFile(output));
}

void writeHeader(Batch& batch) {
  switch (batch.survey.format) {
    case SurveyFormat::Tab: {
      std::string header;
      appendWorldTableHeader(header, batch.withAllegiance, batch.kept);
      checkWrite(writeText(output, header));
      break;
    }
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
// is put straight into what waits to go out, and goes out with it; a JSON
// line into the JSON lines that wait.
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
    case SurveyFormat::Tab:
      appendWorldRow(line, hex, value, batch.withAllegiance, batch.kept.size());
      break;
    case SurveyFormat::Json:
      putJsonLine(batch.json, value, batch.kept);
      // Only whole lines go out: a long text that sent the start of its line
      // ahead takes the rest after it at once.
      if (static_cast<std::size_t>(batch.json.at - batch.json.start) >= kJsonLinesMark ||
          !line.empty()) {
        writeJsonLines(batch);
      }
      break;
    case SurveyFormat::Column: appendColumnRow(line, batch.widths, value); break;
  }
  if (batch.survey.format != SurveyFormat::Json) checkWrite(writeWaiting(output));
  if (worldTableOpen()) recordWorld(hex, value);
}

// The names of the sector and its subsectors: the run's own, or those of an
// existing --metadata file for a sector read from a file.
SectorNames sectorNamesOf(const SurveyOptions& survey, std::uint64_t runSeed) {
  SectorNames names;
  names.sector = sectorName(runSeed).view();
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    names.subsectors[static_cast<std::size_t>(subsector)] =
        subsectorName(runSeed, subsector).view();
  }
  if (survey.fromPath && survey.metadataPath) (void)readSectorNames(*survey.metadataPath, names);
  return names;
}

}  // namespace

void runSurvey(const SurveyOptions& survey, const std::optional<std::string>& recordPath,
               std::uint64_t runSeed, bool outputClosed) {
  reportRunTimeErrorsOnStandardError();
  SectorFile from;
  SectorFileSummary summary;
  if (survey.fromPath) {
    openSectorFileOrStop(from, *survey.fromPath, summary);
    if (!summary.hexes && summary.worldCount > 0 &&
        (survey.mapPath || survey.metadataPath || !survey.reroll.empty() ||
         survey.mode == SurveyMode::Subsector)) {
      stopWithWords(kUnreadableFile,
                    from.shownName +
                        ": its worlds have no hexes, which --map, --metadata, --reroll and "
                        "--subsector need\n");
    }
  }
  check(createForWriting(output, ""));
  // The worlds would go nowhere.
  if (outputClosed) check(noteFileFailure(output, EBADF, "write", EBADF));
  if (recordPath) openWorldTable(*recordPath, summary.allegianceOrStars);
  // Made before any world, so that a wrong path stops at once.
  startMapFiles(survey);
  Batch batch{survey, summary.allegianceOrStars, summary.keptColumns};
  if (survey.fromPath && !summary.hexes && summary.worldCount > 0) {
    // Worlds without hexes, a table of --worlds perhaps: streamed, twice for
    // the column layout, which measures them first.
    SectorWorld value;
    if (survey.format == SurveyFormat::Column) {
      while (nextWorldOrStop(from, value)) measureColumns(batch.widths, value);
      rewindSectorFileOrStop(from);
    }
    writeHeader(batch);
    while (nextWorldOrStop(from, value)) writeWorld(batch, value);
  } else if (survey.mode == SurveyMode::Worlds) {
    // The column layout is as wide as its longest values: the worlds are
    // made twice, the same each time, first to measure them.
    if (survey.format == SurveyFormat::Column) {
      generateWorlds(survey, runSeed,
                     [&](const SectorWorld& value) { measureColumns(batch.widths, value); });
    }
    writeHeader(batch);
    generateWorlds(survey, runSeed, [&](const SectorWorld& value) { writeWorld(batch, value); });
  } else {
    const std::vector<SectorWorld> worlds = survey.fromPath
                                                ? readHexWorlds(from, summary, survey, runSeed)
                                                : generateHexWorlds(survey, runSeed);
    if (survey.format == SurveyFormat::Column) {
      for (const SectorWorld& value : worlds) measureColumns(batch.widths, value);
    }
    writeHeader(batch);
    for (const SectorWorld& value : worlds) writeWorld(batch, value);
    if (survey.mapPath || survey.metadataPath) {
      closeOutput(batch);
      writeMapFiles(survey, runSeed, sectorNamesOf(survey, runSeed), worlds);
    }
  }
  closeSectorFileOrStop(from);
  if (output.mode != FileMode::Closed) closeOutput(batch);
  leaveProgram(0);
}
