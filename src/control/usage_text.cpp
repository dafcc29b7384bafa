/*
 * Builds the help text once and hands out a view of it. Nearly all of it is fixed text; only the
 * description of --record is put together at run time, from the column names that the table itself
 * uses, so that the help and the table agree. That description is wrapped to the layout of the
 * fixed text and then put in place of a mark.
 */
#include "control/usage_text.h"

#include <algorithm>
#include <span>
#include <string>

#include "sector/world_columns.h"

namespace {

// The ranges, defaults and exit statuses here are typed by hand, so a change to one of them in the
// code that applies it has to be repeated here. The %s in the text of --map is meant to be read as
// it stands: this is plain text, not a format string.
constexpr std::string_view kUsage =
    "Usage: corvander [OPTION]...\n"
    "\n"
    "An interactive world generator for a science-fiction role-playing game.\n"
    "Each pass creates one world: it asks where the report goes, the nature of\n"
    "the region and the starport, rolls the world's characteristics, shows them\n"
    "on three report pages ending in the UNIVERSAL WORLD PROFILE line, and\n"
    "writes the same report to the world file.\n"
    "\n"
    "Options:\n"
    "  -s, --seed=N       the first world draws from seed N (0 to\n"
    "                     18446744073709551615) in place of the clock, each\n"
    "                     next one from a mix of the seed before it\n"
    "      --record=FILE  @RECORD@\n"
    "      --explain=FILE append the dice behind each world to FILE, a line a\n"
    "                     rule: its faces, modifiers, limits and result\n"
    "  -h, --help         print this help and exit\n"
    "  -V, --version      print the version and exit\n"
    "\n"
    "Worlds in bulk, on standard output (corvande.dat is not read and no world\n"
    "file is written):\n"
    "      --worlds=N       N worlds, from 1 to 1000000000, without hexes\n"
    "      --subsector[=X]  subsector X of the sector (A to P, A when left out):\n"
    "                       A is 0101 to 0810, C 1701 to 2410, P 2531 to 3240\n"
    "      --sector         the 1280 hexes 0101 to 3240\n"
    "      --density=D      the chance of a world in a hex: rift (1 in 6),\n"
    "                       sparse (2 in 6), standard (3 in 6, the default),\n"
    "                       dense (4 in 6) or a percentage from 0 to 100\n"
    "      --nature=NATURE  backwater, standard (the default), mature, cluster,\n"
    "                       or 1 to 4\n"
    "      --starport=PORT  A, B, C, D, E, X, or roll (the default)\n"
    "      --format=FORMAT  text (profile lines, the default), tab (the table\n"
    "                       of --record), json (one object a line), column\n"
    "                       (the field's column layout) or report (each\n"
    "                       world's report pages, a form feed apart)\n"
    "      --explain        the dice behind each world: after its line or\n"
    "                       pages, on standard error beside a table, or as\n"
    "                       rolls in its JSON object\n"
    "      --map=FILE       a map of the hexes: SVG, or PDF or PNG pages, by\n"
    "                       FILE's extension (.svg, .pdf or .png), or the\n"
    "                       atlas (.html): the map in one page that works from\n"
    "                       disk, each world's card, search and filters; a %s\n"
    "                       in a PNG's name: a PNG for each page (sector, A-P)\n"
    "      --paper=PAPER    a4 (the default) or letter, for a PDF or PNG map\n"
    "      --dpi=N          dots per inch of a PNG map, 30 to 1200 (300)\n"
    "      --metadata=FILE  the sector's names and routes, as the XML that the\n"
    "                       field's map tools read; with --from, an existing\n"
    "                       FILE is kept and only what it lacks put in\n"
    "      --name=NAME      the sector's name, in place of the one made or read\n"
    "      --from=FILE      read the worlds of a sector file (- for standard\n"
    "                       input) in place of making them: the table of tab,\n"
    "                       the field's tab, column or legacy layout\n"
    "      --reroll=HEXES   with --from: new worlds in these hexes (0101,2532)\n"
    "  Without --seed the run's seed comes from the clock; every world's own\n"
    "  seed is in the tab and json output.\n"
    "\n"
    "Examples:\n"
    "  corvander --seed 1234               the same worlds for the same answers\n"
    "  corvander --record campaign.tsv     keep every world made in a table\n"
    "  corvander --worlds 20 --nature mature --format json\n"
    "  corvander --worlds 10 --starport A --format tab\n"
    "  corvander --sector --density sparse --format tab > sector.tsv\n"
    "  corvander --subsector C --seed 7 --map subsector.pdf\n"
    "  corvander --from sector.tsv --reroll 0304 --format tab > edited.tsv\n"
    "\n"
    "Files:\n"
    "  The path of the world file is the first line of corvande.dat in the\n"
    "  current folder; corvander never creates that file and stops when it is\n"
    "  missing. Each world goes to the file named there, created anew; an empty\n"
    "  path sends it to standard output.\n"
    "\n"
    "Line mode:\n"
    "  When standard input is not a terminal, each line of standard input is\n"
    "  one typed line and the dialogue goes to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0 when the user declines another world or a batch is complete, 200\n"
    "  after a refused argument, 201 after a sector file that cannot be read.\n"
    "  A failed console or file operation writes the line\n"
    "  \"Runtime error NNN at UUUU:LLLL.\" to standard output (standard error in\n"
    "  a batch) and ends with exit status NNN.\n"
    "\n"
    "See corvander(1) for the whole dialogue.\n";

// Has to be spelled as in kUsage. It stands there at column 21, just after the option, so the
// first wrapped line needs no indent of its own.
constexpr std::string_view kRecordMark = "@RECORD@";
// The greatest length of a wrapped line, indent included: 76 less 21 leaves 55 characters for
// words.
constexpr std::size_t kWidth = 76;
constexpr std::size_t kOptionIndent = 21;

// The words of --record, with the columns of its table as the table names
// them, wrapped under the option's text.
std::string recordWords() {
  // Only the first kTableColumnsWithoutAllegiance names are listed. The separator ends in a space
  // because the loop below breaks lines only at spaces; the comma stays with the name before it.
  const std::string words =
      "append a row for each world to FILE, its header first when FILE is new: a "
      "tab-separated table of " +
      joinedNames(std::span(kTableColumns).first(kTableColumnsWithoutAllegiance), ", ");
  std::string wrapped;
  // Counts from the indent, although nothing is written for it here: the option's own text already
  // fills those columns. A length equal to kOptionIndent means that the line has no word yet.
  std::size_t lineLength = kOptionIndent;
  for (std::size_t at = 0; at < words.size();) {
    // After the last space find gives npos, which min turns into the end of the text. Without it
    // `end + 1` would wrap round to 0 and the loop would start over without end.
    const std::size_t end = std::min(words.find(' ', at), words.size());
    const std::size_t length = end - at;
    // The 1 is the space before the word. The first line reaches 74 with "header first"; "when"
    // would make it 74 + 1 + 4 = 79, over 76, so it opens the next line. A word too long for any
    // line is still written whole, because a line with no word yet is never broken.
    if (lineLength > kOptionIndent && lineLength + 1 + length > kWidth) {
      wrapped += '\n';
      wrapped.append(kOptionIndent, ' ');
      lineLength = kOptionIndent;
    } else if (lineLength > kOptionIndent) {
      // No space goes before the first word of a line, which would push it out of the column.
      wrapped += ' ';
      ++lineLength;
    }
    wrapped.append(words, at, length);
    lineLength += length;
    // Steps over the space. After the last word this is one past the size, which ends the loop.
    at = end + 1;
  }
  return wrapped;
}

}  // namespace

std::string_view usageText() {
  // Static, so that the returned view stays valid after the call; the text is built on the first
  // call and later calls reuse it.
  static const std::string text = [] {
    std::string usage(kUsage);
    // The mark has to be found: with npos as the position, replace throws std::out_of_range. Only
    // the first mark is replaced.
    usage.replace(usage.find(kRecordMark), kRecordMark.size(), recordWords());
    return usage;
  }();
  return text;
}
