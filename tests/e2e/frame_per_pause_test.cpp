// The screen is shown when the program is about to wait for input that has
// not come yet: a typed key at once, a burst of keys in one frame.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// The write calls the process has made so far, -1 when not known.
long writeCalls(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = -1;
  while (in >> name >> value) {
    if (name == "syscw:") return value;
  }
  return -1;
}

TEST(FramePerPause, ATypedKeyAtOnceInOneByteABurstInOneFrame) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  SessionOptions options;
  options.workDir = dir.path();
  TerminalSession t(options);
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPrompt(t, kChangePath, "y"));
  ASSERT_TRUE(waitForPrompt(t, kNewPath));
  const Position start = t.cursor();

  std::size_t before = t.bytesReceived();
  t.send("Z");
  ASSERT_TRUE(t.waitForCursor(Position{start.column + 1, start.row}));
  EXPECT_EQ(t.received().substr(before), "Z");

  const long callsBefore = writeCalls(t.programPid());
  ASSERT_GE(callsBefore, 0);
  const std::string burst(40, 'x');
  t.send(burst);
  ASSERT_TRUE(t.waitForCursor(Position{start.column + 41, start.row}));
  EXPECT_EQ(t.text(start.column, start.row, 41), "Z" + burst);
  // One frame, or two where the burst came in two reads.
  EXPECT_LE(writeCalls(t.programPid()) - callsBefore, 2);

  // A key that changes nothing sends nothing.
  before = t.bytesReceived();
  t.send("\x1b[A");
  t.send("y");
  ASSERT_TRUE(t.waitForCursor(Position{start.column + 42, start.row}));
  EXPECT_EQ(t.received().substr(before), "y");
}

}  // namespace
}  // namespace e2e
