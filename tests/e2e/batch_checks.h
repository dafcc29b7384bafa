// What the tests read a batch's output with, as its user would: python3's
// json, csv and XML modules, and librsvg for the map.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/terminal_harness.h"

namespace e2e {

// A python3 script (one of the checks below) run in the folder with the
// arguments; it prints "ok" or fails.
testing::AssertionResult pythonAccepts(const WorkDir& dir, const std::string& script,
                                       const std::string& arguments);

// JSON FILE hexes|none: every line one object with the fields in order, of
// their types and agreeing with each other, the seeds of --worlds in a row;
// hexes says whether the worlds have hexes.
extern const char* const kJsonCheck;
// TSV FILE ROWS: the world table's header (after comment lines, if any),
// then ROWS rows of 10 fields.
extern const char* const kTableCheck;
// MAP FILE TITLE HEXES WORLDS [NAME,NAME,...]: SVG, its title (a pattern, * for any text), a number
// for each hex, the count of worlds in the legend and every name; the four directions and the
// scale, the fonts named, a titled group for each world (in hex order) and a title for each route.
extern const char* const kMapCheck;

// The run ended with status 0 in time and wrote nothing on standard error;
// else what it did, named by `what`.
testing::AssertionResult ranCleanly(const LineModeResult& run, const std::string& what);

// The lines of a batch's output, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// A table of --format tab or column without the comment lines at its head
// (the sector's names and seed), as the field's tools read it.
std::string withoutComments(const std::string& table);

// rsvg-convert renders the map without a word on standard error.
testing::AssertionResult rendersWithoutWarnings(const WorkDir& dir, const std::string& map);

}  // namespace e2e
