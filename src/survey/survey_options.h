// What a batch of worlds is asked for on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generation/world_record.h"
#include "map/paper.h"
#include "report/world_words.h"
#include "sector/hex_grid.h"

enum class SurveyMode { None, Worlds, Subsector, Sector };
enum class SurveyFormat { Text, Tab, Json, Column, Report };
// The map's kind, by its file's extension; SVG without one.
enum class MapKind { Svg, Pdf, Png, Html };

struct SurveyOptions {
  SurveyMode mode = SurveyMode::None;  // None: the dialogue
  std::uint64_t worldCount = 0;        // --worlds, 1 to 1000000000
  int subsector = 0;                   // --subsector X: 0 (A) to 15 (P)
  Density density;
  std::int16_t nature = Standard;
  char starport = 0;  // A, B, C, D, E or X; 0 rolls it
  SurveyFormat format = SurveyFormat::Text;
  bool explain = false;  // --explain: the dice behind each world with it
  // The rules note each made world's dice: for --explain, and for the
  // cards of an atlas (--map FILE.html).
  bool noteDice = false;
  std::optional<std::string> mapPath;  // --map, with hexes only
  MapKind mapKind = MapKind::Svg;
  Paper paper = Paper::A4;                  // of a PDF or PNG page
  int dotsPerInch = 300;                    // of a PNG
  std::optional<std::string> metadataPath;  // --metadata: names and routes as XML
  std::optional<std::string> sectorName;    // --name: the sector's name, checked
  std::optional<std::string> fromPath;  // --from: the worlds of a sector file; "-" standard input
  std::vector<Hex> reroll;              // --reroll: hexes of the file that get new worlds
};

// The hexes a batch goes through: the sector, or the subsector asked.
HexArea surveyArea(const SurveyOptions& survey);
