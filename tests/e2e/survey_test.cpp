// Worlds in bulk, end to end: the batch on standard output read back as its
// user would (JSON through a JSON parser, the table as TSV), the same worlds
// as the dialogue's, and the map written whole or not at all (the map's own
// tests are in map_test.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"
#include "file_size_limit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The exit status that every refused argument list below must give. It differs from the run-time
// error codes the map tests expect (2, 21 and 101), so a refusal cannot be mistaken for a batch
// that started and then failed.
constexpr int kRefusedStatus = 200;

// Takes the first list by value and appends to that copy, so a batch in a test's table stays as it
// was and can be run again with another seed or format. What is in `more` comes last on the
// command line.
std::vector<std::string> withArguments(std::vector<std::string> arguments,
                                       const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// A column of the tab-separated table, without its comment lines and header.
std::vector<std::string> column(const std::string& table, int index) {
  // The index counts from 0, in the order of the header that DensityNoneAndDensityAll spells out:
  // 0 is Hex, 1 is Name, 9 is Seed. A table with a header and no rows gives an empty list.
  std::vector<std::string> values;
  const std::vector<std::string> lines = linesOf(withoutComments(table));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string field;
    // Each read overwrites the field before it, so index + 1 reads leave the wanted one: for index
    // 1, Hex is read first and Name then replaces it.
    for (int f = 0; f <= index; ++f) std::getline(fields, field, '\t');
    values.push_back(field);
  }
  return values;
}

// Runs each batch three times: twice with one seed, where the bytes must agree, and once with the
// next seed, where they must differ. The last run shows that the seed has an effect, which two
// equal runs alone would not.
TEST(Survey, TheSameSeedGivesTheSameBytes) {
  WorkDir dir;
  const std::vector<std::vector<std::string>> batches = {
      {"--worlds", "40"},
      {"--worlds", "40", "--format", "tab"},
      {"--worlds", "40", "--format", "json", "--nature", "mature", "--starport", "C"},
      {"--subsector", "--density", "dense"},
      {"--sector", "--format", "json", "--map", "map.svg"},
  };
  for (const auto& batch : batches) {
    const std::string what = argumentText(batch);
    const LineModeResult first =
        runLineMode(dir.path(), "", withArguments(batch, {"--seed", "31337"}));
    ASSERT_TRUE(ranCleanly(first, what));
    // The map has to be read before the second run, which writes to the same map.svg. The batches
    // without --map come first and find no such file, so for them the text stays empty and the map
    // comparison below is skipped.
    const std::string firstMap = dir.exists("map.svg") ? dir.read("map.svg") : "";
    const LineModeResult again =
        runLineMode(dir.path(), "", withArguments(batch, {"--seed", "31337"}));
    ASSERT_TRUE(ranCleanly(again, what));
    EXPECT_EQ(again.standardOutput, first.standardOutput) << what;
    // Two empty outputs would also be equal, so the comparison above proves something only
    // together with this check.
    EXPECT_FALSE(first.standardOutput.empty()) << what;
    if (!firstMap.empty()) {
      EXPECT_EQ(dir.read("map.svg"), firstMap) << what;
    }
    const LineModeResult other =
        runLineMode(dir.path(), "", withArguments(batch, {"--seed", "31338"}));
    EXPECT_NE(other.standardOutput, first.standardOutput) << what;
  }
}

// World i of a batch is the world that `corvander --seed <its seed>` makes
// in the dialogue for the same nature and starport answer: the profile line
// with the batch's name and hex typed in is the same.
TEST(Survey, EachWorldIsTheDialoguesWorldOfItsSeed) {
  // natureAnswer is what the dialogue must be told to match the batch's --nature: backwater is 1
  // and mature is 3, while a batch without --nature matches 2, standard. Answering n to the
  // starport question goes with a batch that has no --starport; y and a letter go with one that
  // has.
  const struct {
    std::vector<std::string> batch;
    std::string natureAnswer;
    std::string starportAnswers;  // the question, then the picker's answer
  } cases[] = {
      {{"--worlds", "3"}, "2", "n\n"},
      {{"--subsector", "--nature", "backwater"}, "1", "n\n"},
      {{"--worlds", "2", "--nature", "4", "--starport", "b"}, "4", "y\nB\n"},
      {{"--worlds", "2", "--nature", "mature", "--starport", "X"}, "3", "y\nX\n"},
  };
  WorkDir dir;
  dir.writeConfig("");  // the world file on standard output
  for (const auto& c : cases) {
    const std::string what = argumentText(c.batch);
    // The same batch is run in two formats: the table supplies each world's hex, name and seed to
    // type in, the plain text supplies the line to compare with. Row i of one is line i of the
    // other, which is why their sizes must agree before lines[i] is used.
    const LineModeResult tab =
        runLineMode(dir.path(), "", withArguments(c.batch, {"--seed", "900", "--format", "tab"}));
    const LineModeResult text =
        runLineMode(dir.path(), "", withArguments(c.batch, {"--seed", "900"}));
    ASSERT_TRUE(ranCleanly(tab, what));
    ASSERT_TRUE(ranCleanly(text, what));
    const std::vector<std::string> hexes = column(tab.standardOutput, 0);
    const std::vector<std::string> names = column(tab.standardOutput, 1);
    const std::vector<std::string> seeds = column(tab.standardOutput, 9);
    const std::vector<std::string> lines = linesOf(text.standardOutput);
    ASSERT_EQ(lines.size(), seeds.size()) << what;
    // A --worlds batch gives its first world the batch's own seed. A subsector's seeds belong to
    // its hexes, so nothing is expected of its first one.
    if (c.batch[0] == "--worlds") {
      EXPECT_EQ(seeds[0], "900") << what;
    }
    // At most three worlds of a batch are tried, since each one costs a whole run of the dialogue.
    for (std::size_t i = 0; i < seeds.size() && i < 3; ++i) {
      // One answer per line, in the order the dialogue asks: an empty line for the title, n for
      // the path, the nature, the starport answers, an empty line, the name, the hex, an empty
      // line, and n for no other world. A prompt added to or taken from the dialogue shifts all
      // the answers after it.
      const std::string input = "\nn\n" + c.natureAnswer + "\n" + c.starportAnswers + "\n" +
                                names[i] + "\n" + hexes[i] + "\n\nn\n";
      const LineModeResult dialogue = runLineMode(dir.path(), input, {"--seed", seeds[i]});
      ASSERT_TRUE(exitedWith(dialogue.status, 0)) << what << ": " << dialogue.standardError;
      const std::string& file = dialogue.standardOutput;
      // The profile is the last line of the world file and has no line end after it, so it is
      // whatever follows the last CR LF.
      EXPECT_EQ(file.substr(file.rfind("\r\n") + 2), lines[i]) << what << ", world " << i;
    }
  }
}

// Whether a hex holds a world, its seed and its name are the hex's own: a
// denser density keeps every row of a sparser one as it was, and a
// subsector holds the rows of its hexes in the sector of the same seed.
TEST(Survey, SectorsAreKeyedByHex) {
  WorkDir dir;
  // Gives the table's rows without the header. EXPECT is used because a failed ASSERT returns
  // nothing, which a lambda that returns rows cannot do.
  const auto rowsOf = [&](const std::vector<std::string>& arguments) {
    const LineModeResult run =
        runLineMode(dir.path(), "", withArguments(arguments, {"--seed", "77", "--format", "tab"}));
    EXPECT_TRUE(ranCleanly(run, argumentText(arguments)));
    std::vector<std::string> rows = linesOf(withoutComments(run.standardOutput));
    rows.erase(rows.begin());
    return rows;
  };
  const auto within = [](const std::vector<std::string>& some,
                         const std::vector<std::string>& all) {
    // Rows are compared whole, so a hex that keeps its world but changes its name or seed from one
    // density to the next counts as missing.
    return std::all_of(some.begin(), some.end(), [&](const std::string& row) {
      return std::find(all.begin(), all.end(), row) != all.end();
    });
  };
  // The densities must stay in rising order, as each is compared with the one before it. The list
  // starts empty, so rift has to give at least one row, and every later density strictly more than
  // the last.
  std::vector<std::string> sparser;
  for (const char* density : {"rift", "sparse", "40", "standard", "dense", "100"}) {
    const std::vector<std::string> rows = rowsOf({"--sector", "--density", density});
    EXPECT_GT(rows.size(), sparser.size()) << density;
    EXPECT_TRUE(within(sparser, rows)) << density;
    sparser = rows;
  }
  const std::vector<std::string> sector = rowsOf({"--sector"});
  // Subsectors are 8 columns by 10 rows, lettered four across. C is the third of the top row, so
  // its columns start at 2 * 8 + 1 = 17; P is the last, ending at the sector's corner, 3240.
  for (const auto& [letter, first, last] :
       {std::tuple{"C", "1701", "2410"}, {"P", "2531", "3240"}, {"A", "0101", "0810"}}) {
    const std::vector<std::string> subsector = rowsOf({"--subsector", letter});
    std::vector<std::string> expected;
    for (const std::string& row : sector) {
      const std::string hex = row.substr(0, 4);
      // Column and row are compared apart. As whole strings, 1715 lies between 1701 and 2410
      // although its row 15 is outside C. With two digits each, the order of the strings is that
      // of the numbers.
      const bool inside = hex.substr(0, 2) >= std::string(first).substr(0, 2) &&
                          hex.substr(0, 2) <= std::string(last).substr(0, 2) &&
                          hex.substr(2) >= std::string(first).substr(2) &&
                          hex.substr(2) <= std::string(last).substr(2);
      if (inside) expected.push_back(row);
    }
    // The lists must agree in order too: a subsector lists its hexes in the order the sector does.
    EXPECT_EQ(subsector, expected) << letter;
  }
  EXPECT_EQ(rowsOf({"--subsector"}), rowsOf({"--subsector", "A"}));
}

// Runs of nearby seeds share no world.
TEST(Survey, NearbySeedsShareNoWorld) {
  WorkDir dir;
  std::vector<std::string> seen;
  // Both modes put their seeds in one list, so a --worlds batch and a subsector may not share a
  // world either. If world i simply had the seed of its batch plus i, the batches of seeds 1 and 2
  // would share 49 of their 50 worlds.
  for (const char* mode : {"--worlds", "--subsector"}) {
    for (int seed = 1; seed <= 20; ++seed) {
      std::vector<std::string> arguments = {mode};
      if (std::string(mode) == "--worlds") arguments.push_back("50");
      const LineModeResult run = runLineMode(
          dir.path(), "",
          withArguments(arguments, {"--seed", std::to_string(seed), "--format", "tab"}));
      ASSERT_TRUE(ranCleanly(run, mode));
      for (const std::string& worldSeed : column(run.standardOutput, 9)) {
        seen.push_back(worldSeed);
      }
    }
  }
  // Sorting brings equal seeds together, the only place where adjacent_find sees them.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a world seed twice";
  // The twenty --worlds batches give 20 * 50 = 1000 seeds, so more than that means that the
  // subsectors added theirs.
  EXPECT_GT(seen.size(), 1000u);
}

// Takes the two ends of the density range: at 0 the table is its header alone and the map is still
// drawn, with a sector's 32 * 40 = 1280 hexes and no world; at 100 every hex has its row.
TEST(Survey, DensityNoneAndDensityAll) {
  WorkDir dir;
  const LineModeResult none = runLineMode(
      dir.path(), "",
      {"--sector", "--density", "0", "--format", "tab", "--seed", "4", "--map", "none.svg"});
  ASSERT_TRUE(ranCleanly(none, "density 0"));
  EXPECT_EQ(withoutComments(none.standardOutput),
            "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n");
  EXPECT_TRUE(pythonAccepts(dir, kMapCheck, "none.svg 'Sector: ?*, seed 4' 1280 0"));
  for (const char* mode : {"--subsector", "--sector"}) {
    const LineModeResult all =
        runLineMode(dir.path(), "", {mode, "--density", "100", "--format", "tab"});
    ASSERT_TRUE(ranCleanly(all, mode));
    const std::vector<std::string> hexes = column(all.standardOutput, 0);
    const int columns = std::string(mode) == "--sector" ? 32 : 8;
    const int rows = std::string(mode) == "--sector" ? 40 : 10;
    ASSERT_EQ(hexes.size(), static_cast<std::size_t>(columns * rows)) << mode;
    for (std::size_t i = 0; i < hexes.size(); ++i) {
      // Writes 7 as 07 and 40 as 40; it holds for numbers up to 99.
      const auto twoDigits = [](std::size_t n) {
        return std::to_string(n / 10) + std::to_string(n % 10);
      };
      // Hexes run down a column before going on to the next. In a sector, i = 39 gives 0140, i =
      // 40 gives 0201 and i = 41 gives 0202.
      ASSERT_EQ(hexes[i], twoDigits(i / rows + 1) + twoDigits(i % rows + 1)) << mode;
    }
    std::vector<std::string> names = column(all.standardOutput, 1);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";
  }
}

TEST(Survey, JsonLinesReadBackThroughAJsonParser) {
  WorkDir dir;
  // The first batch starts 1615 below the largest unsigned 64-bit number and asks for 3000 worlds,
  // so its seeds must pass zero on the way.
  const struct {
    std::vector<std::string> batch;
    const char* hexes;
  } cases[] = {
      {{"--worlds", "3000", "--seed", "18446744073709550000"}, "none"},  // the seeds wrap
      {{"--sector", "--nature", "cluster", "--starport", "A"}, "hexes"},
  };
  for (const auto& c : cases) {
    const std::string what = argumentText(c.batch);
    const LineModeResult run =
        runLineMode(dir.path(), "", withArguments(c.batch, {"--format", "json"}));
    ASSERT_TRUE(ranCleanly(run, what));
    dir.write("worlds.jsonl", run.standardOutput);
    EXPECT_TRUE(pythonAccepts(dir, kJsonCheck, std::string("worlds.jsonl ") + c.hexes)) << what;
  }
}

// The table on standard output reads as TSV, and --record appends the same
// rows, its header first when the file is new.
TEST(Survey, TheTableReadsAsTsvAndTheRecordHoldsTheSame) {
  WorkDir dir;
  const std::vector<std::string> batch = {"--subsector", "--seed", "12", "--format", "tab"};
  const LineModeResult run =
      runLineMode(dir.path(), "", withArguments(batch, {"--record", "kept.tsv"}));
  ASSERT_TRUE(ranCleanly(run, "the table"));
  dir.write("table.tsv", run.standardOutput);
  // One line is the header, so it is not counted as a world.
  const std::size_t worlds = linesOf(withoutComments(run.standardOutput)).size() - 1;
  EXPECT_TRUE(pythonAccepts(dir, kTableCheck, "table.tsv " + std::to_string(worlds)));
  // The table appended to takes no comment lines: its header stays first.
  EXPECT_EQ(dir.read("kept.tsv"), withoutComments(run.standardOutput));
  // This batch prints plain text, yet its two worlds go into the record as table rows. The file
  // already has its header, so only rows are added, and the count to expect is the old one plus 2.
  const LineModeResult again =
      runLineMode(dir.path(), "", {"--worlds", "2", "--record", "kept.tsv"});
  ASSERT_TRUE(ranCleanly(again, "a second batch"));
  EXPECT_TRUE(pythonAccepts(dir, kTableCheck, "kept.tsv " + std::to_string(worlds + 2)));
}

// A batch's run-time error: the report on standard error, then its words;
// nothing of it on standard output.
testing::AssertionResult stoppedWithRunTimeError(const LineModeResult& run, int code,
                                                 const std::string& unit,
                                                 const std::string& words) {
  // The report is the first line, with its CR LF; the batch's own words come after it.
  const std::string report = run.standardError.substr(0, run.standardError.find("\r\n") + 2);
  if (!exitedWith(run.status, code)) {
    return testing::AssertionFailure() << describeStatus(run.status) << "\n" << run.standardError;
  }
  // The shape check's own result is handed on, so the test shows what that check found.
  if (const auto shape = isRunTimeErrorReport(report, code); !shape) return shape;
  if (report.find(" at " + unit + ":") == std::string::npos) {
    return testing::AssertionFailure() << "not in unit " << unit << ": " << report;
  }
  // The search starts behind the report, so the words do not count if they stand only inside it.
  if (run.standardError.find(words, report.size()) == std::string::npos) {
    return testing::AssertionFailure() << "no words '" << words << "': " << run.standardError;
  }
  if (run.standardOutput.find("Runtime error") != std::string::npos) {
    return testing::AssertionFailure() << "the report on standard output";
  }
  return testing::AssertionSuccess();
}

// A map that cannot be made stops before any world, with the run-time
// error; one that fails on the way leaves no part of itself, and an old map
// as it was.
TEST(Survey, AFailedMapLeavesNoPartOfItself) {
  WorkDir dir;
  fs::create_directory(dir.file("folder"));
  // The first path is itself a folder, expected to end with 21; the second lies in a folder that
  // does not exist, expected to end with 2.
  const struct {
    std::string path;
    int code;
    std::string words;
  } cases[] = {
      {"folder", 21, "cannot create the map 'folder' in "},
      {"missing/map.svg", 2, "cannot create the map 'missing/map.svg' in "},
  };
  for (const auto& c : cases) {
    const LineModeResult run = runLineMode(dir.path(), "", {"--sector", "--map", c.path});
    EXPECT_TRUE(stoppedWithRunTimeError(run, c.code, "0504", c.words)) << c.path;
    // Nothing at all on standard output shows that the map is opened before the first world is
    // written.
    EXPECT_EQ(run.standardOutput, "") << c.path;
    EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"folder"})) << c.path;
    EXPECT_TRUE(folderNames(dir.file("folder")).empty());
  }
  {
    // Past a file-size limit the new map is cut short: it is removed, and
    // the old one stays.
    dir.write("old.svg", "the old map");
    // The old map is written before the limit is set up, and the limit belongs to this block, so
    // the runs after it are outside its scope.
    const FileSizeLimit limit(20000);
    ASSERT_TRUE(limit.applied());
    for (const char* path : {"old.svg", "new.svg"}) {
      const LineModeResult run = runLineMode(dir.path(), "", {"--sector", "--map", path});
      EXPECT_TRUE(stoppedWithRunTimeError(run, 101, "0504",
                                          std::string("cannot write the map '") + path + "'"))
          << path;
    }
  }
  EXPECT_EQ(dir.read("old.svg"), "the old map");
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"folder", "old.svg"}));
  // Standard output that cannot take the worlds: the new map goes too.
  const LineModeResult full =
      runShell(dir.path(), std::string(CORVANDER_BINARY) + " --sector --map full.svg > /dev/full");
  // /dev/full refuses writes as a full disk does. Here the map is not what fails, but it must go
  // all the same, since a map stays only when its batch succeeds. The status is 101 as for a map
  // cut short, so the words have to tell the two apart.
  EXPECT_TRUE(exitedWith(full.status, 101)) << describeStatus(full.status);
  EXPECT_NE(full.standardError.find("cannot write the worlds (standard output): "),
            std::string::npos)
      << full.standardError;
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"folder", "old.svg"}));
}

TEST(Survey, AMapThroughASymbolicLinkKeepsTheLink) {
  WorkDir dir;
  fs::create_directory(dir.file("maps"));
  dir.write("maps/real.svg", "old");
  // Putting a finished new file in the link's own place would turn link.svg into a plain file and
  // leave the old text in maps/real.svg. The checks below rule out both.
  fs::create_symlink("maps/real.svg", dir.file("link.svg"));
  const LineModeResult run =
      runLineMode(dir.path(), "", {"--subsector", "--seed", "3", "--map", "link.svg"});
  ASSERT_TRUE(ranCleanly(run, "through a link"));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.svg")));
  EXPECT_EQ(fs::read_symlink(dir.file("link.svg")), "maps/real.svg");
  EXPECT_TRUE(dir.read("maps/real.svg").starts_with("<?xml"));
  // Nothing may be left beside the real file either, nor beside the link.
  EXPECT_EQ(folderNames(dir.file("maps")), (std::vector<std::string>{"real.svg"}));
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"link.svg", "maps"}));
}

// A FIFO is written in place, never replaced.
TEST(Survey, AMapToAFifoIsWrittenInPlace) {
  WorkDir dir;
  ASSERT_EQ(mkfifo(dir.file("map.fifo").c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO waits until the other end is opened too, so the reader needs its own thread;
  // reading first in this one would wait for a batch not yet started.
  std::thread reader([&] {
    std::ifstream in(dir.file("map.fifo"), std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  const LineModeResult run =
      runLineMode(dir.path(), "", {"--subsector", "--seed", "3", "--map", "map.fifo"});
  // The join comes before the ASSERT because leaving the test with a thread still joinable would
  // end the whole program. It also makes `received` complete before it is looked at.
  reader.join();
  ASSERT_TRUE(ranCleanly(run, "to a FIFO"));
  EXPECT_TRUE(fs::is_fifo(dir.file("map.fifo")));
  EXPECT_TRUE(received.starts_with("<?xml")) << received.substr(0, 100);
  EXPECT_TRUE(received.ends_with("</svg>\n"));
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"map.fifo"}));
  // Its reader going early ends the batch as SIGPIPE does, quietly.
  std::thread shortReader([&] {
    std::ifstream in(dir.file("map.fifo"), std::ios::binary);
    char start[100];
    // The stream closes when the lambda ends, after at most 100 bytes. The full sector is asked
    // for so that the batch still has much of its map to write when its reader goes.
    in.read(start, sizeof start);
  });
  const LineModeResult cut =
      runLineMode(dir.path(), "", {"--sector", "--density", "100", "--map", "map.fifo"});
  shortReader.join();
  EXPECT_TRUE(WIFSIGNALED(cut.status) && WTERMSIG(cut.status) == SIGPIPE)
      << describeStatus(cut.status);
  EXPECT_EQ(cut.standardError, "");
}

// A reader that stops early ends the batch at once and quietly, as SIGPIPE
// does, even a batch of a thousand million worlds; no map is left behind.
TEST(Survey, AReaderThatStopsEarlyEndsTheBatchQuietly) {
  WorkDir dir;
  dir.write("old.svg", "the old map");
  const std::vector<std::vector<std::string>> batches = {
      {"--worlds", "1000000000"},
      {"--worlds", "1000000000", "--format", "json"},
      {"--sector", "--density", "100", "--map", "new.svg"},
      {"--sector", "--density", "100", "--map", "old.svg"},
  };
  // A thousand million worlds could not be written within the time allowed, so a run that does not
  // time out shows that the batch stopped at the closed pipe. The two map batches share one
  // folder: new.svg must never appear, and old.svg must keep its text.
  for (const auto& batch : batches) {
    const std::string what = argumentText(batch);
    const LineModeResult run = runLineModeClosedAfter(dir.path(), batch, 3);
    EXPECT_FALSE(run.timedOut) << what;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGPIPE)
        << what << ": " << describeStatus(run.status);
    EXPECT_EQ(run.standardError, "") << what;
    // Exactly the three lines that were read before the pipe was closed, so the batch was already
    // writing worlds when it ended.
    EXPECT_EQ(linesOf(run.standardOutput).size(), 3u) << what;
  }
  EXPECT_EQ(dir.read("old.svg"), "the old map");
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"old.svg"}));
}

// Refused arguments write nothing and make no file: no map, no record.
TEST(Survey, BadInputIsRefusedWithoutAFileMade) {
  // Several cases sit just past a limit: 1000000001 worlds, where the test above runs 1000000000;
  // density 101; and a seed of 2 to the 64th, one more than 64 bits hold. Others are valid options
  // in the wrong company, such as a map or a density for --worlds, two modes at once, or an option
  // with no mode. In the last case the fault comes after --record and --map, so no file may be
  // made while arguments are still being read.
  const std::vector<std::vector<std::string>> cases = {
      {"--worlds", "0"},
      {"--worlds", "1000000001"},
      {"--worlds", "-3"},
      {"--worlds", "3x"},
      {"--worlds"},
      {"--subsector", "--density", "101"},
      {"--subsector", "--density", "thin"},
      {"--sector", "--density", "-1"},
      {"--worlds", "3", "--nature", "0"},
      {"--worlds", "3", "--nature", "5"},
      {"--worlds", "3", "--nature", "frontier"},
      {"--worlds", "3", "--starport", "F"},
      {"--worlds", "3", "--starport", "AB"},
      {"--worlds", "3", "--format", "xml"},
      {"--worlds", "3", "--seed", "18446744073709551616"},
      {"--worlds", "3", "--subsector"},
      {"--subsector", "--sector", "--map", "map.svg"},
      {"--worlds", "3", "--map", "map.svg"},
      {"--worlds", "3", "--density", "dense"},
      {"--map", "map.svg"},
      {"--density", "rift"},
      {"--nature", "2", "--record", "kept.tsv"},
      {"--starport", "A"},
      {"--format", "json"},
      {"--sector", "--map", ""},
      {"--record", "kept.tsv", "--worlds", "0"},
      {"--record", "kept.tsv", "--sector", "--map", "map.svg", "extra"},
  };
  WorkDir dir;
  // All cases share one folder, which is checked after each, so a file is reported with the
  // arguments that made it.
  for (const auto& arguments : cases) {
    const std::string what = argumentText(arguments);
    const LineModeResult run = runLineMode(dir.path(), "", arguments);
    EXPECT_TRUE(exitedWith(run.status, kRefusedStatus))
        << what << ": " << describeStatus(run.status);
    EXPECT_EQ(run.standardOutput, "") << what;
    EXPECT_TRUE(run.standardError.starts_with("corvander: ")) << what << ": " << run.standardError;
    EXPECT_EQ(linesOf(run.standardError).size(), 1u) << what << ": " << run.standardError;
    EXPECT_TRUE(folderNames(dir.path()).empty()) << what << ": a file was made";
  }
}

}  // namespace
}  // namespace e2e
