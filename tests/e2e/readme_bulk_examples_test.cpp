// The examples of worlds in bulk, of the README and of doc/batch.md, work as
// written, run from the project's root (here a folder laid out as one,
// build/ as the build leaves it), and leave what they say: JSON lines, a TSV
// table, a map that renders. So do the README's recipe and the round trip
// of doc/sector-files.md, each step on what the one before left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

// The indented lines of a file that start build/corvander, in its sections
// whose heading starts with `heading` (all of them for an empty one).
std::vector<std::string> commandsOf(const std::string& file, const std::string& heading,
                                    bool withSed = false) {
  std::istringstream in(sourceFile(file));
  std::vector<std::string> commands;
  bool inSection = heading.empty();
  for (std::string line; std::getline(in, line);) {
    if (!heading.empty() && line.starts_with("## ")) inSection = line.starts_with(heading);
    if (inSection &&
        (line.starts_with("    build/corvander") || (withSed && line.starts_with("    sed ")))) {
      commands.push_back(line.substr(4));
    }
  }
  return commands;
}

std::vector<std::string> bulkExamples() {
  std::vector<std::string> examples = commandsOf("README.md", "## Worlds in bulk");
  EXPECT_FALSE(examples.empty()) << "README.md shows no examples of worlds in bulk";
  const std::vector<std::string> reference = commandsOf("doc/batch.md", "");
  examples.insert(examples.end(), reference.begin(), reference.end());
  return examples;
}

// The file after `> ` or after `option `, empty when there is none.
std::string fileAfter(const std::string& example, const std::string& before) {
  // `before` goes into the pattern as regex source, so a caller must escape special characters, as
  // the `| head -n ` search does. The match stops at the next space: in "--seed 7 --sector" the
  // text after "--seed " is "7".
  const std::regex pattern(before + "([^ ]+)");
  std::smatch found;
  return std::regex_search(example, found, pattern) ? found[1].str() : std::string();
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(BulkExamples, RunAsWrittenAndLeaveWhatTheySay) {
  const std::vector<std::string> examples = bulkExamples();
  ASSERT_GE(examples.size(), 4u) << "doc/batch.md shows no examples of worlds in bulk";
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    WorkDir root;
    std::filesystem::create_directory_symlink(std::filesystem::path(CORVANDER_BINARY).parent_path(),
                                              root.file("build"));
    const LineModeResult run = runShell(root.path(), example);
    ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status);
    EXPECT_EQ(run.standardError, "");
    int checks = 0;
    const std::string output = fileAfter(example, "> ");
    const std::string seed = fileAfter(example, "--seed ");
    if (output.ends_with(".jsonl")) {
      const char* hexes = example.find("--worlds") != std::string::npos ? " none" : " hexes";
      EXPECT_TRUE(pythonAccepts(root, kJsonCheck, output + hexes));
      ++checks;
    }
    if (output.ends_with(".tsv")) {
      const std::size_t rows = lineCount(withoutComments(root.read(output))) - 1;
      EXPECT_TRUE(pythonAccepts(root, kTableCheck, output + " " + std::to_string(rows)));
      ++checks;
    }
    if (const std::string map = fileAfter(example, "--map "); !map.empty()) {
      const bool sector = example.find("--sector") != std::string::npos;
      const std::string letter = fileAfter(example, "--subsector ");
      const std::string area =
          sector ? "Sector" : "Subsector " + (letter.size() == 1 ? letter : std::string("A"));
      const std::string title =
          "'" + area + ": ?*, seed " + seed + "' " + (sector ? "1280 " : "80 ");
      const std::string worlds = std::to_string(lineCount(withoutComments(root.read(output))));
      EXPECT_TRUE(rendersWithoutWarnings(root, map));
      EXPECT_TRUE(pythonAccepts(root, kMapCheck, map + " " + title + worlds));
      ++checks;
    }
    if (const std::string head = fileAfter(example, "\\| head -n "); !head.empty()) {
      EXPECT_EQ(lineCount(run.standardOutput), std::stoul(head)) << run.standardOutput;
      ++checks;
    }
    EXPECT_GT(checks, 0) << "an example that this test does not read back";
  }
}

// The game master's round trip of doc/sector-files.md runs as written: made,
// edited, rerolled and drawn, each step keeping what the one before left.
TEST(BulkExamples, TheRoundTripRunsAsWritten) {
  const std::vector<std::string> commands = commandsOf("doc/sector-files.md", "", true);
  ASSERT_EQ(commands.size(), 4u) << "make, edit, reroll, draw";
  WorkDir root;
  std::filesystem::create_directory_symlink(std::filesystem::path(CORVANDER_BINARY).parent_path(),
                                            root.file("build"));
  std::string script = "set -e\n";
  for (const std::string& command : commands) script += command + "\n";
  const LineModeResult run = runShell(root.path(), script);
  ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  std::istringstream made(root.read("sector.tsv"));
  std::istringstream rerolled(root.read("rerolled.tsv"));
  std::vector<std::string> before, after;
  for (std::string line; std::getline(made, line);) before.push_back(line);
  for (std::string line; std::getline(rerolled, line);) after.push_back(line);
  ASSERT_GT(before.size(), 2u);
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const std::string& row) {
    return row.starts_with("0102\tNew Haven\t");
  })) << "the edit";
  for (const std::string& row : before) {
    const bool rerolledHex = row.starts_with("0101\t") || row.starts_with("0202\t");
    EXPECT_EQ(std::find(after.begin(), after.end(), row) != after.end(), !rerolledHex) << row;
  }
  EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                          [](const std::string& row) { return row.starts_with("0202\t"); }));
  const LineModeResult pages = runShell(root.path(), "pdfinfo sector.pdf");
  EXPECT_NE(pages.standardOutput.find("Pages:           17"), std::string::npos)
      << pages.standardOutput;
  // The names the sector was made with, kept through the edit by the
  // table's comment lines, in the metadata and on the map.
  EXPECT_TRUE(pythonAccepts(root, R"py(import re, subprocess, xml.etree.ElementTree as ET
made = {}
for line in open("sector.tsv", encoding="utf-8"):
    found = re.match(r"# (Sector|Subsector [A-P]): (.*)", line.rstrip("\n"))
    if found:
        made[found.group(1)] = found.group(2)
assert len(made) == 17, made
root = ET.parse("sector.xml").getroot()
assert root.tag == "Sector" and root.find("Name").text == made["Sector"]
names = {"Subsector " + s.get("Index"): s.text for s in root.find("Subsectors")}
assert len(names) == 16 and all(made[k] == v for k, v in names.items()), names
text = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "sector.pdf", "-"], capture_output=True,
                      text=True, check=True).stdout
assert "Sector: " + made["Sector"] in text and "Seed" not in text, text[:300]
print("ok")
)py",
                            ""));
}

// The README's recipe runs as written, step by step, and each step leaves
// what the text says of it.
TEST(BulkExamples, TheReadmesRecipeRunsAsWritten) {
  const std::vector<std::string> commands =
      commandsOf("README.md", "## A game master's recipe", true);
  ASSERT_EQ(commands.size(), 6u) << "subsector, sector, atlas, edit, redraw, reroll";
  WorkDir root;
  std::filesystem::create_directory_symlink(std::filesystem::path(CORVANDER_BINARY).parent_path(),
                                            root.file("build"));
  const auto step = [&](std::size_t at) {
    SCOPED_TRACE(commands[at]);
    // A sector's 17 pages on a busy machine.
    const LineModeResult run = runShell(root.path(), commands[at], std::chrono::minutes(5));
    EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
    EXPECT_EQ(run.standardError, "");
  };
  const auto pages = [&](const std::string& pdf) {
    const std::string info = runShell(root.path(), "pdfinfo " + pdf).standardOutput;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  };
  const auto text = [&](const std::string& pdf) {
    return runShell(root.path(), "pdftotext -layout " + pdf + " -").standardOutput;
  };

  // A subsector: its table and its one page.
  step(0);
  const std::string subsector = root.read("subsector-c.tsv");
  EXPECT_TRUE(pythonAccepts(
      root, kTableCheck,
      "subsector-c.tsv " + std::to_string(lineCount(withoutComments(subsector)) - 1)));
  EXPECT_EQ(pages("subsector-c.pdf"), 1);

  // The sector: its table, 17 pages, the atlas; subsector C holds the very
  // rows of the sector's hexes 1701 to 2410.
  step(1);
  step(2);
  EXPECT_EQ(pages("sector.pdf"), 17);
  EXPECT_TRUE(root.read("atlas.html").starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(pythonAccepts(root, R"py(import sys
def rows(name):
    return [l for l in open(name, encoding="utf-8") if l[:1].isdigit()]
def in_c(row):
    return 17 <= int(row[:2]) <= 24 and int(row[2:4]) <= 10
sector, subsector = rows("sector.tsv"), rows("subsector-c.tsv")
assert subsector and subsector == [r for r in sector if in_c(r)], subsector
print("ok")
)py",
                            ""));

  // The edit, and the sector drawn again from its table.
  step(3);
  const std::string edited = root.read("sector.tsv");
  ASSERT_NE(edited.find("\n0102\tNew Haven\t"), std::string::npos) << "the edit";
  step(4);
  EXPECT_EQ(pages("sector.pdf"), 17);
  const std::string redrawn = text("sector.pdf");
  EXPECT_NE(redrawn.find("New Haven"), std::string::npos);
  EXPECT_NE(redrawn.find("Worlds read from sector.tsv"), std::string::npos);

  // The reroll: 0103 replaced, 0202 filled, every other row and the names'
  // comment lines as they were; the PDF printed again holds the new worlds.
  step(5);
  const std::vector<std::string> before = linesOf(edited);
  const std::vector<std::string> after = linesOf(root.read("rerolled.tsv"));
  for (const std::string& row : before) {
    const bool rerolled = row.starts_with("0103\t") || row.starts_with("0202\t");
    EXPECT_EQ(std::find(after.begin(), after.end(), row) != after.end(), !rerolled) << row;
  }
  std::vector<std::string> newNames;
  for (const std::string& row : after) {
    if (row.starts_with("0103\t") || row.starts_with("0202\t")) {
      newNames.push_back(row.substr(5, row.find('\t', 5) - 5));
    }
  }
  ASSERT_EQ(newNames.size(), 2u) << "0103 and 0202 hold worlds";
  EXPECT_EQ(pages("sector.pdf"), 17);
  const std::string printed = text("sector.pdf");
  for (const std::string& name : newNames) EXPECT_NE(printed.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace e2e
