// A batch of worlds in one command: N worlds, a subsector or a sector, as
// profile lines, a tab-separated table or JSON on standard output, and the
// map of the hexes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "survey/survey_options.h"

// Makes the whole batch from the run's seed and ends the process: status 0,
// or the run-time error stop, its report on standard error. The first world
// of --worlds draws from the run's seed, each next one from nextWorldSeed
// of the one before; in hexes, whether a hex holds a world and its seed are
// the hex's own draws from the run's seed.
// Its worlds are appended to the table at recordPath, if given. A batch
// whose standard output was closed stops with the run-time error at once.
[[noreturn]] void runSurvey(const SurveyOptions& survey,
                            const std::optional<std::string>& recordPath, std::uint64_t runSeed,
                            bool outputClosed);
