// Ctrl-Z during a wait that is not for a key suspends at once, with the
// terminal given back; after fg the program redraws and waits again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

class SuspendInAnyWait : public testing::Test {
 protected:
  TerminalSession& start() {
    SessionOptions options;
    options.workDir = dir.path();
    options.underShell = true;
    session.emplace(options);
    return *session;
  }

  // Ctrl-Z: the program stops with the terminal given back, then fg.
  void suspendAndResume(bool typeCtrlZ = true) {
    TerminalSession& t = *session;
    if (typeCtrlZ) t.send(keys::kCtrlZ);
    ASSERT_TRUE(t.waitForStop());
    ASSERT_TRUE(t.waitUntil([&] { return !t.altScreen(); }, "the normal screen while stopped"));
    termios modes{};
    EXPECT_TRUE(t.modesNow(modes)) << "the terminal's modes while stopped";
    t.resumeProgram();
    ASSERT_TRUE(t.waitUntil([&] { return t.altScreen() && t.screenContains("Press Return..."); },
                            "the screen redrawn after fg"));
    ASSERT_TRUE(showsFrame(t));
  }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

// Whether the process comes to a stop within a few seconds, watched from
// /proc without reading the terminal.
bool stopsWithoutBeingRead(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText;
    std::string name;
    char state = 0;
    in >> pidText >> name >> state;
    if (state == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(SuspendInAnyWait, TheOpenOfAFifoNobodyOpened) {
  ASSERT_EQ(mkfifo(dir.file("corvande.dat").c_str(), 0600), 0);
  TerminalSession& t = start();
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(t.waitUntil([&] { return waitingSystemCall(t.programPid()) == SYS_openat; },
                          "the program waiting in open"));
  suspendAndResume();
  // Still waiting in the open, which now goes on.
  ASSERT_TRUE(t.waitUntil([&] { return waitingSystemCall(t.programPid()) == SYS_openat; },
                          "the program waiting in open again"));
  const int writer = open(dir.file("corvande.dat").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string path = "world.txt\r\n";
  ASSERT_EQ(write(writer, path.data(), path.size()), static_cast<ssize_t>(path.size()));
  close(writer);
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
}

TEST_F(SuspendInAnyWait, ATerminalThatStoppedReading) {
  dir.writeConfig("world.txt");
  TerminalSession& t = start();
  ASSERT_TRUE(waitForTitle(t));
  ASSERT_TRUE(stallUntilWaitingInWrite(t));
  // Typed, Ctrl-Z also makes the kernel drop what the terminal has not read,
  // which frees the write; sent from outside, it does not.
  t.signal(SIGTSTP);
  EXPECT_TRUE(stopsWithoutBeingRead(t.programPid()));
  t.setKernelWindowSize(25, 80);
  suspendAndResume(/*typeCtrlZ=*/false);
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(waitForPrompt(t, kChangePath));
}

}  // namespace
}  // namespace e2e
