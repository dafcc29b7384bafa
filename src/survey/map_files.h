// The files of a batch of hexes beside its worlds: the --map file (SVG, or
// PDF or PNG pages by its extension) and the --metadata file. Each is
// written to a new file beside the one named, renamed over it at the end,
// so that a batch that fails leaves no part of either.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "map/map_render.h"
#include "sector/hex_grid.h"
#include "sector/sector_metadata.h"
#include "sector/sector_world.h"
#include "survey/survey_options.h"

// The words under a map's heading after its seed: the answers the worlds
// were made for ("Standard nature, starports rolled, density standard (3 in
// 6)"), or where they were read from ("Worlds read from sector.tsv").
std::string mapAnswers(const SurveyOptions& survey);

// The files of --map: its path, or with a %s in a PNG's file name, the
// path of each page with the %s for its name: "sector" and then A to P for
// a sector, the subsector's letter for a subsector.
std::vector<std::string> mapFilePaths(const SurveyOptions& survey);

// The existing --metadata file, read before anything is made: false when
// there is none to read (nothing at the path, or a FIFO, a device or
// anything else that is no plain file, which is only written; a link that
// may not be followed is refused when it is written). One that cannot be
// read, or is not one sector's metadata (readSectorMetadata), stops the
// program with status 201 and its problem, "FILE:LINE:COLUMN: what is
// wrong (what was expected)", on standard error.
bool readExistingMetadata(const std::string& path, SectorMetadata& metadata);

// The batch's --map file (with a %s in a PNG's name, a file for each page)
// and its --metadata file, held by the run from before its first world.
struct MapFiles {
  std::array<TextFile, kSubsectorCount + 1> maps;
  int mapCount = 0;
  TextFile metadata = describedFile("the metadata", {});
  RenderProblem problem;  // what the renderer said of its last failure
};

// Makes the new files of --map and --metadata, those given, before any
// world is made, so that a wrong path stops the batch at once. Stops with
// the run-time error on failure.
void startMapFiles(MapFiles& files, const SurveyOptions& survey);

// Writes the --map file (SVG, or PDF or PNG pages by survey.mapKind, on
// survey.paper at survey.dotsPerInch) and the --metadata file for the
// worlds of the batch's area (surveyArea(survey)), given in hex order, and
// puts them in place; starts them first where startMapFiles has not. The
// routes are those of `existing`, the metadata read before, when it has
// some, else worked out from the worlds; the metadata is `existing` with
// what it lacks put in, or made anew without it. The heading names the
// seed when there is one (made worlds). A
// subsector's map is its page; a sector's SVG is the sector on one sheet,
// its PDF the overview page and then a page for each subsector (17 pages),
// its PNG the overview page (and a PNG of each page with a %s in the
// file's name). Stops with the run-time error on failure; a
// reader of the map that has gone ends the process as SIGPIPE does.
void writeMapFiles(MapFiles& files, const SurveyOptions& survey,
                   std::optional<std::uint64_t> runSeed, const SectorNames& names,
                   const std::vector<SectorWorld>& worlds, const SectorMetadata* existing);
