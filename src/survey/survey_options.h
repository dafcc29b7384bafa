// What a batch of worlds is asked for on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generation/world_record.h"

enum class SurveyMode { None, Worlds, Subsector, Sector };
enum class SurveyFormat { Text, Tab, Json };

// A hex holds a world when a draw below `outOf` is below `chances`: rift 1 of
// 6, sparse 2, standard 3, dense 4, or a percentage out of 100.
struct Density {
  std::uint16_t chances = 3;
  std::uint16_t outOf = 6;
};

struct SurveyOptions {
  SurveyMode mode = SurveyMode::None;  // None: the dialogue
  std::uint64_t worldCount = 0;        // --worlds, 1 to 1000000000
  Density density;
  std::int16_t nature = Standard;
  char starport = 0;  // A, B, C, D, E or X; 0 rolls it
  SurveyFormat format = SurveyFormat::Text;
  std::optional<std::string> mapPath;  // --map, with hexes only
};
