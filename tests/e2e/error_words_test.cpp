// After a run-time error the terminal, given back, shows in words what
// failed, while standard output holds the report line alone.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace e2e
