// Signals where there is no terminal: a batch, and line mode. A signal that
// ends the program removes the file it was making (a map's, a new
// corvande.dat) and ends it as the signal asks; one ignored at the start
// stays ignored, one blocked at the start is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

enum class Found { Default, Blocked, Ignored };

// A batch with its map, in `folder`, writing to `output` with the signal's
// disposition as found; standard input and error on /dev/null.
pid_t startBatch(const std::string& folder, int output, int signalNumber, Found found) {
  std::vector<std::string> words = {"corvander", "--sector", "--density", "100",
                                    "--format",  "json",     "--map",     "m.svg"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  // Only async-signal-safe calls from here on.
  struct sigaction action {};
  action.sa_handler = found == Found::Ignored ? SIG_IGN : SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  if (found == Found::Blocked) sigaddset(&mask, signalNumber);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  const int nothing = open("/dev/null", O_RDWR);
  if (chdir(folder.c_str()) != 0 || nothing < 0) _exit(123);
  dup2(nothing, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(nothing, STDERR_FILENO);
  execv(CORVANDER_BINARY, argv.data());
  _exit(127);
}

// The wait status once the process has ended within the limit; -1 else.
int statusWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

bool waitsInWrite(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitingSystemCall(pid) == SYS_write) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool hasNewMap(const std::string& folder) {
  for (const std::string& name : folderNames(folder)) {
    if (name.starts_with(".m.svg.")) return true;
  }
  return false;
}

// The batch's output goes to a pipe that nobody reads: the batch waits in
// write with its map's new file made, when the signal comes.
TEST(SignalsWithoutTerminal, ABatchEndsByTheSignalAndLeavesNoMap) {
  const struct {
    int signalNumber;
    Found found;
  } cases[] = {{SIGTERM, Found::Default},
               {SIGINT, Found::Default},
               {SIGHUP, Found::Blocked},
               {SIGINT, Found::Ignored}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signalNumber)) +
                 (c.found == Found::Blocked   ? ", blocked at start"
                  : c.found == Found::Ignored ? ", ignored at start"
                                              : ""));
    WorkDir dir;
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t batch = startBatch(dir.path(), output[1], c.signalNumber, c.found);
    close(output[1]);
    ASSERT_GT(batch, 0);
    ASSERT_TRUE(waitsInWrite(batch)) << "the batch never waited on its reader";
    EXPECT_TRUE(hasNewMap(dir.path())) << "the map's new file is made before the worlds go out";
    kill(batch, c.signalNumber);
    int status = -1;
    if (c.found == Found::Ignored) {
      // Still waiting on its reader; SIGTERM, which it takes, ends it.
      EXPECT_EQ(statusWithin(batch, std::chrono::seconds(1)), -1) << "ended by an ignored signal";
      kill(batch, SIGTERM);
      status = statusWithin(batch, kWaitTimeout);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describeStatus(status);
    } else {
      status = statusWithin(batch, kWaitTimeout);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber)
          << describeStatus(status);
    }
    if (status == -1) {
      kill(batch, SIGKILL);
      waitpid(batch, &status, 0);
    }
    close(output[0]);
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{}) << "no map, new or old";
  }
}

// An old map stays whole: only the batch's own new file goes.
TEST(SignalsWithoutTerminal, ABatchEndedBySignalLeavesAnOldMapWhole) {
  WorkDir dir;
  dir.write("m.svg", "the old map\n");
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const pid_t batch = startBatch(dir.path(), output[1], SIGTERM, Found::Default);
  close(output[1]);
  ASSERT_GT(batch, 0);
  ASSERT_TRUE(waitsInWrite(batch)) << "the batch never waited on its reader";
  EXPECT_TRUE(hasNewMap(dir.path()));
  kill(batch, SIGTERM);
  int status = statusWithin(batch, kWaitTimeout);
  if (status == -1) {
    kill(batch, SIGKILL);
    waitpid(batch, &status, 0);
  }
  close(output[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describeStatus(status);
  EXPECT_EQ(dir.read("m.svg"), "the old map\n");
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"m.svg"});
}

// Line mode storing a new path: strace sends the signal the moment the new
// file takes the old one's permissions. The program ends by it (the shell
// shows 128 + its number), and corvande.dat holds one path whole with
// nothing beside it.
TEST(SignalsWithoutTerminal, LineModeEndsByTheSignalAndLeavesNoNewPathFile) {
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    WorkDir dir;
    dir.writeConfig("world.txt");
    const std::string command =
        std::string("printf '\\ny\\nnew.txt\\n' | /usr/bin/strace -f -o ") +
        "/dev/null -e trace=fchmod -e inject=fchmod:signal=" + sigabbrev_np(signalNumber) + " " +
        CORVANDER_BINARY + " 2>/dev/null; echo \"status $?\"";
    const LineModeResult run = runShell(dir.path(), command);
    ASSERT_FALSE(run.timedOut);
    EXPECT_NE(run.standardOutput.find("status " + std::to_string(128 + signalNumber) + "\n"),
              std::string::npos)
        << run.standardOutput;
    EXPECT_EQ(dir.read("corvande.dat"), "world.txt\r\n");
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"corvande.dat"});
  }
}

}  // namespace
}  // namespace e2e
