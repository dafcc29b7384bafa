/*
 * Pins down what the user sees when the program stops on a run-time error: the report with its
 * code and place, and the words that explain it. The first and third tests compare built strings,
 * while the second really stops a child process and looks at its output and exit code. The last
 * test reads the program's sources and the table in doc/dialogue.md as text, so it needs the
 * source tree when it runs.
 */
#include "console/runtime_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// The stop test's place shows no unit.
static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0; }

namespace {

TEST(RunTimeErrorReport, ThreeDigitsAndPlace) {
  const unsigned line = __LINE__;
  const std::string report = runTimeErrorReport(2, 0x0401, line);
  EXPECT_EQ(report.substr(0, 21), "Runtime error 002 at ");
  char expected[16];
  std::snprintf(expected, sizeof expected, "0401:%04u.\r\n", line);
  EXPECT_EQ(report.substr(21), expected);
  EXPECT_EQ(runTimeErrorReport(101, 0, 7), "Runtime error 101 at 0000:0007.\r\n");
  EXPECT_EQ(runTimeErrorReport(13, 0x0501, 1289), "Runtime error 013 at 0501:1289.\r\n");
}

TEST(RunTimeErrorStop, ReportsOnStandardOutputAndExitsWithTheCode) {
  // The stop ends the process, so it runs in a child, and the redirection there leaves this
  // process's standard output alone. The place is 0000 because this file's own runTimeErrorUnit
  // returns 0.
  EXPECT_EXIT(
      {
        // The report goes to standard output; send it where the death test sees it.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        check(kWriteNotCompleted);
      },
      ::testing::ExitedWithCode(101),
      "^Runtime error 101 at 0000:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
}

TEST(RunTimeErrorWords, TellTheOperationTheFileAndTheReason) {
  const auto file = [](int code, std::string_view operation, std::string name,
                       std::string_view role, int errorNumber) {
    // Each failure carries the advice "make one", yet just the first case, an open with error 2,
    // expects it in the words.
    return FileFailure{code, operation, std::move(name), role, "make one", errorNumber, {}};
  };
  const struct {
    int code;
    FileFailure failure;
    std::string words;
  } cases[] = {
      {2, file(2, "open", "corvande.dat", "", 2),
       "corvander: cannot open 'corvande.dat' in /home/u: No such file or directory; make one\n"},
      {13, file(13, "open", "corvande.dat", "", 13),
       "corvander: cannot open 'corvande.dat' in /home/u: Permission denied\n"},
      {2, file(2, "create", "/no/w.txt", "the world file", 2),
       "corvander: cannot create the world file '/no/w.txt': No such file or directory\n"},
      {101, file(101, "write", "", "the world file", 32),
       "corvander: cannot write the world file (standard output): Broken pipe\n"},
      {101, file(101, "write", "w.txt", "the world file", 0),
       "corvander: cannot write the world file 'w.txt' in /home/u: a write did not complete\n"},
      {22, file(22, "create", std::string("a\0\x1b", 3), "the world file", 22),
       "corvander: cannot create the world file 'a\\x00\\x1B' in /home/u: Invalid argument\n"},
      // A failure of the console, with an older file failure left over.
      {100, file(2, "open", "x", "", 2),
       "corvander: console input ended while an answer was awaited\n"},
  };
  for (const auto& c : cases) {
    // The folder is named just for a relative path: "/no/w.txt" stands alone, and an empty name
    // becomes standard output.
    EXPECT_EQ(runTimeErrorWords(c.code, c.failure, "/home/u"), c.words);
  }
}

// Every source file that can stop the program names a unit number of its
// own, the one doc/dialogue.md's table gives it, so that a renamed file cannot
// silently show 0000; check does not compile in a file without one.
TEST(RunTimeErrorUnit, EverySourceFileThatStopsTheProgramHasItsOwn) {
  namespace fs = std::filesystem;
  const fs::path root(CORVANDER_SOURCE_DIR);
  const fs::path sources = root / "src";
  // The table of doc/dialogue.md: "| 0101 | src/control/main_loop.cpp |".
  std::map<std::string, unsigned> documented;
  {
    std::ifstream in(root / "doc" / "dialogue.md");
    const std::regex row(R"(^\| (\d{4}) \| src/(\S+) \|$)");
    std::smatch found;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_match(line, found, row)) {
        // Read as hexadecimal, like the constants in the sources, so a row's 0101 is 0x0101 and
        // the two compare equal.
        documented[found[2]] = static_cast<unsigned>(std::stoul(found[1], nullptr, 16));
      }
    }
  }
  // The declaration must keep this exact spelling on one line; in any other form the file counts
  // as having unit 0.
  const std::regex declared(
      R"(static constexpr unsigned runTimeErrorUnit\(ThisFile\) \{ return 0x([0-9]{4}); \})");
  std::set<unsigned> seen;
  int stopping = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string name = fs::relative(entry.path(), sources).string();
    std::smatch found;
    const unsigned unit = std::regex_search(text, found, declared)
                              ? static_cast<unsigned>(std::stoul(found[1], nullptr, 16))
                              : 0;
    // A plain text search: the words also count inside a comment or at the end of a longer name.
    const bool stops = text.find("check(") != std::string::npos ||
                       text.find("stopWithRunTimeError(") != std::string::npos;
    if (name == "console/runtime_error.cpp") continue;  // defines them
    if (stops) {
      ++stopping;
      EXPECT_NE(unit, 0u) << name << " stops the program but has no unit";
      EXPECT_TRUE(seen.insert(unit).second) << name << " shares its unit";
      // A file without a row yields 0 here and so differs from its nonzero unit.
      EXPECT_EQ(unit, documented[name]) << name << " has another unit than doc/dialogue.md's";
    } else {
      EXPECT_EQ(unit, 0u) << name << " has a unit but never stops the program";
    }
  }
  EXPECT_EQ(stopping, 11);
  // Catches a row left behind for a file that is gone or no longer stops the program. Both counts
  // change when a stopping file is added.
  EXPECT_EQ(documented.size(), 11u);
}

}  // namespace
