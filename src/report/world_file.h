// The world file: the report of the current world as 22 lines of text.
#pragma once

// Set once a world's text has gone to the standard output in this run: a
// later world there starts with CR LF, so that the two texts stay apart.
extern bool standardOutputHoldsWorld;

// Writes the 22 lines to worldFile (CR LF after all but the last, which is
// the profile line) and leaves it open for closeWorldFile.
void writeWorldFile();
