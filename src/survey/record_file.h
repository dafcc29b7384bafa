// The table of --record: opened before the first world, and each world's
// row appended whole under the table's lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text_file.h"
#include "sector/sector_world.h"

// The table, opened by the run that records to it and held until it ends.
struct RecordFile {
  TextFile table = describedFile("the world table", {});
  bool withAllegianceAndStars = false;  // the columns of the table's header
};

// Opens the table for appending, at once, so that a wrong path stops the
// program before the first world: with the run-time error, or with status
// 201 for a file whose first line is not one of this table's headers. A new
// or empty table gets Allegiance and Stars when asked; a table that has a
// header keeps its columns.
void openWorldTable(RecordFile& record, std::string_view path, bool withAllegianceAndStars = false);
bool worldTableOpen(const RecordFile& record);

// Appends the world's row whole, under the table's lock (the header with it
// when the table is empty). Stops with the run-time error on failure.
void recordWorld(RecordFile& record, std::string_view hex, const SectorWorld& value);
// The dialogue's world, drawn from `seed`: its name and hex location as typed.
void recordDialogueWorld(RecordFile& record, std::uint64_t seed);
