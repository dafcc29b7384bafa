// Sectors read back with --from, end to end: each layout of the field read
// into every output, round trips that give the same bytes, hexes rerolled
// with every other row kept, and files that cannot be read refused before
// anything is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kUnreadableStatus = 201;

// The batch's standard output, or a failure with what went wrong.
std::string outputOf(const WorkDir& dir, const std::vector<std::string>& arguments) {
  const LineModeResult run = runLineMode(dir.path(), "", arguments);
  EXPECT_TRUE(exitedWith(run.status, 0))
      << argumentText(arguments) << ": " << describeStatus(run.status) << "\n"
      << run.standardError;
  EXPECT_EQ(run.standardError, "") << argumentText(arguments);
  return run.standardOutput;
}

// The field's tab-delimited layout: columns in another order, others among
// them, CR LF and a BOM, a name of any characters.
constexpr std::string_view kFieldTab =
    "\xef\xbb\xbfSector\tSS\tHex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tAllegiance\tStars\t{Ix}\t"
    "(Ex)\t[Cx]\tNobility\tW\tRU\r\n"
    "Spin\tA\t0102\tCh\xc3\xa2teau \"Vert\"\tB564776-8\tM\tAg  Ni\tA\t503\tNaHu\tG2 "
    "V\t\t\t\t\t\t\r\n"
    "Spin\tA\t0101\tZeta Prime\tA788899-C\tNS\tRi Pa Ph An Cp\t-\t123\tImDd\tF7 V BD M3 V\t{ 2 }\t"
    "(C6A+3)\t[9C6D]\tBcCeF\t8\t1234\r\n";

// The field's column layout, its columns in the usual order.
constexpr std::string_view kFieldColumns =
    "# A subsector of the field's\n"
    "Hex  Name       UWP       Remarks  {Ix}  (Ex)    [Cx]   N   B  Z PBG W A    Stellar\n"
    "---- ---------- --------- -------- ----- ------- ------ --- -- - --- - ---- ---------\n"
    "0101 Zeta Prime A788899-C Ri Pa Ph { 2 } (C6A+3) [9C6D] BcF NS   123 8 ImDd F7 V\n"
    "0102 Tau        B564776-8 Ag Ni                             S  R 503 9 NaHu G2 V M3 V\n";

// The legacy layout, blanks as the old files have them.
constexpr std::string_view kLegacy =
    "# Subsector A\n"
    "$ 0101 0202 route\n"
    "@A Alpha\n"
    "\n"
    "Zeta Prime   0101 A788899-C  N  Ri Pa Ph    A 123 Im F7 V\n"
    "Tau          0202 B564776-8     Ag Ni         503 Na G2 V\n"
    "0303         0303 X000000-0     Ba Lo         000 --\n";

// The table as this program wrote it before it took the field's codes.
constexpr std::string_view kOlderTable =
    "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n"
    "0304\tOkoro\tB6849IJ-L\tAM\tHi\t\t513\tStandard\t1234\n";

const char* const kHeader = "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed";

// Each layout read into the table: what the file says is kept, the field's
// other columns after ours under the file's names, nothing is invented, and
// the worlds come in hex order; the sector is named by the file's name, and
// its subsectors by nothing.
TEST(FromFile, EachLayoutOfTheFieldReadsIntoTheTable) {
  const struct {
    const char* name;
    std::string_view content;
    std::vector<std::string> table;
  } cases[] = {
      {"field.tsv",
       kFieldTab,
       {"# Sector: field",
        std::string(kHeader) + "\tAllegiance\tStars\tSector\tSS\t{Ix}\t(Ex)\t[Cx]\tNobility\tW\tRU",
        "0101\tZeta Prime\tA788899-C\tNS\t\tRi Pa Ph An Cp\t\t123\t\t\tImDd\tF7 V BD M3 "
        "V\tSpin\tA\t{ 2 }\t(C6A+3)\t[9C6D]\tBcCeF\t8\t1234",
        "0102\tCh\xc3\xa2teau \"Vert\"\tB564776-8\tM\t\tAg Ni\tA\t503\t\t\tNaHu\tG2 "
        "V\tSpin\tA\t\t\t\t\t\t"}},
      {"field.txt",
       kFieldColumns,
       {"# Sector: field", std::string(kHeader) + "\tAllegiance\tStars\t{Ix}\t(Ex)\t[Cx]\tN\tW",
        "0101\tZeta Prime\tA788899-C\tNS\t\tRi Pa Ph\t\t123\t\t\tImDd\tF7 V\t{ 2 "
        "}\t(C6A+3)\t[9C6D]\tBcF\t8",
        "0102\tTau\tB564776-8\tS\t\tAg Ni\tR\t503\t\t\tNaHu\tG2 V M3 V\t\t\t\t\t9"}},
      {"legacy.sec",
       kLegacy,
       {"# Sector: legacy", std::string(kHeader) + "\tAllegiance\tStars",
        "0101\tZeta Prime\tA788899-C\tN\t\tRi Pa Ph\tA\t123\t\t\tIm\tF7 V",
        "0202\tTau\tB564776-8\t\t\tAg Ni\t\t503\t\t\tNa\tG2 V",
        "0303\t0303\tX000000-0\t\t\tBa Lo\t\t000\t\t\t--\t"}},
      {"older.tsv",
       kOlderTable,
       {"# Sector: older", kHeader, "0304\tOkoro\tB6849JK-L\tNS\tyes\tHi\t\t513\tStandard\t1234"}},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write(c.name, c.content);
    EXPECT_EQ(linesOf(outputOf(dir, {"--from", c.name, "--format", "tab"})), c.table) << c.name;
  }
}

// A name keeps every character it has, in every output and on the map.
TEST(FromFile, NamesKeepEveryCharacterInEveryOutput) {
  WorkDir dir;
  dir.write("field.tsv", kFieldTab);
  const std::string name = "Ch\xc3\xa2teau \"Vert\"";
  const std::string text = outputOf(dir, {"--from", "field.tsv"});
  EXPECT_NE(text.find(name + "    0102 B564776-8"), std::string::npos) << text;
  const std::string column = outputOf(dir, {"--from", "field.tsv", "--format", "column"});
  EXPECT_NE(column.find("0102 " + name + " B564776-8"), std::string::npos) << column;
  dir.write("worlds.jsonl", outputOf(dir, {"--from", "field.tsv", "--format", "json"}));
  EXPECT_TRUE(pythonAccepts(dir, R"(import json, sys
w = [json.loads(line) for line in open("worlds.jsonl", encoding="utf-8")]
assert w[1]["name"] == 'Ch\u00e2teau "Vert"', w[1]["name"]
assert w[0]["bases"] == {"naval": True, "scout": True, "nonMilitary": False, "codes": "NS"}
assert w[1]["bases"]["codes"] == "M" and not w[1]["bases"]["naval"]
assert w[0]["tradeCodes"] == ["Ri", "Pa", "Ph", "An", "Cp"] and w[0]["zone"] == "G"
assert w[0]["allegiance"] == "ImDd" and w[0]["stars"] == "F7 V BD M3 V"
assert w[0]["nature"] is None and w[0]["seed"] is None
assert (w[0]["populationMultiplier"], w[0]["planetoidBelts"], w[0]["gasGiants"]) == (1, 2, 3)
print("ok")
)",
                            ""));
  (void)outputOf(dir, {"--from", "field.tsv", "--map", "map.svg"});
  // Whole in the world's title; too long for one line in its hex, on two.
  const std::string map = dir.read("map.svg");
  EXPECT_EQ(map.find(", seed "), std::string::npos) << "no seed made these worlds";
  EXPECT_NE(map.find(">Worlds read from field.tsv</text>"), std::string::npos);
  EXPECT_NE(map.find("<title>Ch\xc3\xa2teau &quot;Vert&quot; (0102)"), std::string::npos);
  const std::size_t first = map.find(">Ch\xc3\xa2teau</text>\n<text ");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(map.find(">&quot;Vert&quot;</text>", first), std::string::npos);
  EXPECT_TRUE(rendersWithoutWarnings(dir, "map.svg"));
}

// Names as long as a name may be, longer escaped than a line's buffer, of
// characters that JSON escapes, among many worlds: every line comes out
// whole and in its place.
TEST(FromFile, LongNamesComeOutWholeAsJson) {
  WorkDir dir;
  std::vector<std::string> rows =
      linesOf(outputOf(dir, {"--worlds", "600", "--seed", "5", "--format", "tab"}));
  std::string quoted;
  for (int i = 0; i < 1020; ++i) quoted += i % 2 == 0 ? '"' : '\\';  // 2,040 bytes escaped
  for (const std::size_t row : {1U, 2U, 300U, 600U}) {
    const std::size_t nameStart = rows[row].find('\t') + 1;
    const std::size_t nameEnd = rows[row].find('\t', nameStart);
    rows[row].replace(nameStart, nameEnd - nameStart, quoted + std::to_string(row));
  }
  std::string table;
  for (const std::string& row : rows) table += row + "\n";
  dir.write("long.tsv", table);
  dir.write("long.jsonl", outputOf(dir, {"--from", "long.tsv", "--format", "json"}));
  EXPECT_TRUE(pythonAccepts(dir, R"(import csv, json, sys
rows = list(csv.reader(open("long.tsv", encoding="utf-8", newline=""), delimiter="\t",
                       quoting=csv.QUOTE_NONE))[1:]
worlds = [json.loads(line) for line in open("long.jsonl", encoding="utf-8")]
assert len(worlds) == len(rows) == 600, (len(worlds), len(rows))
for row, world in zip(rows, worlds):
    assert world["name"] == row[1] and world["uwp"] == row[2], (row[:3], world["name"][:40])
assert len(worlds[299]["name"]) == 1023
print("ok")
)",
                            ""));
}

// Round trips give the same bytes: a table read and written again, column
// to tab to column, a table of --worlds, and the JSON of a generated sector
// from its table, through a file and through standard input.
TEST(FromFile, RoundTripsGiveTheSameBytes) {
  WorkDir dir;
  const std::string table = outputOf(dir, {"--sector", "--seed", "7", "--format", "tab"});
  dir.write("sector.tsv", table);
  EXPECT_EQ(outputOf(dir, {"--from", "sector.tsv", "--format", "tab"}), table);
  EXPECT_EQ(outputOf(dir, {"--from", "sector.tsv", "--format", "json"}),
            outputOf(dir, {"--sector", "--seed", "7", "--format", "json"}));
  EXPECT_EQ(outputOf(dir, {"--from", "sector.tsv", "--subsector", "C", "--format", "tab"}),
            outputOf(dir, {"--subsector", "C", "--seed", "7", "--format", "tab"}));
  const LineModeResult piped =
      runShell(dir.path(), "cat sector.tsv | " + std::string(CORVANDER_BINARY) + " --from -");
  EXPECT_EQ(piped.standardOutput, outputOf(dir, {"--from", "sector.tsv"}));

  const std::string column = outputOf(dir, {"--sector", "--seed", "7", "--format", "column"});
  dir.write("sector.txt", column);
  dir.write("again.tsv", outputOf(dir, {"--from", "sector.txt", "--format", "tab"}));
  EXPECT_EQ(dir.read("again.tsv"), table);
  EXPECT_EQ(outputOf(dir, {"--from", "again.tsv", "--format", "column"}), column);

  dir.write("field.tsv", kFieldTab);
  dir.write("field.txt", outputOf(dir, {"--from", "field.tsv", "--format", "column"}));
  dir.write("field2.tsv", outputOf(dir, {"--from", "field.txt", "--format", "tab"}));
  EXPECT_EQ(outputOf(dir, {"--from", "field2.tsv", "--format", "column"}), dir.read("field.txt"));

  const std::string worlds = outputOf(dir, {"--worlds", "500", "--seed", "3", "--format", "tab"});
  dir.write("worlds.tsv", worlds);
  EXPECT_EQ(outputOf(dir, {"--from", "worlds.tsv", "--format", "tab"}), worlds);
}

// What the field marks as not known ('?', and the X placeholder of a UWP) is
// read, kept in the table, the column layout, the profile line and the
// map's text as the file wrote it, and null in JSON.
TEST(FromFile, WhatAFileDoesNotKnowComesOutAsItWasWritten) {
  WorkDir dir;
  // As the field's users type it.
  const LineModeResult typed =
      runShell(dir.path(), "printf 'Hex\\tName\\tUWP\\n0905\\tX\\t??????\?-?\\n' | " +
                               std::string(CORVANDER_BINARY) + " --from - --format tab");
  EXPECT_TRUE(exitedWith(typed.status, 0)) << describeStatus(typed.status) << typed.standardError;
  EXPECT_EQ(linesOf(typed.standardOutput).at(1), "0905\tX\t??????\?-?\t\t\t\t\t\t\t");
  dir.write("unknown.tsv",
            "Hex\tName\tUWP\tBases\tZone\tPBG\tRemarks\n"
            "0101\tQuery\tX758??\?-?\t?\t?\t?34\t?\n"
            "0102\tHolder\tXXXXXXX-X\t-\t-\t\t\n");
  EXPECT_EQ(linesOf(outputOf(dir, {"--from", "unknown.tsv", "--format", "tab"})),
            (std::vector<std::string>{"# Sector: unknown", kHeader,
                                      "0101\tQuery\tX758??\?-?\t?\t\t?\t?\t?34\t\t",
                                      "0102\tHolder\tXXXXXXX-X\t\t\t\t\t\t\t"}));
  const std::string column = outputOf(dir, {"--from", "unknown.tsv", "--format", "column"});
  EXPECT_NE(column.find("0101 Query  X758??\?-? ?       ? ? ?34"), std::string::npos) << column;
  const std::string text = outputOf(dir, {"--from", "unknown.tsv"});
  EXPECT_NE(text.find("0101 X758??\?-?"), std::string::npos) << text;
  dir.write("unknown.jsonl", outputOf(dir, {"--from", "unknown.tsv", "--format", "json"}));
  EXPECT_TRUE(pythonAccepts(dir, R"(import json
q, h = [json.loads(line) for line in open("unknown.jsonl", encoding="utf-8")]
assert q["uwp"] == "X758???-?" and q["starport"] == "X", q
assert (q["size"], q["atmosphere"], q["hydrographics"]) == (7, 5, 8), q
assert q["population"] is None and q["techLevel"] is None, q
assert q["bases"] == {"naval": None, "scout": None, "nonMilitary": False, "codes": None}, q
assert q["zone"] is None and q["remarks"] is None and q["tradeCodes"] is None, q
assert (q["populationMultiplier"], q["planetoidBelts"], q["gasGiants"]) == (None, 3, 4), q
assert h["uwp"] == "XXXXXXX-X" and h["size"] is None and h["zone"] == "G", h
assert h["bases"]["codes"] == "", h
print("ok")
)",
                            ""));
  (void)outputOf(dir, {"--from", "unknown.tsv", "--map", "map.svg"});
  EXPECT_NE(dir.read("map.svg").find(">X758??\?-?<"), std::string::npos);
  EXPECT_TRUE(rendersWithoutWarnings(dir, "map.svg"));
}

// A legacy file as the field's users have them: read, each line that holds
// no world told as a warning on standard error with its place, status 0.
TEST(FromFile, LinesThatHoldNoWorldAreToldAndTheFileIsRead) {
  WorkDir dir;
  dir.write("reach.sec",
            "The Spinward Reach\n"
            "3 4\n"
            "Name            Hex  UWP       B Remarks    Z PBG Al Stellar\n"
            "Jackie's World1635 A98A515-C - Ni            00A V5 G2 V \t\n"
            "Regina          1910 A788899-C A Ri Pa Ph   A 703 Im F7 V\n");
  const LineModeResult run =
      runLineMode(dir.path(), "", {"--from", "reach.sec", "--format", "tab"});
  EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
  EXPECT_EQ(run.standardError,
            "reach.sec:1:1: warning: no hex and UWP: not a world line (skipped)\n"
            "reach.sec:2:1: warning: no hex and UWP: not a world line (skipped)\n"
            "reach.sec:3:1: warning: a header without its line of dashes (skipped)\n");
  EXPECT_EQ(
      linesOf(run.standardOutput),
      (std::vector<std::string>{"# Sector: reach", std::string(kHeader) + "\tAllegiance\tStars",
                                "1635\tJackie's World\tA98A515-C\t\t\tNi\t\t00A\t\t\tV5\tG2 V",
                                "1910\tRegina\tA788899-C\tA\t\tRi Pa Ph\tA\t703\t\t\tIm\tF7 V"}));
}

// The field's columns besides ours survive every round trip: tab to tab,
// tab to column to tab, with their names and values unchanged; JSON keeps
// them under keys of their own. A tab header of the column layout's short
// names keeps bases, zones and allegiances.
TEST(FromFile, TheFieldsOtherColumnsSurviveEveryRoundTrip) {
  WorkDir dir;
  dir.write("short.tsv",
            "Hex\tName\tUWP\tB\tZ\tA\tN\tW\tStellar\tOwner's note\r\n"
            "0101\tAmber\tA000000-0\tNS\tA\tIm\tBc\t3\tG2 V\tkeep me\r\n"
            "0102\tRed\tB000000-0\tS\tR\tZh\t\t\t\t\r\n");
  const std::string table = outputOf(dir, {"--from", "short.tsv", "--format", "tab"});
  EXPECT_EQ(linesOf(table),
            (std::vector<std::string>{
                "# Sector: short", std::string(kHeader) + "\tAllegiance\tStars\tN\tW\tOwner's note",
                "0101\tAmber\tA000000-0\tNS\t\t\tA\t\t\t\tIm\tG2 V\tBc\t3\tkeep me",
                "0102\tRed\tB000000-0\tS\t\t\tR\t\t\t\tZh\t\t\t\t"}));
  dir.write("again.tsv", table);
  EXPECT_EQ(outputOf(dir, {"--from", "again.tsv", "--format", "tab"}), table);
  dir.write("field.tsv", kFieldTab);
  const std::string field = outputOf(dir, {"--from", "field.tsv", "--format", "tab"});
  dir.write("field.txt", outputOf(dir, {"--from", "field.tsv", "--format", "column"}));
  EXPECT_EQ(outputOf(dir, {"--from", "field.txt", "--format", "tab"}), field);
  EXPECT_TRUE(dir.read("field.txt")
                  .starts_with("# Sector: field\n"
                               "Hex  Name           UWP       Remarks        B  Z PBG A    Stellar "
                               "     Sector SS {Ix}  "
                               "(Ex)    [Cx]   Nobility W RU\n"))
      << dir.read("field.txt");
  dir.write("field.jsonl", outputOf(dir, {"--from", "short.tsv", "--format", "json"}));
  EXPECT_TRUE(pythonAccepts(dir, R"(import json
a, r = [json.loads(line) for line in open("field.jsonl", encoding="utf-8")]
assert a["zone"] == "A" and r["zone"] == "R" and a["allegiance"] == "Im", a
assert a["bases"]["naval"] and a["bases"]["scout"] and r["bases"]["codes"] == "S", r
assert a["nobility"] == "Bc" and a["worlds"] == "3" and a["extra"] == {"Owner's note": "keep me"}
assert r["nobility"] is None and r["extra"] == {"Owner's note": None}, r
assert list(a)[-3:] == ["nobility", "worlds", "extra"], list(a)
print("ok")
)",
                            ""));
  // A world made anew in a hex keeps where it is: its sector and subsector.
  const std::vector<std::string> rerolled =
      linesOf(outputOf(dir, {"--from", "field.tsv", "--reroll", "0102,0911", "--format", "tab"}));
  ASSERT_EQ(rerolled.size(), 5u);
  EXPECT_TRUE(rerolled[3].ends_with("\tSpin\tA\t\t\t\t\t\t")) << rerolled[3];
  EXPECT_TRUE(rerolled[4].starts_with("0911\t")) << rerolled[4];
  EXPECT_TRUE(rerolled[4].ends_with("\tSpin\tF\t\t\t\t\t\t")) << rerolled[4];
}

// What a name, remark or code may hold: characters that a terminal, an
// editor or a browser would act on are refused with their place and shown
// by their code, and none reaches an output; a text longer than can be
// written back is refused, one that can is read back from every layout.
TEST(FromFile, TextsAreCheckedWhereTheyAreRead) {
  WorkDir dir;
  dir.write("evil.tsv",
            "Hex\tName\tUWP\n0101\tgood\xE2\x80\xAElive\tA000000-0\n"
            "0102\tC1\xC2\x9B"
            "31m\tA000000-0\n");
  const LineModeResult run =
      runLineMode(dir.path(), "", {"--from", "evil.tsv", "--map", "map.svg", "--format", "json"});
  EXPECT_TRUE(exitedWith(run.status, kUnreadableStatus)) << describeStatus(run.status);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            "evil.tsv:2:10: a bidirectional control, U+202E (text without bidirectional overrides "
            "or isolates)\n"
            "evil.tsv:3:8: a control character, U+009B (text without control characters; tabs "
            "only between fields)\n");
  EXPECT_FALSE(dir.exists("map.svg"));

  // Names and kept values as long as they may be, in the widest column
  // layout the worlds make: it reads back.
  std::string header = "Hex\tName\tUWP\tRemarks\tStars";
  for (int k = 1; k <= 20; ++k) header += "\tK" + std::to_string(k);
  std::string rows;
  for (int row = 1; row <= 3; ++row) {
    rows += "010" + std::to_string(row) + "\t" + std::string(1024, 'n') + "\tA000000-0\t" +
            std::string(1024, 'r') + "\t" + std::string(1024, 's');
    for (int k = 1; k <= 20; ++k) rows += "\t" + std::string(k == row ? 1024 : 3, 'k');
    rows += "\n";
  }
  dir.write("long.tsv", header + "\n" + rows);
  const std::string table = outputOf(dir, {"--from", "long.tsv", "--format", "tab"});
  dir.write("long.txt", outputOf(dir, {"--from", "long.tsv", "--format", "column"}));
  EXPECT_EQ(outputOf(dir, {"--from", "long.txt", "--format", "tab"}), table);
  dir.write("longer.tsv", header + "\n" + "0101\t" + std::string(1025, 'n') + "\tA000000-0\n");
  const LineModeResult longer = runLineMode(dir.path(), "", {"--from", "longer.tsv"});
  EXPECT_TRUE(exitedWith(longer.status, kUnreadableStatus)) << describeStatus(longer.status);
  EXPECT_EQ(longer.standardError, "longer.tsv:2:6: a name of 1025 bytes (at most 1024 bytes)\n");
}

// --reroll: each named hex gets a new world, as a hex batch makes it from
// the run's seed and the hex, an empty hex too; every other row is kept
// byte for byte.
TEST(FromFile, ARerolledHexGetsANewWorldAndTheRestStay) {
  WorkDir dir;
  const std::string table =
      outputOf(dir, {"--sector", "--density", "sparse", "--seed", "7", "--format", "tab"});
  dir.write("sector.tsv", table);
  const std::vector<std::string> rows = linesOf(withoutComments(table));
  const std::string held = rows[1].substr(0, 4);
  std::string empty;
  for (int row = 1; row <= 40 && empty.empty(); ++row) {
    const std::string hex = "01" + std::string(row < 10 ? "0" : "") + std::to_string(row);
    if (table.find("\n" + hex + "\t") == std::string::npos) empty = hex;
  }
  ASSERT_FALSE(empty.empty());
  const std::vector<std::string> arguments = {
      "--from", "sector.tsv", "--reroll", held + "," + empty, "--seed", "99", "--format", "tab"};
  const std::vector<std::string> rerolled = linesOf(withoutComments(outputOf(dir, arguments)));
  EXPECT_EQ(rerolled.size(), rows.size() + 1);
  for (const std::string& row : rows) {
    const bool named = row.starts_with(held + "\t");
    EXPECT_EQ(std::find(rerolled.begin(), rerolled.end(), row) != rerolled.end(), !named) << row;
  }
  // The new worlds are those that the hex batch of seed 99 has in them.
  const std::vector<std::string> dense =
      linesOf(outputOf(dir, {"--sector", "--density", "100", "--seed", "99", "--format", "tab"}));
  for (const std::string& hex : {held, empty}) {
    const auto made = std::find_if(dense.begin(), dense.end(),
                                   [&](const std::string& row) { return row.starts_with(hex); });
    ASSERT_NE(made, dense.end());
    EXPECT_NE(std::find(rerolled.begin(), rerolled.end(), *made), rerolled.end()) << hex;
  }
  EXPECT_EQ(linesOf(withoutComments(outputOf(dir, arguments))), rerolled)
      << "the same seed, the same worlds";
  // Given twice, --reroll takes the hexes of both.
  EXPECT_EQ(
      linesOf(withoutComments(outputOf(dir, {"--from", "sector.tsv", "--reroll", held, "--seed",
                                             "99", "--reroll", empty, "--format", "tab"}))),
      rerolled);
}

// A file that cannot be read is refused with status 201 before anything is
// written or made: no output, no map, no table, not even an empty one.
TEST(FromFile, AFileThatCannotBeReadIsRefusedBeforeAnythingIsMade) {
  const struct {
    std::string content;
    std::string firstLine;
  } cases[] = {
      {std::string(kHeader) +
           "\n0101\tA\tA78889I-C\t\t\t\t\t\t\t\n0101\tB\tA000000-0\t\t\t\t\t\t\t\n",
       "bad.tsv:2:"},
      {std::string(kHeader) + "\n3301\tA\tA000000-0\t\t\t\t\t\t\t\n", "bad.tsv:2:1: "},
      {"Name\tUWP\nA\tA000000-0\n", "bad.tsv:1:1: "},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0",
                   12),
       "bad.tsv: not a sector file"},
      {"", "bad.tsv: not a sector file"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write("bad.tsv", c.content);
    const LineModeResult run = runLineMode(
        dir.path(), "", {"--from", "bad.tsv", "--map", "map.svg", "--record", "kept.tsv"});
    EXPECT_TRUE(exitedWith(run.status, kUnreadableStatus)) << describeStatus(run.status);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(c.firstLine))
        << c.firstLine << ": " << run.standardError;
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"bad.tsv"});
  }
  // At most 20 problems, then how many more.
  std::string many = std::string(kHeader) + "\n";
  for (int row = 1; row <= 30; ++row) many += "0101\tA\tbad\t\t\t\t\t\t\t\n";
  WorkDir dir;
  dir.write("bad.tsv", many);
  const LineModeResult run = runLineMode(dir.path(), "", {"--from", "bad.tsv"});
  const std::vector<std::string> lines = linesOf(run.standardError);
  ASSERT_EQ(lines.size(), 21u) << run.standardError;
  EXPECT_TRUE(lines[0].starts_with("bad.tsv:2:")) << lines[0];
  EXPECT_EQ(lines[20], "bad.tsv: 10 more problems");
  // Worlds without hexes have no map.
  dir.write("worlds.tsv", outputOf(dir, {"--worlds", "3", "--format", "tab"}));
  const LineModeResult noMap =
      runLineMode(dir.path(), "", {"--from", "worlds.tsv", "--map", "map.svg"});
  EXPECT_TRUE(exitedWith(noMap.status, kUnreadableStatus)) << describeStatus(noMap.status);
  EXPECT_FALSE(dir.exists("map.svg"));
}

}  // namespace
}  // namespace e2e
