// The table of --record: opened before the first world, and each world's
// row appended whole under the table's lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "sector/sector_world.h"

// Opens the table for appending, at once, so that a wrong path stops the
// program before the first world: with the run-time error, or with status
// 201 for a file whose first line is not one of this table's headers. A new
// or empty table gets Allegiance and Stars when asked; a table that has a
// header keeps its columns.
void openWorldTable(std::string_view path, bool withAllegianceAndStars = false);
bool worldTableOpen();

// Appends the world's row whole, under the table's lock (the header with it
// when the table is empty). Stops with the run-time error on failure.
void recordWorld(std::string_view hex, const SectorWorld& value);
// The dialogue's world, drawn from `seed`: its name and hex location as typed.
void recordDialogueWorld(std::uint64_t seed);
