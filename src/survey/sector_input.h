// The sector file of --from as the batch reads it: its problems told on
// standard error (a refusal stops the batch with status 201 before anything
// is made), a failed read stopped with the run-time error.
#pragma once

#include <string>

#include "sector/sector_file.h"
#include "sector/sector_world.h"

// Opens and checks the file; its warnings told, the batch stopped after a
// refusal.
void openSectorFileOrStop(SectorFile& file, const std::string& path, SectorFileSummary& summary);

// The next world; false after the last. A read that fails stops with the
// run-time error, a file that changed since its check with status 201.
bool nextWorldOrStop(SectorFile& file, SectorWorld& value);

void rewindSectorFileOrStop(SectorFile& file);
void closeSectorFileOrStop(SectorFile& file);
