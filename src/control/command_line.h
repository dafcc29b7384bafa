// The command line: -h or --help, -V or --version, and the refusal of anything else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The exit status after a refused argument; no run-time error uses it.
constexpr int kRefusedArgument = 200;

// "corvander 2.3.0" and a line end.
std::string versionText();

// The short usage that --help prints.
std::string usageText();

// The one line on standard error for a refused argument; bytes that are not
// printable are shown as \xNN so that the line stays one line.
std::string refusalText(std::string_view argument);

// Handles the arguments before anything else runs: gives the exit status when
// the program is to end at once (after --help, --version or a refused
// argument), nothing when it is to run. Touches no terminal and no file.
std::optional<int> handleCommandLine(int argumentCount, const char* const arguments[]);
