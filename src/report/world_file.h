// The world file: the report of the current world as 22 lines of text.
#pragma once

#include <array>
#include <string>

#include "generation/world_record.h"

// Set once a world's text has gone to the standard output in this run: a
// later world there starts with CR LF, so that the two texts stay apart.
extern bool standardOutputHoldsWorld;

// The 22 lines of the world file for a record, without their line ends: the
// characteristics and bases, the trade classifications, the counts and the
// zone, "UNIVERSAL WORLD PROFILE" and the profile line given.
std::array<std::string, 22> worldFileLines(const WorldRecord& record, std::string profileLine);

// Writes the 22 lines to worldFile (CR LF after all but the last, which is
// the profile line) and leaves it open for closeWorldFile.
void writeWorldFile();
