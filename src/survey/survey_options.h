// What a batch of worlds is asked for on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generation/world_record.h"
#include "report/world_words.h"

enum class SurveyMode { None, Worlds, Subsector, Sector };
enum class SurveyFormat { Text, Tab, Json };

struct SurveyOptions {
  SurveyMode mode = SurveyMode::None;  // None: the dialogue
  std::uint64_t worldCount = 0;        // --worlds, 1 to 1000000000
  int subsector = 0;                   // --subsector X: 0 (A) to 15 (P)
  Density density;
  std::int16_t nature = Standard;
  char starport = 0;  // A, B, C, D, E or X; 0 rolls it
  SurveyFormat format = SurveyFormat::Text;
  std::optional<std::string> mapPath;  // --map, with hexes only
};
