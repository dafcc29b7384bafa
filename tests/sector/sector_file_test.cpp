/*
 * Writes small sector files into a temporary folder, reads them back and compares worlds, kept
 * columns, comments and problems as plain text. The common path is the fixture's read(), which
 * stores the bytes and calls readSectorFile(); that opens the file, takes its worlds one by one
 * and closes it, while described() flattens each world to a line. The order matters: opening fills
 * the summary with the layout and the problems, and rows are asked for only when nothing was
 * refused. Tests that need the world's own values, or standard input, take the same steps without
 * read().
 */
#include "sector/sector_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sector/file_text.h"
#include "sector/sector_test_support.h"
#include "sector/text_check.h"
#include "sector/world_table.h"
#include "survey/read_problems.h"
#include "temp_folder.h"

namespace {

// The outcome of one reading as plain strings, so that a failed comparison prints what differs.
// read means that nothing was refused; warnings may still stand in problems. When it is false,
// worlds and kept stay empty, since no row is asked for.
struct Reading {
  bool read = false;
  SectorFileSummary summary;
  std::vector<std::string> worlds;  // each as described below
  std::vector<std::string> kept;    // each world's kept values, '|' between them
  std::vector<std::string> problems;
};

// Every field of the world on one line: hex|name|UWP in eHex|bases|M for a
// non-military base|remarks|zone|PBG|allegiance|stars|seed|nature.
std::string described(const SectorWorld& value) {
  std::string text;
  // An absent hex, PBG or seed leaves its field empty while the bars stay, so each line has twelve
  // fields. That keeps a seed of 0, written "0", apart from no seed at all.
  if (value.hex) {
    const auto number = hexNumber(*value.hex);
    text.append(number.data(), number.size());
  }
  text += '|' + value.name + '|';
  text += uwpView(uwpText(value.uwp, DigitAlphabet::EHex));
  text += '|' + value.bases + '|' + (value.nonMilitaryBase ? "M" : "") + '|' + value.remarks + '|';
  text += value.zone;
  text += '|';
  if (value.pbg) {
    const auto digits = pbgText((*value.pbg)[0], (*value.pbg)[1], (*value.pbg)[2]);
    text.append(digits.data(), digits.size());
  }
  text += '|' + value.allegiance + '|' + value.stars + '|';
  if (value.seed) text += std::to_string(*value.seed);
  // The nature as its number: 0 where the file gives none, then 1 Backwater, 2 Standard, 3 Mature
  // and 4 Cluster, as the expected rows of the older table show.
  text += '|' + std::to_string(value.nature);
  return text;
}

// The file read whole; its problems as the command tells them, a line each.
Reading readSectorFile(const std::string& path) {
  Reading reading;
  SectorFile file;
  // Opening is expected to return 0 even for a file that is refused or does not exist. What went
  // wrong stands in the summary's problems, not in the return value.
  EXPECT_EQ(openSectorFile(file, path, reading.summary), 0);
  // Warnings do not count as a refusal: a file with skipped lines still has its worlds read.
  reading.read = !refused(reading.summary.problems);
  std::istringstream lines(problemLines(file.shownName, reading.summary.problems));
  // getline() takes the line's end away; it is put back because the expected problems are whole
  // lines, each with its newline.
  for (std::string line; std::getline(lines, line);) reading.problems.push_back(line + "\n");
  // One value serves all rows. A field that a row leaves out has to be emptied by the reader, or
  // the previous world's text would show up in the next line of worlds.
  SectorWorld value;
  // Anything but Got ends the loop, the end of the file and a failure alike. A reading cut short
  // therefore shows as a list of worlds that is too short, not as an error of its own.
  while (reading.read && nextSectorWorld(file, value) == NextWorld::Got) {
    reading.worlds.push_back(described(value));
    // Each kept value has its separator in front, so the first character is dropped: a tab, "Bc",
    // a tab and "3" become "Bc|3". The test for empty is needed because substr(1) throws on an
    // empty string.
    std::string kept = value.kept.empty() ? "" : value.kept.substr(1);
    std::replace(kept.begin(), kept.end(), '\t', '|');
    reading.kept.push_back(kept);
  }
  // Closing follows a refusal too, and has to succeed there as well.
  EXPECT_EQ(closeSectorFile(file), 0);
  return reading;
}

constexpr const char* kTableHeader =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n";

class SectorFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each has a folder of its own, and the tests
  // can all use the plain name "f" without meeting each other's files.
  TempFolder folder{"corvander-sector-"};

  std::string put(const std::string& name, const std::string& bytes) {
    const std::string path = (folder.path() / name).string();
    // Binary mode keeps CR LF, NUL and bytes that are not UTF-8 exactly as given. The stream is a
    // temporary, destroyed at the end of the statement, so the bytes are written out before the
    // path is handed on. A second call with the same name replaces the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  // The file read from the folder; problems name it without the folder.
  Reading read(const std::string& name, const std::string& bytes) {
    Reading reading = readSectorFile(put(name, bytes));
    const std::string prefix = folder.path().string() + "/";
    // The folder's path is not known beforehand, so it is cut from the front of each problem;
    // "f:2:15: ..." can then be compared literally. Lines that do not start with it stay whole.
    for (std::string& line : reading.problems) {
      if (line.starts_with(prefix)) line.erase(0, prefix.size());
    }
    return reading;
  }
};

// Our own rows come back as they were written: eHex digits to 33, UTF-8
// names with blanks, the largest seed, with hexes and without, with
// allegiance and stars and without.
TEST_F(SectorFileTest, OurTableReadsBackWhatItWrote) {
  fillOkoro();
  std::vector<SectorWorld> values = {recordValue(18446744073709551615ULL)};
  SectorWorld other;
  other.hex = Hex{32, 40};
  // The doubled blank has to survive in our own table, while the field's tab layout below expects
  // "Ri  Pa Ph " to come back as "Ri Pa Ph".
  other.name = "Ōkoro  Prime ✦";
  // The digits sit around the letters eHex leaves out: 18 is J because there is no I, 22 is N and
  // 23 is P because there is no O, and 33 is Z, the last one. The text is XZJKLNP-0.
  other.uwp = {'X', {33, 18, 19, 20, 22, 23, 0}};
  other.bases = "NS";
  other.nonMilitaryBase = true;
  other.remarks = "Ag Ni";
  other.zone = 'R';
  other.pbg = {{9, 3, 33}};
  other.allegiance = "ImDd";
  other.stars = "F7 V M3 V";
  // Zero is a seed like any other and must not come back as absent; the bare world below is the
  // one without a seed.
  other.seed = 0;
  other.nature = Cluster;
  values.push_back(other);
  SectorWorld bare;  // what a file that knows little leaves
  bare.hex = Hex{1, 1};
  bare.uwp = {'Y', {1, 2, 3, 4, 5, 6, 7}};
  bare.zone = 'A';
  values.push_back(bare);

  for (const bool withHexes : {true, false}) {
    for (const bool allegianceAndStars : {false, true}) {
      std::string table(worldTableHeader(allegianceAndStars));
      std::vector<std::string> expected;
      // Taken by value, so that what is cleared below for one combination is still there for the
      // next.
      for (SectorWorld value : values) {
        // The hex goes from all rows together, since a table with a hex on some rows and none on
        // others is refused.
        if (!withHexes) value.hex.reset();
        // Without their two columns these values cannot come back, so they are cleared before the
        // expected line is made. The comma puts both calls under the one condition.
        if (!allegianceAndStars) value.allegiance.clear(), value.stars.clear();
        std::array<char, 4> number{};
        // Declared outside the call because the row's hex is passed as a view into these four
        // characters, which have no terminating zero.
        if (value.hex) number = hexNumber(*value.hex);
        appendWorldRow(table, value.hex ? std::string_view(number.data(), 4) : std::string_view(),
                       value, allegianceAndStars);
        expected.push_back(described(value));
      }
      const Reading reading = read("table.tsv", table);
      // The message is evaluated just on failure. A reading that was refused has at least one
      // problem, so front() has something to return then.
      ASSERT_TRUE(reading.read) << reading.problems.front();
      EXPECT_EQ(reading.worlds, expected);
      EXPECT_EQ(reading.summary.layout, SectorLayout::Table);
      EXPECT_EQ(reading.summary.worldCount, 3u);
      EXPECT_EQ(reading.summary.hexes, withHexes);
      EXPECT_EQ(reading.summary.allegianceOrStars, allegianceAndStars);
    }
  }
}

// Rows across the edges of the read-ahead, one of them longer than it: its
// texts as long as a text may be.
TEST_F(SectorFileTest, RowsAcrossTheReadAhead) {
  std::string table(worldTableHeader(true));
  std::vector<std::string> expected;
  for (int i = 0; i < 400; ++i) {
    SectorWorld value;
    // Names of 6 to 42 characters shift the row ends, so that they meet the edges of the
    // read-ahead at different places. Where i is a multiple of 37 the name is "World " with a
    // trailing blank, which must come back too.
    value.name = i == 150 ? std::string(kLongestText, 'n') : "World " + std::string(i % 37, 'x');
    if (i == 150) {
      value.bases = std::string(kLongestText, 'B');
      value.remarks = std::string(kLongestText, 'r');
      value.allegiance = std::string(kLongestText, 'a');
      value.stars = std::string(kLongestText, 's');
    }
    // The last digit runs through the whole range of eHex, 0 to 33.
    value.uwp = {'A', {1, 2, 3, 4, 5, 6, static_cast<std::int16_t>(i % 34)}};
    // A seed that differs from row to row makes a row lost, doubled or out of order visible in the
    // comparison.
    value.seed = 1766707200123456789ULL + static_cast<std::uint64_t>(i);
    appendWorldRow(table, {}, value, true);
    expected.push_back(described(value));
  }
  const Reading reading = read("worlds.tsv", table);
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.worlds, expected);
}

// The older table: the profile line's digits (I 18, J 19, L 20) and base
// letters (A both, M the non-military base).
TEST_F(SectorFileTest, OlderTableWithItsOwnCodes) {
  const Reading reading = read("older.tsv",
                               "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n"
                               "0304\tOkoro\tB684977-8\tNM\tHi\t\t513\tStandard\t1234\n"
                               "0305\tBex\tA68497I-J\tAM\t\tR\t100\tMature\t5\n"
                               "0306\tCay\tC6849AL-7\tA\tNi Po\tA\t200\tBackwater\t6\n"
                               "0307\tDun\tE684977-8\tM\t\t\t300\tCluster\t7\n"
                               "0308\tEly\tX000000-0\tS\t\t\t000\tStandard\t8\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.summary.layout, SectorLayout::OlderTable);
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "0304|Okoro|B684977-8|N|M|Hi|G|513|||1234|2",
                                "0305|Bex|A68497J-K|NS|M||R|100|||5|3",
                                "0306|Cay|C6849AL-7|NS||Ni Po|A|200|||6|1",
                                "0307|Dun|E684977-8||M||G|300|||7|4",
                                "0308|Ely|X000000-0|S|||G|000|||8|2",
                            }));
  // The profile line never writes K or O.
  const Reading wrong = read("older.tsv",
                             "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n"
                             "0304\tOkoro\tB68497K-8\tN\tHi\t\t513\tStandard\t1234\n");
  // Columns count from 1 and a tab is one column: "0304", a tab, "Okoro" and a tab take 11, so the
  // UWP starts at 12 and its seventh character, the K, stands at 18.
  EXPECT_EQ(wrong.problems,
            (std::vector<std::string>{"older.tsv:2:18: UWP digit 'K' (the profile line's digits: "
                                      "0-9, A-J, L-N, P-Z; ? where not known)\n"}));
}

// The field's tab-delimited layout: columns in any order among others, a
// BOM, CR LF, blank lines; codes kept as the file has them.
TEST_F(SectorFileTest, FieldTabLayoutInAnyOrder) {
  const Reading reading = read(
      "field.tab",
      "\xEF\xBB\xBFSector\tSS\tName\tHex\tUWP\tRemarks\t{Ix}\t(Ex)\t[Cx]\tNobility\tBases\tZone\t"
      "PBG\tW\tAllegiance\tStars\tRU\r\n"
      "Spin\tC\tRegina\t1910\tA788899-C\tRi  Pa Ph \t{ 4 }\t(D7E+5)\t[9C6D]\tBcCeF\tNS\tA\t703\t"
      "8\tImDd\tF7 V  BD M3 V\t2940\r\n"
      "\r\n"
      "Spin\tC\tŌkoro Prime\t2040\tX000000-0\t\t\t\t\t\tA\t-\t\t\t\t\t\r\n"
      "Spin\tC\t\t0101\tG000000-0\t\t\t\t\t\tZ*\tF\t000\t\t--\t\r\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.summary.layout, SectorLayout::Tab);
  EXPECT_TRUE(reading.summary.hexes);
  EXPECT_TRUE(reading.summary.allegianceOrStars);
  // Unlike the older table, this layout does not turn the base code A into NS. A zone of '-'
  // becomes G, a letter such as F stays, and the allegiance "--" is a value and not an empty one.
  // No Nature column means nature 0.
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "1910|Regina|A788899-C|NS||Ri Pa Ph|A|703|ImDd|F7 V BD M3 V||0",
                                "2040|Ōkoro Prime|X000000-0|A|||G|||||0",
                                "0101||G000000-0|Z*|||F|000|--|||0",
                            }));
  // The columns besides ours, kept in the file's order under its names.
  EXPECT_EQ(reading.summary.keptColumns,
            (std::vector<KeptColumn>{{WorldColumn::Sector, "Sector"},
                                     {WorldColumn::Subsector, "SS"},
                                     {WorldColumn::Importance, "{Ix}"},
                                     {WorldColumn::Economic, "(Ex)"},
                                     {WorldColumn::Cultural, "[Cx]"},
                                     {WorldColumn::Nobility, "Nobility"},
                                     {WorldColumn::Worlds, "W"},
                                     {WorldColumn::ResourceUnits, "RU"}}));
  // Eight kept columns make seven bars in each line, whether the fields are filled or not, so a
  // value can be matched to its column by position. Blanks inside a value such as "{ 4 }" stay.
  EXPECT_EQ(reading.kept, (std::vector<std::string>{"Spin|C|{ 4 }|(D7E+5)|[9C6D]|BcCeF|8|2940",
                                                    "Spin|C||||||", "Spin|C||||||"}));
}

// A value of '?' is not known: kept as the file wrote it, never refused; so
// is the X placeholder of a UWP. '-' is an empty code.
TEST_F(SectorFileTest, WhatAFileDoesNotKnowIsKeptAsItWroteIt) {
  const Reading reading = read("f",
                               "Hex\tName\tUWP\tBases\tZone\tPBG\tAllegiance\tStars\tRemarks\n"
                               "0101\t?\t??????\?-?\t?\t?\t???\t?\t?\t?\n"
                               "0102\tTau\tX758??\?-?\t-\t-\t?34\t-\t\t\n"
                               "0103\tPlace\tXXXXXXX-X\t\t\t?\n"
                               "0104\tMix\tA7X5?9X-?\tM?\t\t1?X\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "0101|?|??????\?-?|?||?|?|???|?|?||0",
                                "0102|Tau|X758??\?-?||||G|?34||||0",
                                "0103|Place|XXXXXXX-X||||G|???||||0",
                                "0104|Mix|A7X5?9X-?|M?|||G|1?X||||0",
                            }));
  // The value holds them as not known, and writes them back as it read them.
  SectorFile file;
  SectorFileSummary summary;
  // Opened without the helper, because the values behind the text are wanted here. put() may reuse
  // the name "f", as the reading above has closed that file.
  ASSERT_EQ(
      openSectorFile(file, put("f", "Hex\tName\tUWP\tPBG\n0102\tT\tX758?X?-?\t?34\n"), summary), 0);
  SectorWorld value;
  ASSERT_EQ(nextSectorWorld(file, value), NextWorld::Got);
  // X758?X?-? starts with X as a starport, then 7, 5 and 8. Among the digits X is the placeholder,
  // although eHex has an X of its own for 31, and '?' is not known.
  EXPECT_EQ(value.uwp.values,
            (std::array<std::int16_t, 7>{7, 5, 8, kDigitNotKnown, kDigitPlaceholder, kDigitNotKnown,
                                         kDigitNotKnown}));
  EXPECT_EQ(*value.pbg, (std::array<std::int16_t, 3>{kDigitNotKnown, 3, 4}));
  std::string row;
  appendWorldRow(row, "0102", value, false);
  // Two separate marks are needed for this: with one for both, the X and the '?' could not each be
  // written back in their place. The empty nature and seed end the row as two empty fields.
  EXPECT_EQ(row, "0102\tT\tX758?X?-?\t\t\t\t\t?34\t\t\n");
  EXPECT_EQ(closeSectorFile(file), 0);
}

// The column layout's short names, read in the tab layout too; the columns
// kept in every layout that has a header.
TEST_F(SectorFileTest, ShortNamesInEveryLayout) {
  // N is the nobility and not the naval base, A the allegiance and not the amber zone: a letter is
  // read by the column it heads. The second row ends after its allegiance.
  const Reading tab = read("f",
                           "Hex\tName\tUWP\tB\tZ\tA\tN\tW\tStellar\n"
                           "0101\tAmber\tA000000-0\tNS\tA\tIm\tBc\t3\tG2 V\n"
                           "0102\tRed\tB000000-0\tS\tR\tZh\n");
  ASSERT_TRUE(tab.read) << tab.problems.front();
  EXPECT_EQ(tab.worlds, (std::vector<std::string>{"0101|Amber|A000000-0|NS|||A||Im|G2 V||0",
                                                  "0102|Red|B000000-0|S|||R||Zh|||0"}));
  EXPECT_EQ(tab.summary.keptColumns,
            (std::vector<KeptColumn>{{WorldColumn::Nobility, "N"}, {WorldColumn::Worlds, "W"}}));
  // The second row has neither N nor W, yet it keeps the bar between them, so that the number of
  // kept values is the same on each row.
  EXPECT_EQ(tab.kept, (std::vector<std::string>{"Bc|3", "|"}));
  const Reading column = read("f",
                              "Hex  UWP       Nobility   B  RU Z Extra\n"
                              "---- --------- ---------- -- -- - -----\n"
                              "0101 A000000-0 Bc         NS -3 A x y\n");
  ASSERT_TRUE(column.read) << column.problems.front();
  EXPECT_EQ(column.worlds, (std::vector<std::string>{"0101||A000000-0|NS|||A|||||0"}));
  // A heading the reader has no column for is kept as Other under its own name, and takes its turn
  // among the kept columns.
  EXPECT_EQ(column.summary.keptColumns,
            (std::vector<KeptColumn>{{WorldColumn::Nobility, "Nobility"},
                                     {WorldColumn::ResourceUnits, "RU"},
                                     {WorldColumn::Other, "Extra"}}));
  EXPECT_EQ(column.kept, (std::vector<std::string>{"Bc|-3|x y"}));
}

// The column layout as our writer makes it: widths counted in characters,
// remarks and blank lines skipped, trailing blanks not part of a field.
TEST_F(SectorFileTest, ColumnLayout) {
  const Reading reading = read(
      "sector.txt",
      "# made by hand\n"
      "Hex  Name         UWP       Remarks B  NonMilitary Z PBG A    Stellar   Nature   Seed\n"
      "---- ------------ --------- ------- -- ----------- - --- ---- --------- -------- ----\n"
      "0304 Okoro        B684977-8 Hi      N  yes           513                Standard 1234\n"
      "\n"
      "# a remark between rows\n"
      "3240 Ōkoro Prime  X0JKLNP-0 Ag Ni   NS             R 93Z ImDd F7 V M3 V Cluster  0   \n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.summary.layout, SectorLayout::Column);
  // The Ō takes two bytes in UTF-8 but one place on the line. Cut by bytes, each field after the
  // name in the second row would start one place too early. The blank zone of the first row gives
  // G.
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "0304|Okoro|B684977-8|N|M|Hi|G|513|||1234|2",
                                "3240|Ōkoro Prime|X0JKLNP-0|NS||Ag Ni|R|93Z|ImDd|F7 V M3 V|0|4",
                            }));
  // Without hexes, as our writer lays out --worlds.
  const Reading worlds = read("worlds.txt",
                              "Hex Name  UWP       a note past the dashes\n"
                              "--- ----- ---------\n"
                              "    Okoro B684977-8\n"
                              "    Bex   A000000-0\n");
  ASSERT_TRUE(worlds.read) << worlds.problems.front();
  // The Hex column is there but blank on each row, which counts as a file without hexes. The text
  // after the last run of dashes in the header names no column and is no error.
  EXPECT_FALSE(worlds.summary.hexes);
  EXPECT_EQ(worlds.worlds,
            (std::vector<std::string>{"|Okoro|B684977-8||||G|||||0", "|Bex|A000000-0||||G|||||0"}));
}

// The legacy layout: widths vary, names hold blanks or are empty, the base
// blank or not, the zone there or not; remarks lines skipped.
TEST_F(SectorFileTest, LegacyLayout) {
  // The hex with the UWP after it is the anchor: what stands before them is the name, even if it
  // is empty or holds blanks, and the rest is told apart by what it looks like, since no column
  // has a fixed place.
  const Reading reading =
      read("spin.sec",
           "# Spinward\n"
           "$ 1910 1911 route\n"
           "@ Subsector C\n"
           "Regina        1910 A788899-C A Ri Pa Ph       A  703 Im F7 V BD M3 V\n"
           "Dinomn 1911  B560565-8  N  Ni             R 603 Im M0 V\r\n"
           "\n"
           "                0102 X000000-0                 000 --\n"
           "Shiny New World  0103 A9C7A89-F S Hi In Cp       910 Zh   G2 V   \n"
           "Pax Rulin.   0104 C000000-0   As     123 C-\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.summary.layout, SectorLayout::Legacy);
  // In "As     123 C-" the As is a remark and not a base, as a base code is a single character. In
  // "S Hi In Cp       910" the S is the base and the missing zone gives G. The base A stays A, as
  // in the field's tab layout.
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "1910|Regina|A788899-C|A||Ri Pa Ph|A|703|Im|F7 V BD M3 V||0",
                                "1911|Dinomn|B560565-8|N||Ni|R|603|Im|M0 V||0",
                                "0102||X000000-0||||G|000|--|||0",
                                "0103|Shiny New World|A9C7A89-F|S||Hi In Cp|G|910|Zh|G2 V||0",
                                "0104|Pax Rulin.|C000000-0|||As|G|123|C-|||0",
                            }));
}

// Legacy files as they come: a title, credits and other free text before
// the worlds, and a header without its line of dashes, skipped with a
// warning each; a name up to the hex, digits in an allegiance, eHex and '?'
// in the PBG, '-' for no base, I for 18, blanks and tabs at a line's end.
TEST_F(SectorFileTest, LegacyFilesAsTheyCome) {
  const Reading reading =
      read("reach.sec",
           "The Spinward Reach\n"
           "Mapped by the Survey, 1105\n"
           "3 4\n"
           "# a remark\n"
           "Name            Hex  UWP       B Remarks    Z PBG Al Stellar\n"
           "Jackie's World1635 A98A515-C - Ni            00A V5 G2 V \t\n"
           "Regina          1910 A788899-C A Ri Pa Ph   A 703 Im F7 V BD M3 V  \n"
           "a note between the worlds\n"
           "Old One         0101 B68497I-9   Lo Ni        ?34 Im\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.summary.layout, SectorLayout::Legacy);
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "1635|Jackie's World|A98A515-C|||Ni|G|00A|V5|G2 V||0",
                                "1910|Regina|A788899-C|A||Ri Pa Ph|A|703|Im|F7 V BD M3 V||0",
                                "0101|Old One|B68497J-9|||Lo Ni|G|?34|Im|||0",
                            }));
  EXPECT_EQ(reading.problems,
            (std::vector<std::string>{
                "reach.sec:1:1: warning: no hex and UWP: not a world line (skipped)\n",
                "reach.sec:2:1: warning: no hex and UWP: not a world line (skipped)\n",
                "reach.sec:3:1: warning: no hex and UWP: not a world line (skipped)\n",
                "reach.sec:5:1: warning: a header without its line of dashes (skipped)\n",
                "reach.sec:8:1: warning: no hex and UWP: not a world line (skipped)\n",
            }));
  // A column header over dashes that names no column is a title too.
  const Reading titled = read("f",
                              "My Sector\n"
                              "---------\n"
                              "Regina 1910 A788899-C A Ri Pa Ph A 703 Im F7 V\n");
  ASSERT_TRUE(titled.read) << titled.problems.front();
  EXPECT_EQ(titled.worlds.size(), 1u);
  // The title and its dashes get a warning each; the layout then comes out as legacy, with the one
  // world.
  EXPECT_EQ(titled.problems.size(), 2u);
}

// Files put together from several have the header again where each began:
// it is skipped with a warning, its dashes quietly.
TEST_F(SectorFileTest, TheHeaderAgainIsSkipped) {
  const Reading tab = read("f",
                           "Hex\tName\tUWP\n0101\tA\tA000000-0\n"
                           "Hex\tName\tUWP\n0102\tB\tA000000-0\n");
  ASSERT_TRUE(tab.read) << tab.problems.front();
  EXPECT_EQ(tab.worlds.size(), 2u);
  // The second header is the file's third line, and the world after it is read under the columns
  // of the first.
  EXPECT_EQ(tab.problems, std::vector<std::string>{"f:3:1: warning: the header again (skipped)\n"});
  const Reading column = read("f",
                              "Hex  UWP\n---- ---------\n0101 A000000-0\n\n"
                              "Hex  UWP\n---- ---------\n0102 A000000-0\n");
  ASSERT_TRUE(column.read) << column.problems.front();
  EXPECT_EQ(column.worlds.size(), 2u);
  EXPECT_EQ(column.problems,
            std::vector<std::string>{"f:5:1: warning: the header again (skipped)\n"});
}

// A file that is not UTF-8 is read as Windows-1252, with one warning at its
// first byte that is none; the five bytes Windows-1252 leaves undefined are
// C1 controls, refused.
TEST_F(SectorFileTest, AFileThatIsNotUtf8IsReadAsWindows1252) {
  const Reading reading = read("f",
                               "Hex\tName\tUWP\n"
                               "0101\tAlpha\tA000000-0\n"
                               "0102\tCaf\xE9 \x80\x93\tA000000-0\n"
                               "0103\tNa\xEFve\tA000000-0\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  // Windows-1252 puts signs where Latin-1 has controls: 0x80 is the euro sign and 0x93 an opening
  // quotation mark, each three bytes in UTF-8. 0xE9 and 0xEF become two bytes each.
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{
                                "0101|Alpha|A000000-0||||G|||||0",
                                "0102|Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C|A000000-0||||G|||||0",
                                "0103|Na\xC3\xAFve|A000000-0||||G|||||0",
                            }));
  EXPECT_EQ(reading.problems,
            std::vector<std::string>{
                "f:3:9: warning: byte 0xE9 not UTF-8 (the file read as Windows-1252)\n"});
  // Both problems name the same place: the byte first decides the encoding, which is a warning,
  // and then turns into the control U+008D, which is refused.
  EXPECT_EQ(read("f", "Hex\tName\tUWP\n0101\tX\x8D\tA000000-0\n").problems,
            (std::vector<std::string>{
                "f:2:7: warning: byte 0x8D not UTF-8 (the file read as Windows-1252)\n",
                "f:2:7: a control character, U+008D (text without control characters; tabs only "
                "between fields)\n"}));
}

// What a terminal, an editor or a browser would act on is refused where it
// stands, shown by its code and never as itself.
TEST_F(SectorFileTest, CharactersNoOutputMayCarryAreRefused) {
  // The cases take both ends of the bidirectional range checked here, from U+202A and U+202E to
  // U+2069. A single-byte control is told as a byte such as 0x1B, the others as U+0085 and the
  // like.
  const struct {
    std::string character;
    std::string problem;
  } cases[] = {
      {"\x1B",
       "a control character, 0x1B (text without control characters; tabs only between "
       "fields)"},
      {"\x7F",
       "a control character, 0x7F (text without control characters; tabs only between "
       "fields)"},
      {"\xC2\x85",
       "a control character, U+0085 (text without control characters; tabs only "
       "between fields)"},
      {"\xC2\x9B",
       "a control character, U+009B (text without control characters; tabs only "
       "between fields)"},
      {"\xE2\x80\xAE",
       "a bidirectional control, U+202E (text without bidirectional overrides or "
       "isolates)"},
      {"\xE2\x80\xAA",
       "a bidirectional control, U+202A (text without bidirectional overrides or "
       "isolates)"},
      {"\xE2\x81\xA9",
       "a bidirectional control, U+2069 (text without bidirectional overrides or "
       "isolates)"},
      {"\xEF\xBF\xBE", "a noncharacter, U+FFFE (text without noncharacters)"},
      {"\xEF\xBF\xBF", "a noncharacter, U+FFFF (text without noncharacters)"},
  };
  for (const auto& c : cases) {
    const Reading reading =
        read("f", "Hex\tName\tUWP\n0101\t\xC5\x8Ckoro" + c.character + "\tA000000-0\n");
    // Place 11 shows that columns count characters: "0101", a tab and the five letters of "Ōkoro"
    // are 10, though they take 11 bytes.
    EXPECT_EQ(reading.problems, std::vector<std::string>{"f:2:11: " + c.problem + "\n"});
  }
  // The metadata's reader checks its texts the same way, where no tab
  // stands between fields; a surrogate written in UTF-8 is no UTF-8.
  TextFault fault;
  EXPECT_FALSE(checkText("Name\tOther", false, fault));
  EXPECT_EQ(fault.what + " (" + fault.expected + ")",
            "a control character, 0x09 (text without control characters)");
  // ED A0 80 is what the UTF-8 scheme would make of U+D800. The offset counts from 0, unlike the
  // columns in the problems, so the two letters before it give 2.
  EXPECT_FALSE(checkText("ab\xED\xA0\x80", false, fault));
  EXPECT_EQ(fault.at, 2u);
  EXPECT_EQ(fault.what, "a surrogate, U+D800");
  EXPECT_TRUE(fault.notUtf8);
  // Neighbours of the refused ranges must pass: U+00A0 follows the last C1 control, U+2029 comes
  // just before U+202A, U+206A just after U+2069, and U+FFFD just before U+FFFE. The last one is a
  // character of four bytes.
  EXPECT_TRUE(
      checkText("\xC2\xA0\xE2\x80\xA9\xE2\x81\xAA\xEF\xBF\xBD\xF0\x9F\x9A\x80", false, fault));
}

// Comment lines before the first world, for the names they may give: in
// any layout, before and after a tab header, their text after '#' and its
// blanks; at most kMostCommentLines of them, and none after a world.
TEST_F(SectorFileTest, CommentLinesBeforeTheFirstWorld) {
  const Reading reading = read("f",
                               "# Sector: Spinward Marches\n"
                               "\n"
                               "#Subsector A:  Cronor \n"
                               "Hex\tName\tUWP\n"
                               "\n"
                               "#   Seed: 7\n"
                               "0101\tA\tA000000-0\n"
                               "# later\n"
                               "0102\tB\tA000000-0\n");
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.worlds.size(), 2u);
  EXPECT_EQ(reading.summary.comments,
            (std::vector<CommentLine>{
                {1, "Sector: Spinward Marches"}, {3, "Subsector A:  Cronor"}, {6, "Seed: 7"}}));
  const Reading legacy = read("f", "# Sector: Reach\nRegina 1910 A788899-C A Ri A 703 Im F7 V\n");
  EXPECT_EQ(legacy.summary.comments, (std::vector<CommentLine>{{1, "Sector: Reach"}}));
  std::string many;
  for (int i = 1; i <= 70; ++i) many += "# " + std::to_string(i) + "\n";
  const Reading first = read("f", many + "Hex\tName\tUWP\n0101\tA\tA000000-0\n");
  // An assertion that stops the test, because back() on an empty list would be undefined.
  ASSERT_EQ(first.summary.comments.size(), kMostCommentLines);
  EXPECT_EQ(first.summary.comments.back(), (CommentLine{64, "64"}));
}

// Warnings come as refusals do: at most 20, then the count of the rest, and
// the file is read all the same.
TEST_F(SectorFileTest, TwentyWarningsThenTheCountOfTheRest) {
  std::string file;
  // Twenty-three title lines give 20 warnings and the line "3 more warnings", 21 entries in all.
  // The world after them is still reached, so the limit cuts the telling and not the reading.
  for (int line = 0; line < 23; ++line) file += "A line of the title\n";
  const Reading reading = read("f", file + "Regina 1910 A788899-C A Ri A 703 Im F7 V\n");
  ASSERT_TRUE(reading.read);
  ASSERT_EQ(reading.problems.size(), 21u);
  EXPECT_EQ(reading.problems[19], "f:20:1: warning: no hex and UWP: not a world line (skipped)\n");
  EXPECT_EQ(reading.problems[20], "f: 3 more warnings\n");
}

// Each line that cannot be read, with its place and what was expected.
TEST_F(SectorFileTest, MalformedLinesAreToldWithTheirPlace) {
  const std::string table = kTableHeader;
  // Starts with the tab after the hex, so "0304" + okoro is a full row and okoro alone is a row
  // without a hex. One case cuts off its newline to add a field too many.
  const std::string okoro = "\tOkoro\tB684977-8\tN\t\tHi\t\t513\tStandard\t1\n";
  // A good line that goes first, so that the layout is settled as legacy and the line after it is
  // judged as a world line instead of a title.
  const std::string legacy = "Regina 1910 A788899-C A Ri Pa Ph A 703 Im F7 V\n";
  // Each case has one fault and expects one problem. Tabs count one place, so after "0304" and
  // "Okoro" the UWP starts at 12. A missing field is told just past the row's end: "0304\tOkoro"
  // has 10 characters, hence 2:11. The overlong line is told at 65537, the first place beyond its
  // limit.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {table + "0304\tOkoro\tB68I977-8\tN\t\tHi\t\t513\tStandard\t1\n",
       "f:2:15: UWP digit 'I' (eHex: 0-9, A-H, J-N, P-Z; ? where not known)"},
      {table + "0304\tOkoro\tQ684977-8\tN\t\tHi\t\t513\tStandard\t1\n",
       "f:2:12: starport 'Q' (A, B, C, D, E or X, or a spaceport F, G, H or Y; ? where not "
       "known)"},
      {table + "0304\tOkoro\tB684977\tN\t\tHi\t\t513\tStandard\t1\n",
       "f:2:12: UWP 'B684977' (a starport, six digits, '-' and the tech digit, such as "
       "A788899-C)"},
      {table + "3341" + okoro,
       "f:2:1: hex '3341' (four digits from 0101 to 3240: the column 01 to 32, the row 01 to 40)"},
      {table + "0304" + okoro + "0305" + okoro + "0304" + okoro,
       "f:4:1: hex 0304 again, first on line 2 (each hex once)"},
      {table + "0304" + okoro + "\n" + okoro,
       "f:4:1: no hex, where line 2 has one (a hex on "
       "every row or on none)"},
      {table + okoro + "0304" + okoro,
       "f:3:1: a hex, where line 2 has none (a hex on every row "
       "or on none)"},
      {"Hex\tName\tBases\n0304\tOkoro\tN\n",
       "f:1:1: no UWP column (a header naming the Hex and UWP columns)"},
      {"Name\tUWP\tZone\tUWP\n", "f:1:15: a second 'UWP' column (each column once)"},
      {"Hex\tUWP\tRemark\tremark\n", "f:1:16: a second 'remark' column (each column once)"},
      {"Hex\tUWP" +
           [] {
             // Makes the columns X1 to X21, one more than the 20 allowed. "Hex\tUWP" takes 7
             // places, X1 to X9 with their tabs 27 and X10 to X20 44, which is 78; after one more
             // tab X21 stands at 80.
             std::string others;
             for (int i = 1; i <= 21; ++i) others += "\tX" + std::to_string(i);
             return others;
           }() +
           "\n",
       "f:1:80: more than 20 columns besides ours (at most 20 other columns)"},
      {"Hex\tUWP\t" + std::string(1025, 'c') + "\n",
       "f:1:9: a column's name of 1025 bytes (at most 1024 bytes)"},
      {table + "0304\t" + std::string(1025, 'n') + "\tB684977-8\t\t\t\t\t\t\t\n",
       "f:2:6: a name of 1025 bytes (at most 1024 bytes)"},
      {legacy + "Regina 1911 A788899-C A Ri Pa Ph A 703 Im F7 V " + std::string(1020, 'M') + "\n",
       "f:2:43: stars of 1025 bytes (at most 1024 bytes)"},
      {table + "0304\tOk\x01ro\tB684977-8\t\t\t\t\t\t\t\n",
       "f:2:8: a control character, 0x01 (text without control characters; tabs only between "
       "fields)"},
      {table + "0304\t" + std::string(70000, 'x') + "\n",
       "f:2:65537: a line longer than 65536 bytes (at most 64 KiB a line)"},
      {table + "0304\tOkoro\tB684977-8\tN\t\tHi\t\t5X\tStandard\t1\n",
       "f:2:29: PBG '5X' (three eHex digits: population multiplier, planetoid belts, gas giants; "
       "? where not known)"},
      {table + "0304\tOkoro\tB684977-8\tN\t\tHi\tAmber\t513\tStandard\t1\n",
       "f:2:28: zone 'Amber' (one letter, A amber or R red; empty or - for green; ? where not "
       "known)"},
      {table + "0304\tOkoro\tB684977-8\tN\t\tHi\t\t513\tStandard\t18446744073709551616\n",
       "f:2:42: seed '18446744073709551616' (a whole number from 0 to 18446744073709551615, digits "
       "only)"},
      {table + "0304\tOkoro\tB684977-8\tN\t\tHi\t\t513\tDense\t1\n",
       "f:2:33: nature 'Dense' (Backwater, Standard, Mature or Cluster)"},
      {table + "0304\tOkoro\tB684977-8\tN\tno\tHi\t\t513\tStandard\t1\n",
       "f:2:24: NonMilitary 'no' (yes, or empty for none)"},
      {table + "0304" + okoro.substr(0, okoro.size() - 1) + "\textra\n",
       "f:2:44: a field past the header's last column (one field for each of its 10 columns)"},
      {table + "0304\tOkoro\n", "f:2:11: no UWP (a UWP such as A788899-C)"},
      {legacy + "Broken 1911 A788899-C A Ri Im\n",
       "f:2:22: no PBG and allegiance after the remarks (three digits such as 703, then an "
       "allegiance such as Im)"},
      {legacy + "Broken 1911 A788899-C % Ri 703 Im\n",
       "f:2:23: base code '%' (a letter, a digit, * or -)"},
      {legacy + "Broken 1911 A788899-C A Ri 703 Im\tF7 V\n",
       "f:2:34: a tab (blanks between the fields)"},
      {"Broken 0000 A788899-C A Ri 703 Im\n" + legacy,
       "f:1:8: hex '0000' (four digits from 0101 to 3240: the column 01 to 32, the row 01 to 40)"},
      {"Hex  UWP       Name\n---- --------- ----\n0304 B684977-8xOkoro\n",
       "f:3:15: text outside the columns (each field under its run of dashes)"},
      {"Hex  Name\n---- ----\n", "f:1:1: no UWP column (a header naming the Hex and UWP columns)"},
  };
  for (const auto& c : cases) {
    const Reading reading = read("f", c.bytes);
    EXPECT_FALSE(reading.read);
    // Comparing the whole list also catches a second problem that follows from the first, such as
    // one more for each field after a bad one.
    EXPECT_EQ(reading.problems, std::vector<std::string>{c.problem + "\n"}) << c.bytes;
  }
}

// Seeds of every length up to the largest, and what is not one.
TEST_F(SectorFileTest, SeedsAsWritten) {
  // The largest seed is 2^64 - 1, so the limit lies within the numbers of 20 digits: the one
  // ending in 615 passes and the one ending in 616 does not. Length alone cannot decide it, and a
  // sum that wraps round must not pass either.
  const struct {
    const char* seed;
    bool read;
  } cases[] = {
      {"0", true},
      {"7", true},
      {"12345678", true},
      {"123456789", true},
      {"1234567890123456", true},
      {"1766707200123456789", true},
      {"9999999999999999999", true},
      {"10000000000000000000", true},
      {"18446744073709551615", true},
      {"18446744073709551616", false},
      {"99999999999999999999", false},
      {"184467440737095516150", false},
      {"1234567a", false},
      {"12345678901234567x9", false},
      {"+1", false},
      {"-1", false},
      {"1 2", false},
  };
  for (const auto& c : cases) {
    // After the UWP seven tabs pass over bases, the military mark, remarks, zone, PBG and nature,
    // which puts the text in the tenth field, the seed.
    const Reading reading =
        read("f", std::string(kTableHeader) + "\tOkoro\tB684977-8\t\t\t\t\t\t\t" + c.seed + "\n");
    ASSERT_EQ(reading.read, c.read) << c.seed;
    if (c.read) {
      // The accepted seed has to come back digit for digit, which shows that none was lost or
      // rounded on the way.
      EXPECT_EQ(reading.worlds,
                std::vector<std::string>{std::string("|Okoro|B684977-8||||G||||") + c.seed + "|0"});
    }
  }
}

TEST_F(SectorFileTest, TwentyProblemsThenTheCountOfTheRest) {
  std::string table = kTableHeader;
  for (int row = 0; row < 25; ++row) table += "\tOkoro\tQ684977-8\tN\t\tHi\t\t513\tStandard\t1\n";
  const Reading reading = read("f", table);
  ASSERT_EQ(reading.problems.size(), 21u);
  EXPECT_EQ(reading.problems[19],
            "f:21:8: starport 'Q' (A, B, C, D, E or X, or a spaceport F, G, H or Y; ? where not "
            "known)\n");
  EXPECT_EQ(reading.problems[20], "f: 5 more problems\n");
}

TEST_F(SectorFileTest, FilesThatAreNoSectorFiles) {
  // The first case needs its length given, as a string made from the literal alone would end at
  // the first NUL. Its literal is split after \x7F because the E of ELF would be read as one more
  // hex digit. It holds a proper header as well, yet counts as binary.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0\0\0",
                   12) +
           "\tHex\tUWP\n",
       "f: not a sector file: binary data (text in UTF-8)"},
      {"", "f: not a sector file: it is empty (a header and rows, or lines of worlds)"},
      {"\n  \r\n\n", "f: not a sector file: it is empty (a header and rows, or lines of worlds)"},
      {"Dear diary,\ntoday no worlds.\n",
       "f: not a sector file: no layout recognised (a tab-separated header naming Hex and UWP, a "
       "header over a line of dashes, or legacy lines of worlds)"},
      {"x\ty\n1\t2\n",
       "f: not a sector file: no layout recognised (a tab-separated header naming Hex and UWP, a "
       "header over a line of dashes, or legacy lines of worlds)"},
  };
  for (const auto& c : cases) {
    // These problems concern the file as a whole and so carry its name without a line or column.
    EXPECT_EQ(read("f", c.bytes).problems, std::vector<std::string>{c.problem + "\n"}) << c.bytes;
  }
  const std::string missing = (folder.path() / "missing.tsv").string();
  // Read without the fixture's read(), which would create the file first; the problem therefore
  // shows the full path.
  EXPECT_EQ(readSectorFile(missing).problems,
            std::vector<std::string>{missing + ": cannot open: No such file or directory\n"});
  // On POSIX systems a folder can be opened for reading and fails at the first read; here it is
  // expected to be told as one that cannot be opened.
  EXPECT_EQ(readSectorFile(folder.path().string()).problems,
            std::vector<std::string>{folder.path().string() + ": cannot open: Is a directory\n"});
}

// Standard input from a pipe is copied first, to be read twice.
TEST_F(SectorFileTest, StandardInputReadTwice) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string table = std::string(kTableHeader) +
                            "0304\tOkoro\tB684977-8\tN\tyes\tHi\t\t513\tStandard\t1234\n" +
                            "0305\tBex\tA000000-0\t\t\t\tR\t\t\t\n";
  // Nobody reads the pipe yet, so the text has to fit into its buffer, or this write would block
  // for good.
  ASSERT_EQ(write(ends[1], table.data(), table.size()), static_cast<ssize_t>(table.size()));
  // Without closing the writing end the reader would wait for more and not see the end of the
  // input.
  close(ends[1]);
  // A copy of the real standard input is kept, as the next call replaces it for the whole process
  // and not just for this test.
  const int saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  const Reading reading = readSectorFile("-");
  // Put back before the first assertion on the reading, since a failed one leaves the test at once
  // and would leave later tests with the drained pipe.
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(reading.read) << reading.problems.front();
  EXPECT_EQ(reading.worlds, (std::vector<std::string>{"0304|Okoro|B684977-8|N|M|Hi|G|513|||1234|2",
                                                      "0305|Bex|A000000-0||||R|||||0"}));
  // Problems name it so.
  ASSERT_EQ(pipe(ends), 0);
  // A single line with one known heading but no UWP and no tab fits none of the layouts, so the
  // whole input is refused.
  ASSERT_EQ(write(ends[1], "Hex\n", 4), 4);
  close(ends[1]);
  const int kept = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  // From here to the end of the test this name hides the function refused(), which
  // readSectorFile() still uses in its own scope.
  const Reading refused = readSectorFile("-");
  dup2(kept, STDIN_FILENO);
  close(kept);
  EXPECT_EQ(refused.problems,
            std::vector<std::string>{"(standard input): not a sector file: no layout recognised (a "
                                     "tab-separated header naming Hex and UWP, a header over a "
                                     "line of dashes, or legacy lines of worlds)\n"});
}

}  // namespace
