// The screen at any size of terminal: a notice where the panel and its
// shadow do not fit, from the first frame on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

constexpr std::string_view kNotice = "Please enlarge the terminal";

class TerminalSize : public testing::Test {
 protected:
  void SetUp() override { dir.writeConfig("world.txt"); }

  TerminalSession& start(int rows, int columns) {
    SessionOptions options;
    options.workDir = dir.path();
    options.rows = rows;
    options.columns = columns;
    session.emplace(options);
    return *session;
  }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

TEST_F(TerminalSize, TooSmallATerminalShowsTheNoticeFromTheFirstFrame) {
  for (const auto& [rows, columns] : {std::pair{20, 74}, std::pair{19, 75}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    session.reset();
    TerminalSession& t = start(rows, columns);
    ASSERT_TRUE(t.waitForText(kNotice));
    EXPECT_TRUE(
        t.screenContains("(now " + std::to_string(columns) + " x " + std::to_string(rows) + ")"));
    // Keys typed meanwhile are kept: the title is answered, the path changed.
    t.send("\ry\rabc\r");
    ASSERT_TRUE(t.waitUntil([&] { return dir.read("corvande.dat") == "abc\r\n"; },
                            "corvande.dat holding abc"));
    t.resize(25, 80);
    ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
    EXPECT_FALSE(t.screenContains(kNotice));
    ASSERT_TRUE(showsFrame(t));
  }
}

}  // namespace
}  // namespace e2e
