// The problems a reader found in a file, told on standard error: each
// refusal as "FILE:LINE:COLUMN: what is wrong (what was expected)", each
// warning as "FILE:LINE:COLUMN: warning: what is wrong (what was done)", a
// problem of the file as a whole as "FILE: what", then the count of those
// of each kind that were not shown.
#pragma once

#include <string>
#include <string_view>

#include "sector/read_problem.h"

// The lines, each with its line end.
std::string problemLines(std::string_view fileName, const ReadProblems& problems);

// Writes the lines to standard error; a refusal among them ends the program
// with status 201 after them.
void tellReadProblems(std::string_view fileName, const ReadProblems& problems);
