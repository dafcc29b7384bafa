// The world file: the report of the current world as 22 lines of text.
#pragma once

// Writes the 22 lines to worldFile (CR LF after all but the last, which is
// the profile line) and leaves it open for closeWorldFile.
void writeWorldFile();
