// The command line, read with getopt_long: -h or --help, -V or --version,
// the seed and the world table of the dialogue, and the batch of worlds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/result_codes.h"
#include "survey/survey_options.h"

// What the command line asks of the run.
struct RunOptions {
  std::optional<std::uint64_t> seed;       // --seed: the first world's seed
  std::optional<std::string> recordPath;   // --record: the table each world is appended to
  std::optional<std::string> explainPath;  // --explain FILE: each world's dice appended to it
  SurveyOptions survey;                    // a batch of worlds in place of the dialogue
};

// "corvander 2.3.0" and a line end.
std::string versionText();

// The one line on standard error for a refused argument, or for a refused
// value of an option; bytes that are not printable are shown as \xNN so that
// the line stays one line.
// An abbreviation that stands for several options lists them.
std::string refusalText(std::string_view argument, std::string_view matches = {});
std::string valueRefusalText(std::string_view option, std::string_view value);
// "corvander: WORDS; see 'corvander --help'" and a line end.
std::string refusalOf(std::string_view words);

// A decimal number from `least` to `most`: digits only, nothing around them.
std::optional<std::uint64_t> decimalValue(std::string_view text, std::uint64_t least,
                                          std::uint64_t most);

// Reads the arguments before anything else runs into `options`: gives the
// exit status when the program is to end at once (after --help, --version or
// a refused argument), nothing when it is to run. Touches no terminal and no
// file.
std::optional<int> handleCommandLine(int argumentCount, char* arguments[], RunOptions& options);
