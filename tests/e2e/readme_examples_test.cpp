// The line-mode examples of the README and of doc/dialogue.md work as
// written, run from the project's root: here a folder laid out as one
// (build/ and play/ as scripts/run leaves them).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

// A file's indented command lines that feed build/corvander, outside the
// README's section of worlds in bulk (whose examples have a test of their
// own).
std::vector<std::string> lineModeExamples(const std::string& file) {
  std::istringstream in(sourceFile(file));
  std::vector<std::string> examples;
  bool inBulk = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inBulk = line == "## Worlds in bulk";
    if (!inBulk && line.starts_with("    ") && line.find("| ") != std::string::npos &&
        line.find("build/corvander") != std::string::npos) {
      examples.push_back(line.substr(line.find_first_not_of(' ')));
    }
  }
  return examples;
}

TEST(DocumentedExamples, LineModeExamplesRunFromTheProjectsRoot) {
  std::vector<std::string> examples;
  for (const std::string file : {"README.md", "doc/dialogue.md"}) {
    const std::vector<std::string> shown = lineModeExamples(file);
    EXPECT_FALSE(shown.empty()) << file << " shows no line-mode example";
    examples.insert(examples.end(), shown.begin(), shown.end());
  }
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    WorkDir root;
    const std::filesystem::path binary = CORVANDER_BINARY;
    std::filesystem::create_directory_symlink(binary.parent_path(), root.file("build"));
    std::filesystem::create_directory(root.file("play"));
    root.write("play/corvande.dat", "world.txt\r\n");  // as scripts/run writes it
    const std::string command = "cd '" + root.path() + "' && " + example;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
    const std::string world = root.read("play/world.txt");
    EXPECT_NE(world.find("UNIVERSAL WORLD PROFILE\r\nOkoro"), std::string::npos) << world;
    // The table of an example with --record is the one doc/dialogue.md
    // shows.
    if (root.exists("play/campaign.tsv")) {
      std::string row = root.read("play/campaign.tsv");
      row = row.substr(row.find('\n') + 1);
      row.pop_back();
      for (std::size_t tab; (tab = row.find('\t')) != std::string::npos;) {
        row.replace(tab, 1, " | ");
      }
      EXPECT_NE(sourceFile("doc/dialogue.md").find("\n| " + row + " |\n"), std::string::npos)
          << "doc/dialogue.md should show the row " << row;
    }
  }
}

}  // namespace
}  // namespace e2e
