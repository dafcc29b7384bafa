// Worlds read from a sector file in place of making them: our table (as
// written now or in its older form) or the field's tab-delimited, column or
// legacy layout, told from the content. The file is read twice: first
// checked whole, keeping only counters and the hexes seen, then world by
// world; standard input, and anything that is not a plain file, is copied to
// an unlinked temporary file first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_io.h"
#include "sector/sector_rows.h"
#include "sector/sector_world.h"

// The longest line read, without its line end.
constexpr std::size_t kLongestSectorLine = 65536;
// Problems shown before the count of the rest.
constexpr std::size_t kShownProblems = 20;

// A comment line (#) before the first world: its number and its text after
// the '#' and the blanks that follow it.
struct CommentLine {
  std::uint64_t line = 0;
  std::string text;
  bool operator==(const CommentLine&) const = default;
};
// Comment lines kept, the first ones.
constexpr std::size_t kMostCommentLines = 64;

// What the check of the whole file found, for the writers.
struct SectorFileSummary {
  SectorLayout layout = SectorLayout::Table;
  std::uint64_t worldCount = 0;
  bool hexes = false;              // every world has a hex (and none does otherwise)
  bool allegianceOrStars = false;  // some world has an allegiance or stars
  // The first kMostCommentLines comment lines before the first world; one
  // holding a character that firstRefusedCharacter refuses is a problem.
  std::vector<CommentLine> comments;
};

// The open file and the reader's state.
struct SectorFile {
  std::string shownName;  // the path as the problems name it
  int descriptor = -1;
  ByteReader input;
  std::string_view text;  // the line read last, without its line end
  std::string line;       // its bytes when they did not stand whole in the read-ahead
  std::uint64_t lineNumber = 0;
  bool lineTooLong = false;  // longer than kLongestSectorLine; `text` holds so many bytes
  SectorLayout layout = SectorLayout::Table;
  std::uint64_t firstRowLine = 1;     // the line after the header
  std::vector<SectorColumn> columns;  // the tab and column layouts: what each column holds
  // The same for the check of the whole file, which passes over the columns
  // of text that only need to be text (names, bases, remarks).
  std::vector<SectorColumn> checkedColumns;
  std::vector<ColumnSpan> spans;  // the column layout: where each column stands
  std::vector<std::size_t> cuts;  // where the fields of the row read last end
  std::uint64_t worldsLeft = 0;
  std::uint64_t worldCount = 0;
};

// Opens and checks the whole file; false when it cannot be read, with the
// lines for standard error in `problems` (each with its line end): at most
// kShownProblems "FILE:LINE:COLUMN: what is wrong (what was expected)", then
// one with the count of the rest; or one line naming the file when it cannot
// be opened or is no sector file at all. "-" is standard input.
bool openSectorFile(SectorFile& file, std::string_view path, SectorFileSummary& summary,
                    std::vector<std::string>& problems);

// The worlds in the file's order; false after the last. A read that fails
// now stops with the run-time error (check), as does a file that changed
// since it was checked.
bool nextSectorWorld(SectorFile& file, SectorWorld& value);

// Back to the first world, for one more pass.
void rewindSectorFile(SectorFile& file);

void closeSectorFile(SectorFile& file);
