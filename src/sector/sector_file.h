// Worlds read from a sector file in place of making them: our table (as
// written now or in its older form) or the field's tab-delimited, column or
// legacy layout, told from the content. The file is checked whole first:
// worlds with hexes (at most one a hex, as a sector holds them) are held
// from the check; worlds without are read again world by world, in flat
// memory however many there are. Standard input, and anything that is not a
// plain file, is copied to an unlinked temporary file first. Nothing here
// ends the process: problems and failures are handed back for the command
// to tell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_io.h"
#include "sector/read_problem.h"
#include "sector/sector_rows.h"
#include "sector/sector_world.h"
#include "sector/world_columns.h"

// The longest line read, without its line end.
constexpr std::size_t kLongestSectorLine = 65536;

// A comment line (#) before the first world: its number and its text after
// the '#' and the blanks that follow it.
struct CommentLine {
  std::uint64_t line = 0;
  std::string text;
  bool operator==(const CommentLine&) const = default;
};
// Comment lines kept, the first ones.
constexpr std::size_t kMostCommentLines = 64;

// What the check of the whole file found, for the writers and the command.
struct SectorFileSummary {
  SectorLayout layout = SectorLayout::Table;
  std::uint64_t worldCount = 0;
  bool hexes = false;              // every world has a hex (and none does otherwise)
  bool allegianceOrStars = false;  // some world has an allegiance or stars
  // The file's columns besides ours, in its order, under its names: each
  // world holds its values of them (SectorWorld::kept).
  std::vector<KeptColumn> keptColumns;
  // The first kMostCommentLines comment lines before the first world; a
  // line holding a character that checkText refuses is a problem, in a
  // comment too.
  std::vector<CommentLine> comments;
  // The file is read when none of them is a refusal; problems of the file
  // as a whole (it cannot be opened, it is no sector file) have line 0.
  ReadProblems problems;
};

// The open file and the reader's state.
struct SectorFile {
  std::string shownName;  // the path as the problems name it
  int descriptor = -1;
  ByteReader input;
  std::string_view text;  // the line read last, without its line end
  std::string line;       // its bytes when they did not stand whole in the read-ahead
  std::string decoded;    // its text as UTF-8, from a file of Windows-1252
  std::uint64_t lineNumber = 0;
  bool lineTooLong = false;  // longer than kLongestSectorLine; `text` holds so many bytes
  bool windows1252 = false;  // the file is not UTF-8
  SectorLayout layout = SectorLayout::Table;
  std::uint64_t firstRowLine = 1;  // the first line that may hold a world
  HeaderColumns header;            // the tab and column layouts: what each column holds
  std::string headerText;          // their header line
  std::vector<ColumnSpan> spans;   // the column layout: where each column stands
  RowReader reader;
  std::vector<SectorWorld> heldWorlds;  // worlds with hexes, from the check
  std::uint64_t worldsLeft = 0;
  std::uint64_t worldCount = 0;
  int failure = 0;  // the result of the read that failed
};

// Opens and checks the whole file; "-" is standard input. The problems are
// in the summary's: the file is read when none is a refusal. The result is
// kResultOk, or that of a call a terminating signal stopped, for the caller
// to check.
int openSectorFile(SectorFile& file, std::string_view path, SectorFileSummary& summary);

enum class NextWorld {
  Got,
  End,      // after the last world
  Failed,   // a read failed: file.failure is its result
  Changed,  // the file is no longer what its check found
};
// The worlds in the file's order.
NextWorld nextSectorWorld(SectorFile& file, SectorWorld& value);
// The worlds with hexes, all at once, in the file's order; none are left to
// the file after.
std::vector<SectorWorld> takeHeldWorlds(SectorFile& file);
// The problem for NextWorld::Changed.
ReadProblem changedFileProblem();

// Back to the first world, for one more pass. Result 0 or an errno.
int rewindSectorFile(SectorFile& file);

// Result 0 or an errno.
int closeSectorFile(SectorFile& file);
