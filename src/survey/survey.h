// A batch of worlds in one command: N worlds, a subsector or a sector, as
// profile lines, a tab-separated table or JSON on standard output, and the
// map of the hexes.
#pragma once

#include <cstdint>

#include "survey/survey_options.h"

// Makes the whole batch from the run's seed and ends the process: status 0,
// or the run-time error stop. World i of the batch (from 0) draws from
// runSeed + i; which hexes hold one, and the names, come from the run's seed
// apart from the worlds' own draws.
[[noreturn]] void runSurvey(const SurveyOptions& survey, std::uint64_t runSeed);
