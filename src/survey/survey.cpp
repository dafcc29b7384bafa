#include "survey/survey.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "report/roll_lines.h"
#include "report/world_words.h"
#include "sector/column_format.h"
#include "sector/hex_grid.h"
#include "sector/name_comments.h"
#include "sector/sector_file.h"
#include "sector/sector_metadata.h"
#include "sector/sector_world.h"
#include "sector/text_check.h"
#include "sector/world_names.h"
#include "sector/world_table.h"
#include "survey/batch_formats.h"
#include "survey/batch_worlds.h"
#include "survey/map_files.h"
#include "survey/record_file.h"
#include "survey/sector_input.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0502; }

namespace {

// JSON lines wait in a buffer of their own, which goes out as it is once
// past kJsonLinesMark, so that no line is copied into what waits to go out.
constexpr std::size_t kJsonLinesBuffer = 16384;
constexpr std::size_t kJsonLinesMark = kJsonLinesBuffer - kJsonLinesRoom;

// What goes to standard output and to the table, world by world: the run's
// output and its table, held from before the first world to the end.
struct Batch {
  const SurveyOptions& survey;
  bool withAllegiance = false;          // the tab format's columns
  const std::vector<KeptColumn>& kept;  // a file's columns besides ours
  TextFile output = describedFile("the worlds", {});
  RecordFile record{};
  ColumnWidths widths = startColumnWidths(kept);
  std::vector<char> jsonBytes = std::vector<char>(kJsonLinesBuffer);
  JsonLines json{output.output, jsonBytes.data(), jsonBytes.size()};
  bool worldWritten = false;  // the report format's worlds are a form feed apart
  std::string comments{};     // the lines before the tab and column headers
};

// What waits to go out, then the JSON lines that wait.
void writeJsonLines(Batch& batch) {
  JsonLines& lines = batch.json;
  checkWrite(writeThrough(
      batch.output,
      std::string_view(lines.start, static_cast<std::size_t>(lines.at - lines.start))));
  lines.at = lines.start;
}

// Once the last world is out, before the output closes.
void closeOutput(Batch& batch) {
  writeJsonLines(batch);
  checkWrite(closeFile(batch.output));
}

void writeHeader(Batch& batch) {
  switch (batch.survey.format) {
    case SurveyFormat::Tab: {
      std::string header = batch.comments;
      appendWorldTableHeader(header, batch.withAllegiance, batch.kept);
      checkWrite(writeText(batch.output, header));
      break;
    }
    case SurveyFormat::Column: {
      std::string header = batch.comments;
      appendColumnHeader(header, batch.widths);
      checkWrite(writeText(batch.output, header));
      break;
    }
    default: break;
  }
}

// The dice behind a world as lines, each ended by `lineEnd`: the heading
// and a line a rule, or the one line of a world read from a file.
std::string diceLines(const SectorWorld& value, std::string_view hex, std::string_view lineEnd) {
  std::string lines;
  if (value.rolls.empty()) {
    lines = noDiceLine(value.name, hex);
  } else {
    lines = rollHeading(value.name, hex, value.seed.value_or(0), natureName(value.nature));
  }
  lines += lineEnd;
  appendRollLines(lines, value.rolls, lineEnd);
  return lines;
}

// A world with its dice (--explain): after its line, in its JSON object, or
// on standard error beside its row.
[[gnu::noinline]] void writeExplainedWorld(Batch& batch, const SectorWorld& value,
                                           std::string_view hex) {
  std::string& line = batch.output.output;
  switch (batch.survey.format) {
    case SurveyFormat::Text:
      appendProfileLine(line, value);
      line += diceLines(value, hex, "\n");
      break;
    case SurveyFormat::Report:
      if (batch.worldWritten) line += '\f';
      batch.worldWritten = true;
      appendReportPages(line, value);
      line += "\r\n";
      line += diceLines(value, hex, "\r\n");
      break;
    case SurveyFormat::Tab:
    case SurveyFormat::Column:
      if (batch.survey.format == SurveyFormat::Tab) {
        appendWorldRow(line, hex, value, batch.withAllegiance);
      } else {
        appendColumnRow(line, batch.widths, value);
      }
      checkWrite(writeWaiting(batch.output));
      checkWrite(flushFile(batch.output));  // the row before its dice
      check(writeAll(STDERR_FILENO, diceLines(value, hex, "\n")));
      break;
    case SurveyFormat::Json: {
      std::string object;
      appendJsonLine(object, value);
      object.resize(object.size() - 2);  // its "}\n"
      object += ",\"rolls\":";
      if (value.rolls.empty()) {
        object += "null";  // read from a file: no dice
      } else {
        appendJsonRolls(object, value.rolls);
      }
      object += "}\n";
      writeJsonLines(batch);
      line += object;
      break;
    }
  }
  checkWrite(writeWaiting(batch.output));
}

// The world's line, as a batch without --explain writes it.
[[gnu::always_inline]] inline void writeWorldLine(Batch& batch, const SectorWorld& value,
                                                  std::string_view hex) {
  std::string& line = batch.output.output;
  switch (batch.survey.format) {
    case SurveyFormat::Text: appendProfileLine(line, value); break;
    case SurveyFormat::Report:
      if (batch.worldWritten) line += '\f';
      batch.worldWritten = true;
      appendReportPages(line, value);
      break;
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
  if (batch.survey.format != SurveyFormat::Json) checkWrite(writeWaiting(batch.output));
}

// The world's line on standard output, and its row in the table. The line
// is put straight into what waits to go out, and goes out with it; a JSON
// line into the JSON lines that wait.
void writeWorld(Batch& batch, const SectorWorld& value) {
  std::array<char, 4> number{};
  std::string_view hex;
  if (value.hex) {
    number = hexNumber(*value.hex);
    hex = std::string_view(number.data(), number.size());
  }
  if (batch.survey.explain) [[unlikely]] {
    writeExplainedWorld(batch, value, hex);
  } else {
    writeWorldLine(batch, value, hex);
  }
  if (worldTableOpen(batch.record)) recordWorld(batch.record, hex, value);
}

// A sector file's name without its folder and its extension, as a name for
// its sector; none for standard input or a name that may not be shown.
std::string fileStem(std::string_view path) {
  if (path == "-") return {};
  std::string_view base = path.substr(path.rfind('/') + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos && dot > 0) {
    base = base.substr(0, dot);
  }
  if (firstRefusedCharacter(base)) return {};
  return std::string(base);
}

// The names of the sector and its subsectors. Made worlds have the run's
// own. Worlds read from a file have those of their metadata, else of their
// comment lines; the sector, else, the file's name without its extension;
// subsectors are never named for them. --name names the sector over all.
SectorNames sectorNamesOf(const SurveyOptions& survey, std::uint64_t runSeed,
                          const NameComments& comments, const SectorMetadata* metadata) {
  SectorNames names;
  if (!survey.fromPath) {
    names.sector = sectorName(runSeed).view();
    for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
      names.subsectors[static_cast<std::size_t>(subsector)] =
          subsectorName(runSeed, subsector).view();
    }
  } else {
    names = comments.names;
    if (metadata != nullptr) {
      if (!metadata->names.sector.empty()) names.sector = metadata->names.sector;
      for (std::size_t subsector = 0; subsector < kSubsectorCount; ++subsector) {
        const std::string& name = metadata->names.subsectors[subsector];
        if (!name.empty()) names.subsectors[subsector] = name;
      }
    }
    if (names.sector.empty()) names.sector = fileStem(*survey.fromPath);
  }
  if (survey.sectorName) names.sector = *survey.sectorName;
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
  // An existing metadata file is read, and refused if need be, before
  // anything is made; it is kept only for worlds read from a file.
  SectorMetadata metadata;
  const bool metadataRead =
      survey.metadataPath && readExistingMetadata(*survey.metadataPath, metadata);
  const SectorMetadata* existing = survey.fromPath && metadataRead ? &metadata : nullptr;
  Batch batch{survey, summary.allegianceOrStars, summary.keptColumns};
  check(createForWriting(batch.output, ""));
  // The worlds would go nowhere.
  if (outputClosed) check(noteFileFailure(batch.output, EBADF, "write", EBADF));
  if (recordPath) openWorldTable(batch.record, *recordPath, summary.allegianceOrStars);
  // Made before any world, so that a wrong path stops at once.
  MapFiles maps;
  startMapFiles(maps, survey);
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
    const NameComments comments = readNameComments(summary.comments);
    const SectorNames names = sectorNamesOf(survey, runSeed, comments, existing);
    // The seed the worlds were made from: the run's, or the one their file
    // names.
    const std::optional<std::uint64_t> madeFrom = survey.fromPath ? comments.seed : runSeed;
    std::optional<int> subsector;
    if (survey.mode == SurveyMode::Subsector) subsector = survey.subsector;
    if (survey.format == SurveyFormat::Tab || survey.format == SurveyFormat::Column) {
      appendNameComments(batch.comments, names, subsector, madeFrom);
    }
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
      std::optional<std::uint64_t> shownSeed;
      if (!survey.fromPath) shownSeed = runSeed;
      writeMapFiles(maps, survey, shownSeed, names, worlds, existing);
    }
  }
  closeSectorFileOrStop(from);
  if (batch.output.mode != FileMode::Closed) closeOutput(batch);
  leaveProgram(0);
}
