// Worlds made again from their seed, in line mode and on the terminal alike,
// and kept in a tab-separated table that each world is appended to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

constexpr std::string_view kTableHeader =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed";

// The UWP in the profile line's own digits (18 I, 19 J, 20 L) written in
// eHex (18 J, 19 K, 20 L), as the table writes it.
std::string inEHex(std::string uwp) {
  for (char& c : uwp) {
    if (c == 'J') {
      c = 'K';
    } else if (c == 'I') {
      c = 'J';
    }
  }
  return uwp;
}

// Line-mode input for one world after another, then n at the last prompt.
std::string worldsInput(const std::vector<PassAnswers>& passes) {
  std::string input;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    input += passInput(passes[i]) + (i + 1 < passes.size() ? "y\n" : "n\n");
  }
  return input;
}

// The world texts that went to standard output, each begun by its
// "StarPort -" line (a CR LF stands between one and the next).
std::vector<std::string> worldTexts(const std::string& output) {
  std::vector<std::string> worlds;
  std::size_t at = output.find("StarPort -");
  while (at != std::string::npos) {
    const std::size_t next = output.find("\r\nStarPort -", at);
    worlds.push_back(output.substr(at, next == std::string::npos ? next : next - at));
    at = next == std::string::npos ? next : next + 2;
  }
  return worlds;
}

// Worlds with the world file on standard output, in line mode.
std::vector<std::string> lineModeWorlds(const std::vector<std::string>& arguments,
                                        const std::vector<PassAnswers>& passes) {
  WorkDir dir;
  dir.writeConfig("");
  const LineModeResult result = runLineMode(dir.path(), worldsInput(passes), arguments);
  EXPECT_TRUE(exitedWith(result.status, 0)) << describeStatus(result.status) << "\n"
                                            << result.standardError;
  return worldTexts(result.standardOutput);
}

std::vector<std::vector<std::string>> tableRows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

TEST(Seed, TheSameSeedMakesTheSameWorldsInLineModeAndOnTheTerminal) {
  PassAnswers rolled;
  PassAnswers picked;
  picked.nature = "4";
  picked.starport = "y";
  picked.pick = "c";
  picked.name = "Vesh";
  picked.hex = "1210";
  const std::vector<std::string> seed = {"--seed", "4242"};
  const std::vector<std::string> first = lineModeWorlds(seed, {rolled, picked, rolled});
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(lineModeWorlds(seed, {rolled, picked, rolled}), first);
  EXPECT_NE(first[0], first[2]) << "each world of the run has a seed of its own";

  // On the terminal, the same answers make the same world file.
  WorkDir dir;
  dir.writeConfig("world.txt");
  SessionOptions options;
  options.workDir = dir.path();
  options.arguments = {"-s4242"};
  TerminalSession session(options);
  ASSERT_TRUE(runPassToAnotherWorld(session, rolled));
  EXPECT_EQ(dir.read("world.txt"), first[0]);
  ASSERT_TRUE(answerAnotherWorld(session, "y"));
  ASSERT_TRUE(runPassToAnotherWorld(session, picked));
  EXPECT_EQ(dir.read("world.txt"), first[1]);
  EXPECT_TRUE(declineAndEndCleanly(session));
}

// A world's seed is its own: world 1 of --seed S draws from S, and with S
// any recorded world's seed the worlds after it follow as they did; nearby
// seeds share no world.
TEST(Seed, ARecordedSeedMakesItsWorldAndTheOnesAfterIt) {
  for (const std::string seed : {"4242", "18446744073709551615"}) {
    SCOPED_TRACE(seed);
    WorkDir dir;
    dir.writeConfig("");
    const LineModeResult run = runLineMode(dir.path(), worldsInput(std::vector<PassAnswers>(4)),
                                           {"--seed=" + seed, "--record", "t.tsv"});
    ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
    const std::vector<std::string> worlds = worldTexts(run.standardOutput);
    const auto rows = tableRows(dir.read("t.tsv"));
    ASSERT_EQ(worlds.size(), 4u);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][9], seed);
    const std::vector<std::string> after =
        lineModeWorlds({"--seed", rows[2][9]}, std::vector<PassAnswers>(3));
    EXPECT_EQ(after, std::vector<std::string>(worlds.begin() + 1, worlds.end()));
    const std::vector<std::string> next = lineModeWorlds(
        {"--seed", std::to_string(std::stoull(seed) + 1)}, std::vector<PassAnswers>(4));
    for (const std::string& world : next) {
      EXPECT_EQ(std::find(worlds.begin() + 1, worlds.end(), world), worlds.end())
          << "the next seed's run repeats this one's";
    }
  }
}

TEST(Record, EachWorldIsARowWhoseSeedMakesItAgain) {
  WorkDir dir;
  dir.writeConfig("");
  PassAnswers first;
  first.name = "Okoro";
  first.hex = "0304";
  PassAnswers second;
  second.nature = "3";
  second.name = "New Tarsis   ";  // trailing blanks are not kept in the table
  second.hex = " 12 ";
  // Seeded from the clock: the seeds come from the table alone.
  const LineModeResult result =
      runLineMode(dir.path(), worldsInput({first, second}), {"--record", "campaign.tsv"});
  ASSERT_TRUE(exitedWith(result.status, 0)) << describeStatus(result.status);
  const std::vector<std::string> worlds = worldTexts(result.standardOutput);
  ASSERT_EQ(worlds.size(), 2u);

  const std::string table = dir.read("campaign.tsv");
  ASSERT_TRUE(table.ends_with("\n")) << table;
  EXPECT_EQ(table.find('\r'), std::string::npos) << "LF line ends";
  const auto rows = tableRows(table);
  ASSERT_EQ(rows.size(), 3u) << table;
  EXPECT_EQ(table.substr(0, table.find('\n')), kTableHeader);
  const PassAnswers* answers[] = {&first, &second};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), 10u) << table;
    const std::string profile = worlds[i].substr(worlds[i].rfind("\r\n") + 2);
    EXPECT_EQ(row[0], i == 0 ? "0304" : " 12");  // leading blanks are kept, as typed
    EXPECT_EQ(row[1], i == 0 ? "Okoro" : "New Tarsis");
    EXPECT_EQ(row[2], inEHex(profile.substr(23, 9)));
    EXPECT_EQ(row[7], profile.substr(profile.size() - 3));
    EXPECT_EQ(row[8], i == 0 ? "Standard" : "Mature");
    const std::vector<std::string> again = lineModeWorlds({"--seed", row[9]}, {*answers[i]});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], worlds[i]) << "seed " << row[9];
  }

  // A later run appends below, without a second header.
  ASSERT_TRUE(exitedWith(
      runLineMode(dir.path(), worldsInput({first}), {"--record=campaign.tsv"}).status, 0));
  const std::string longer = dir.read("campaign.tsv");
  EXPECT_TRUE(longer.starts_with(table)) << longer;
  EXPECT_EQ(tableRows(longer).size(), 4u) << longer;
  EXPECT_EQ(longer.find(kTableHeader, 1), std::string::npos) << longer;
}

TEST(Record, ATableThatCannotBeOpenedStopsBeforeTheFirstWorld) {
  struct Case {
    std::string path;
    int code;
    std::string operation;
  };
  const Case cases[] = {{"folder", 21, "open"}, {"missing/campaign.tsv", 2, "create"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WorkDir dir;
    dir.writeConfig("world.txt");
    std::filesystem::create_directory(dir.file("folder"));
    const LineModeResult result = runLineMode(dir.path(), worldsInput({{}}), {"--record", c.path});
    EXPECT_TRUE(exitedWith(result.status, c.code)) << describeStatus(result.status);
    EXPECT_TRUE(isRunTimeErrorReport(result.standardOutput, c.code));
    EXPECT_NE(
        result.standardError.find("cannot " + c.operation + " the world table '" + c.path + "'"),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find(std::string(kPressReturn)), std::string::npos)
        << "no world was begun";
    EXPECT_FALSE(dir.exists("world.txt"));
  }
}

}  // namespace
}  // namespace e2e
