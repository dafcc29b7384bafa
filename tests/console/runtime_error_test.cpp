#include "console/runtime_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(RunTimeErrorReport, ThreeDigitsAndPlace) {
  const unsigned line = __LINE__;
  const std::string report = runTimeErrorReport(2, "src/report/output_path.cpp", line);
  EXPECT_EQ(report.substr(0, 21), "Runtime error 002 at ");
  char expected[16];
  std::snprintf(expected, sizeof expected, "0401:%04u.\r\n", line);
  EXPECT_EQ(report.substr(21), expected);
  EXPECT_EQ(runTimeErrorReport(101, __FILE__, 7), "Runtime error 101 at 0000:0007.\r\n");
}

TEST(RunTimeErrorStop, ReportsOnStandardOutputAndExitsWithTheCode) {
  EXPECT_EXIT(
      {
        // The report goes to standard output; send it where the death test sees it.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        check(kWriteNotCompleted);
      },
      ::testing::ExitedWithCode(101), "^Runtime error 101 at 0000:[0-9]{4}\\.\r\n$");
}

// Every source file that can stop the program has a unit number of its own,
// so that a renamed file cannot silently show 0000.
TEST(RunTimeErrorUnit, EverySourceFileThatStopsTheProgramHasItsOwn) {
  namespace fs = std::filesystem;
  const fs::path sources = fs::path(CORVANDER_SOURCE_DIR) / "src";
  std::set<unsigned> seen;
  int stopping = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string name = fs::relative(entry.path(), sources).string();
    const unsigned unit = runTimeErrorUnit(name);
    const bool stops = text.find("check(") != std::string::npos ||
                       text.find("stopWithRunTimeError(") != std::string::npos;
    if (name == "console/runtime_error.cpp") continue;  // defines them
    if (stops) {
      ++stopping;
      EXPECT_NE(unit, 0u) << name << " stops the program but has no unit";
      EXPECT_TRUE(seen.insert(unit).second) << name << " shares its unit";
    } else {
      EXPECT_EQ(unit, 0u) << name << " has a unit but never stops the program";
    }
  }
  EXPECT_EQ(stopping, 6);
}

}  // namespace
