// A batch's worlds as report pages (--format report), byte for byte the
// dialogue's world files, and the dice behind each world (--explain): in
// each format of the batch, and appended to a file by the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

LineModeResult batch(const WorkDir& dir, const std::vector<std::string>& arguments) {
  return runLineMode(dir.path(), "", arguments);
}

testing::AssertionResult ranCleanly(const LineModeResult& run) {
  if (!run.timedOut && exitedWith(run.status, 0)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << describeStatus(run.status) << "\n" << run.standardError;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    pieces.push_back(text.substr(start, at - start));
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The world texts the dialogue sent to standard output, each begun by its
// "StarPort -" line (a CR LF stands between one and the next).
std::vector<std::string> worldTexts(const std::string& output) {
  std::vector<std::string> worlds;
  for (std::size_t at = output.find("StarPort -"); at != std::string::npos;) {
    const std::size_t next = output.find("\r\nStarPort -", at);
    worlds.push_back(output.substr(at, next == std::string::npos ? next : next - at));
    at = next == std::string::npos ? next : next + 2;
  }
  return worlds;
}

// The dialogue in line mode, its world file on standard output: one pass
// for each of `passes`.
LineModeResult dialogue(const WorkDir& dir, const std::vector<PassAnswers>& passes,
                        const std::vector<std::string>& arguments) {
  std::string input;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    input += passInput(passes[i]) + (i + 1 < passes.size() ? "y\n" : "n\n");
  }
  dir.writeConfig("");
  return runLineMode(dir.path(), input, arguments);
}

// The lines of a tab batch without its comment lines ("# Sector: ..."):
// the header, then a row for each world.
std::vector<std::string> tableLines(const std::string& table) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(table)) {
    if (!line.starts_with("#")) lines.push_back(line);
  }
  return lines;
}

// The name of each world of a text batch: its profile line's first 15
// characters, trailing blanks dropped.
std::vector<std::string> namesOf(const std::string& profileLines) {
  std::vector<std::string> names;
  for (const std::string& line : linesOf(profileLines)) {
    const std::string cells = line.substr(0, 15);
    names.push_back(cells.substr(0, cells.find_last_not_of(' ') + 1));
  }
  return names;
}

struct Answers {
  std::vector<std::string> batchArguments;  // --nature, --starport
  std::string nature;                       // as the dialogue is answered
  std::string starport;                     // n, or y and the pick
  std::string pick;
};

// --worlds N --format report is N world files, a form feed apart, each the
// dialogue's for the same seed and answers, the batch's name typed.
TEST(ReportFormat, EachWorldIsTheDialoguesWorldFile) {
  const std::vector<Answers> cases = {
      {{}, "2", "n", ""},
      {{"--nature", "cluster"}, "4", "n", ""},
      {{"--nature", "backwater", "--starport", "B"}, "1", "y", "B"},
  };
  for (const Answers& answers : cases) {
    SCOPED_TRACE(argumentText(answers.batchArguments));
    WorkDir dir;
    std::vector<std::string> arguments = {"--worlds", "4", "--seed", "1234"};
    arguments.insert(arguments.end(), answers.batchArguments.begin(), answers.batchArguments.end());
    const LineModeResult text = batch(dir, arguments);
    arguments.insert(arguments.end(), {"--format", "report"});
    const LineModeResult report = batch(dir, arguments);
    ASSERT_TRUE(ranCleanly(text));
    ASSERT_TRUE(ranCleanly(report));
    std::vector<PassAnswers> passes;
    for (const std::string& name : namesOf(text.standardOutput)) {
      PassAnswers pass;
      pass.nature = answers.nature;
      pass.starport = answers.starport;
      pass.pick = answers.pick;
      pass.name = name;
      pass.hex = "";
      passes.push_back(pass);
    }
    ASSERT_EQ(passes.size(), 4u);
    const LineModeResult made = dialogue(dir, passes, {"--seed", "1234"});
    ASSERT_TRUE(exitedWith(made.status, 0)) << made.standardError;
    EXPECT_EQ(split(report.standardOutput, '\f'), worldTexts(made.standardOutput));
  }
}

// In hexes: a world's pages are the dialogue's for its own seed, its name
// and its hex typed.
TEST(ReportFormat, AHexWorldIsTheDialoguesWorldFileForItsSeed) {
  WorkDir dir;
  const LineModeResult table = batch(dir, {"--subsector", "C", "--seed", "7", "--format", "tab"});
  const LineModeResult report =
      batch(dir, {"--subsector", "C", "--seed", "7", "--format", "report"});
  ASSERT_TRUE(ranCleanly(table));
  ASSERT_TRUE(ranCleanly(report));
  const std::vector<std::string> rows = tableLines(table.standardOutput);
  const std::vector<std::string> pages = split(report.standardOutput, '\f');
  ASSERT_EQ(pages.size() + 1, rows.size()) << "a world file for each row";
  for (const std::size_t row : {std::size_t{1}, rows.size() - 1}) {
    const std::vector<std::string> fields = split(rows[row], '\t');
    PassAnswers pass;
    pass.hex = fields[0];
    pass.name = fields[1];
    const LineModeResult made = dialogue(dir, {pass}, {"--seed", fields.back()});
    ASSERT_EQ(worldTexts(made.standardOutput).size(), 1u) << made.standardError;
    EXPECT_EQ(pages[row - 1], worldTexts(made.standardOutput)[0]);
  }
}

// A world read from a file has only what the file holds: the pages show '?'
// for what it does not know, its trade codes among its remarks, and its
// profile line is the text format's; --explain says it has no dice.
TEST(ReportFormat, AWorldReadFromAFileShowsWhatTheFileHolds) {
  WorkDir dir;
  dir.write("read.tsv",
            "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\n"
            "0304\tOkoro\tB684977-8\tN\tHi Cp\t\t\n");
  const LineModeResult text = batch(dir, {"--from", "read.tsv"});
  const LineModeResult report =
      batch(dir, {"--from", "read.tsv", "--format", "report", "--explain"});
  ASSERT_TRUE(ranCleanly(text));
  ASSERT_TRUE(ranCleanly(report));
  const std::vector<std::string> lines = split(report.standardOutput, '\n');
  ASSERT_EQ(lines.size(), 24u) << report.standardOutput;
  EXPECT_EQ(lines[0], "StarPort -B\r");
  EXPECT_EQ(lines[8], "Naval Base present.\r");
  EXPECT_EQ(lines[13], "Hi,\r");
  EXPECT_EQ(lines[14], "Population Multiplier -?\r");
  EXPECT_EQ(lines[17], "Travel Zone -G\r");
  EXPECT_EQ(lines[21] + "\n",
            text.standardOutput.substr(0, text.standardOutput.size() - 1) + "\r\n");
  EXPECT_EQ(lines[22], "no dice of Okoro at 0304: read from a file\r");
  EXPECT_EQ(lines[23], "");
}

// The rolls of --explain against the worlds: the same worlds and seeds as
// without it, each rule in the order the rules roll, each result the
// world's value and made of its dice, modifiers and limits.
const char* const kRollsCheck = R"py(import json, sys
plain = [json.loads(line) for line in open(sys.argv[1])]
explained = [json.loads(line) for line in open(sys.argv[2])]
rolled = sys.argv[3] == "rolled"
assert plain and len(plain) == len(explained), (len(plain), len(explained))
fields = {"starport": "starport", "size": "size", "atmosphere": "atmosphere",
          "hydrographics": "hydrographics", "population": "population",
          "government": "government", "law level": "lawLevel", "tech level": "techLevel",
          "population multiplier": "populationMultiplier", "gas giants": "gasGiants",
          "planetoid belts": "planetoidBelts"}
bases = {"naval base": "naval", "scout base": "scout", "non-military base": "nonMilitary"}
port_bases = {"A": ["naval base", "scout base", "non-military base"],
              "B": ["naval base", "scout base", "non-military base"],
              "C": ["scout base", "non-military base"], "D": ["scout base"], "E": [], "X": []}
for before, after in zip(plain, explained):
    rolls = after.pop("rolls")
    assert before == after, (before, after)
    order = (["starport"] if rolled else []) + ["size", "atmosphere", "hydrographics",
        "population", "government", "law level", "tech level"] + port_bases[after["starport"]] + [
        "population multiplier", "gas giants", "planetoid belts"]
    assert [r["rule"] for r in rolls] == order, ([r["rule"] for r in rolls], order)
    for r in rolls:
        assert list(r) == ["rule", "dice", "modifiers", "limits", "result"], r
        rule, dice, limits = r["rule"], r["dice"], r["limits"]
        total = sum(dice) + sum(m["value"] for m in r["modifiers"])
        if rule in bases:
            assert r["result"] == after["bases"][bases[rule]], r
            threshold = int(limits[0].split()[2])
            assert r["result"] == (sum(dice) >= threshold), r
            continue
        assert r["result"] == after[fields[rule]], (r, after)
        if rule == "population multiplier":
            # a coin (0 or 1), not added, and a draw of 0 to 4
            coin, draw = dice
            assert coin in (0, 1) and 0 <= draw <= 4 and r["result"] == total - coin, r
            assert r["modifiers"] == ([{"reason": "coin 1", "value": 5}] if coin else []), r
            continue
        assert all(1 <= face <= 6 for face in dice), r
        assert len(dice) == (1 if rule == "tech level" else 4 if len(dice) == 4 else 2), r
        if rule in ("starport", "gas giants", "planetoid belts"):
            continue
        if any("gives 0" in limit for limit in limits):
            assert r["result"] == 0 and not r["modifiers"], r
        elif limits:
            assert limits == ["at least 0 (was %d)" % total] and total < 0 and r["result"] == 0, r
        else:
            assert r["result"] == total, r
print("ok")
)py";

TEST(Explain, TheRollsOfEveryWorldMakeItsValuesAndChangeNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--worlds", "3000", "--seed", "11"},
      {"--worlds", "3000", "--seed", "12", "--nature", "backwater"},
      {"--worlds", "2000", "--seed", "13", "--nature", "cluster"},
      {"--worlds", "500", "--seed", "14", "--starport", "A"},
      {"--sector", "--seed", "15", "--density", "dense"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(argumentText(arguments));
    WorkDir dir;
    std::vector<std::string> json = arguments;
    json.insert(json.end(), {"--format", "json"});
    const LineModeResult plain = batch(dir, json);
    json.push_back("--explain");
    const LineModeResult explained = batch(dir, json);
    ASSERT_TRUE(ranCleanly(plain));
    ASSERT_TRUE(ranCleanly(explained));
    dir.write("plain.jsonl", plain.standardOutput);
    dir.write("explained.jsonl", explained.standardOutput);
    const bool rolled = arguments.size() < 5 || arguments[4] != "--starport";
    EXPECT_TRUE(
        pythonAccepts(dir, kRollsCheck,
                      std::string("plain.jsonl explained.jsonl ") + (rolled ? "rolled" : "given")));
  }
}

// Text: each profile line, then its lines. Tab: the table as it is on
// standard output, the lines on standard error. Report: after the pages.
TEST(Explain, EachFormatPutsTheLinesAfterItsWorld) {
  WorkDir dir;
  const std::vector<std::string> hexes = {"--subsector", "B", "--seed", "21"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = hexes;
    arguments.insert(arguments.end(), more.begin(), more.end());
    const LineModeResult run = batch(dir, arguments);
    EXPECT_TRUE(ranCleanly(run)) << argumentText(arguments);
    return run;
  };
  const std::string profileLines = with({}).standardOutput;
  const LineModeResult text = with({"--explain"});
  const LineModeResult table = with({"--format", "tab"});
  const LineModeResult tableExplained = with({"--format", "tab", "--explain"});
  const std::string report = with({"--format", "report"}).standardOutput;
  const std::string reportExplained = with({"--format", "report", "--explain"}).standardOutput;

  // The text's lines without those of the dice are the plain text; the dice
  // are the tab format's standard error, each block headed by its world.
  std::string worldLines;
  std::string diceLines;
  std::vector<std::string> rows = tableLines(table.standardOutput);
  std::size_t row = 1;
  for (const std::string& line : linesOf(text.standardOutput)) {
    if (line.starts_with("dice of ")) {
      const std::vector<std::string> fields = split(rows.at(row++), '\t');
      EXPECT_EQ(line, "dice of " + fields[1] + " at " + fields[0] + ", seed " + fields.back() +
                          ", Standard nature:");
    }
    (line.starts_with("dice of ") || line.starts_with("  ") ? diceLines : worldLines) +=
        line + "\n";
  }
  EXPECT_EQ(row, rows.size());
  EXPECT_EQ(worldLines, profileLines);
  EXPECT_EQ(tableExplained.standardOutput, table.standardOutput);
  EXPECT_EQ(tableExplained.standardError, diceLines);

  // Each world's pages, CR LF, then its lines with CR LF.
  const std::vector<std::string> pages = split(report, '\f');
  const std::vector<std::string> explainedPages = split(reportExplained, '\f');
  ASSERT_EQ(explainedPages.size(), pages.size());
  std::string reportDice;
  for (std::size_t world = 0; world < pages.size(); ++world) {
    ASSERT_TRUE(explainedPages[world].starts_with(pages[world] + "\r\ndice of "));
    reportDice += explainedPages[world].substr(pages[world].size() + 2);
  }
  std::string crlf;
  for (const std::string& line : linesOf(diceLines)) crlf += line + "\r\n";
  EXPECT_EQ(reportDice, crlf);
}

// The dialogue's --explain FILE: each world's lines appended whole, those
// the batch writes for the same seed and answers; the worlds unchanged.
TEST(Explain, TheDialogueAppendsEachWorldsLinesToTheFile) {
  WorkDir dir;
  const LineModeResult text = batch(dir, {"--worlds", "3", "--seed", "99", "--explain"});
  ASSERT_TRUE(ranCleanly(text));
  std::string diceLines;
  std::vector<PassAnswers> passes;
  for (const std::string& line : linesOf(text.standardOutput)) {
    if (line.starts_with("dice of ") || line.starts_with("  ")) {
      diceLines += line + "\n";
    } else {
      PassAnswers pass;
      pass.name = namesOf(line + "\n")[0];
      pass.hex = "";
      passes.push_back(pass);
    }
  }
  const LineModeResult plain = dialogue(dir, passes, {"--seed", "99"});
  const LineModeResult explained = dialogue(dir, passes, {"--seed", "99", "--explain", "dice.txt"});
  ASSERT_TRUE(exitedWith(explained.status, 0)) << explained.standardError;
  EXPECT_EQ(explained.standardOutput, plain.standardOutput);
  EXPECT_EQ(dir.read("dice.txt"), diceLines);

  // A second run appends after what is there.
  const LineModeResult again = dialogue(dir, {passes[0]}, {"--seed", "99", "--explain=dice.txt"});
  ASSERT_TRUE(exitedWith(again.status, 0)) << again.standardError;
  EXPECT_EQ(dir.read("dice.txt"),
            diceLines + diceLines.substr(0, diceLines.find("\ndice of ") + 1));
}

// The README and doc/dialogue.md show the lines their example leaves.
TEST(Explain, TheDocumentationShowsWhatItsExampleLeaves) {
  WorkDir dir;
  const LineModeResult run =
      dialogue(dir, {PassAnswers{}}, {"--seed", "1234", "--explain", "dice.txt"});
  ASSERT_TRUE(exitedWith(run.status, 0)) << run.standardError;
  std::string shown;
  for (const std::string& line : linesOf(dir.read("dice.txt"))) shown += "    " + line + "\n";
  for (const std::string file : {"README.md", "doc/dialogue.md"}) {
    EXPECT_NE(sourceFile(file).find("\n" + shown + "\n"), std::string::npos) << file << "\n"
                                                                             << shown;
  }
}

TEST(Explain, RefusesAFileInABatchAndNoneInTheDialogue) {
  WorkDir dir;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--worlds", "2", "--explain", "dice.txt"},
                                             {"--explain"},
                                             {"--record", "t.tsv", "--explain", "t.tsv"}}) {
    const LineModeResult run = batch(dir, arguments);
    EXPECT_TRUE(exitedWith(run.status, 200)) << argumentText(arguments);
    EXPECT_NE(run.standardError.find("--explain"), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{}) << "nothing is made";
}

}  // namespace
}  // namespace e2e
