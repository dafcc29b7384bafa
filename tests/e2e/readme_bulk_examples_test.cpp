// The README's examples of worlds in bulk work as written, run from the
// project's root (here a folder laid out as one, build/ as the build leaves
// it), and leave what they say: JSON lines, a TSV table, a map that renders.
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

// The indented lines of the section that start build/corvander.
std::vector<std::string> bulkExamples() {
  std::istringstream in(sourceFile("README.md"));
  std::vector<std::string> examples;
  bool inBulk = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inBulk = line == "## Worlds in bulk";
    if (inBulk && line.starts_with("    build/corvander")) examples.push_back(line.substr(4));
  }
  return examples;
}

// The file after `> ` or after `option `, empty when there is none.
std::string fileAfter(const std::string& example, const std::string& before) {
  const std::regex pattern(before + "([^ ]+)");
  std::smatch found;
  return std::regex_search(example, found, pattern) ? found[1].str() : std::string();
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReadmeBulkExamples, RunAsWrittenAndLeaveWhatTheySay) {
  const std::vector<std::string> examples = bulkExamples();
  ASSERT_GE(examples.size(), 4u) << "README.md shows no examples of worlds in bulk";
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

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The indented lines of a section that start build/corvander or sed, in turn.
std::vector<std::string> sectionCommands(const std::string& heading) {
  std::istringstream in(sourceFile("README.md"));
  std::vector<std::string> commands;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inSection = line.starts_with(heading);
    if (inSection && (line.starts_with("    build/corvander") || line.starts_with("    sed "))) {
      commands.push_back(line.substr(4));
    }
  }
  return commands;
}

// The game master's round trip runs as written: made, edited, rerolled and
// drawn, each step keeping what the one before left.
TEST(ReadmeBulkExamples, TheRoundTripRunsAsWritten) {
  const std::vector<std::string> commands = sectionCommands("## Sectors read back");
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

}  // namespace
}  // namespace e2e
