// After a run-time error the terminal, given back, shows in words what
// failed, while standard output holds the report line alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

TEST(ErrorWords, AMissingConfigurationFileIsExplainedOnTheTerminal) {
  WorkDir dir;  // no corvande.dat
  SessionOptions options;
  options.workDir = dir.path();
  options.captureStdout = true;
  options.standardErrorToTerminal = true;
  TerminalSession t(options);
  ASSERT_TRUE(answerTitle(t));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
  EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status);
  EXPECT_EQ(t.standardOutput(), "Runtime error 002 at 0401:0047.\r\n");
  ASSERT_TRUE(t.waitForText("corvander: cannot open 'corvande.dat' in "));
  // The line wraps at the terminal's edge: its rows read back to back.
  std::string shown;
  for (int row = 1; row <= t.rows(); ++row) shown += t.rowText(row);
  EXPECT_NE(shown.find("' in " + std::filesystem::canonical(dir.path()).string() +
                       ": No such file or directory; make one that names the world file, for "
                       "example with printf 'world.txt\\r\\n' > corvande.dat   "),
            std::string::npos)
      << t.dump();
  EXPECT_FALSE(t.altScreen());
}

// With the world file on standard output, a stop after a world does not run
// into its profile line, which has no line end: a reader of the stream sees
// the world, then the report on a line of its own.
TEST(ErrorWords, TheReportAfterAWorldStartsOnALineOfItsOwn) {
  WorkDir dir;
  dir.writeConfig("");
  const LineModeResult result = runLineMode(dir.path(), passInput());  // one answer short
  ASSERT_TRUE(exitedWith(result.status, 100)) << describeStatus(result.status);
  const std::string& out = result.standardOutput;
  const std::size_t report = out.rfind("\r\nRuntime error ");
  ASSERT_NE(report, std::string::npos) << out;
  EXPECT_TRUE(isRunTimeErrorReport(out.substr(report + 2), 100)) << out;
  const std::string world = out.substr(0, report);
  EXPECT_TRUE(world.starts_with("StarPort -")) << out;
  EXPECT_EQ(std::count(world.begin(), world.end(), '\n'), 21) << "the 22 lines, then the report";
  EXPECT_NE(world.substr(world.rfind("\r\n") + 2).find("Okoro"), std::string::npos) << out;
}

}  // namespace
}  // namespace e2e
