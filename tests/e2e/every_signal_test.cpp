// Every signal that ends the program gives the terminal back first, a
// program fault's too; signals the caller blocked work while it runs; a
// file-size limit is a failed write.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// Runs the program on a terminal, sends it a signal or puts it under a file-size limit, and checks
// both how it ends and that the terminal is given back. The fixture keeps one folder per test and
// at most one session, which start replaces. Resource limits are set on the test process and reach
// the program by inheritance, so they have to be in place before start.
class EverySignal : public testing::Test {
 protected:
  // Signals that dump core by default must leave no core file behind.
  static void SetUpTestSuite() {
    // The hard limit is zero too, so an unprivileged test process cannot raise it again; it holds
    // for all tests that follow in this process.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  void SetUp() override { dir.writeConfig("world.txt"); }

  // Destroys a session that is still there before it makes the new one. The returned reference
  // points into the optional and is dead after the next start or reset.
  TerminalSession& start(std::vector<int> blockedSignals = {}) {
    SessionOptions options;
    options.workDir = dir.path();
    options.captureStdout = true;
    options.blockedSignals = std::move(blockedSignals);
    session.emplace(options);
    return *session;
  }

  WorkDir dir;
  // Declared after dir, so it is destroyed first, while its folder still exists.
  std::optional<TerminalSession> session;
};

// The signals the process blocks now, from /proc.
unsigned long long blockedNow(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is 0x4000. stoull skips the
    // tab after the colon.
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  // All bits set reads as everything blocked, so a mask that cannot be read fails the callers'
  // checks.
  return ~0ULL;
}

TEST_F(EverySignal, EachEndsTheProgramWithTheTerminalGivenBack) {
  for (const int signalNumber :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGSYS, SIGTRAP, SIGABRT,
        SIGSTKFLT, SIGPOLL, SIGQUIT, SIGRTMIN, SIGRTMAX, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
    SCOPED_TRACE(strsignal(signalNumber));
    session.reset();
    TerminalSession& t = start();
    // Before the title is up there would be no changed screen to give back, and the test would
    // prove nothing.
    ASSERT_TRUE(waitForTitle(t));
    ASSERT_TRUE(t.altScreen());
    t.signal(signalNumber);
    EXPECT_TRUE(endedBySignal(*session, signalNumber));
    EXPECT_EQ(t.standardOutput(), "");
  }
}

TEST_F(EverySignal, SignalsBlockedByTheCallerWorkWhileTheProgramRuns) {
  const std::vector<int> blocked = {SIGINT, SIGTERM, SIGWINCH};
  TerminalSession& t = start(blocked);
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(waitForPrompt(t, kChangePath));
  for (const int signalNumber : blocked) {
    EXPECT_EQ(blockedNow(t.programPid()) & (1ULL << (signalNumber - 1)), 0U) << signalNumber;
  }
  // A resize is seen; Ctrl-C ends the program.
  t.resize(19, 60);
  ASSERT_TRUE(t.waitForText("Please enlarge the terminal"));
  // Goes in as a key through the terminal, whereas SIGTERM below is sent as a signal.
  t.send(keys::kCtrlC);
  EXPECT_TRUE(endedBySignal(*session, SIGINT));

  session.reset();
  TerminalSession& again = start(blocked);
  ASSERT_TRUE(waitForTitle(again));
  again.signal(SIGTERM);
  EXPECT_TRUE(endedBySignal(*session, SIGTERM));
}

TEST_F(EverySignal, FaultsBlockedByTheCallerStillGiveTheTerminalBack) {
  const std::vector<int> blocked = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
  for (const int signalNumber : blocked) {
    SCOPED_TRACE(strsignal(signalNumber));
    session.reset();
    TerminalSession& t = start(blocked);
    ASSERT_TRUE(answerTitle(t));
    ASSERT_TRUE(waitForPrompt(t, kChangePath));
    // A signal left blocked would only stay pending when sent from outside, and the program would
    // run on.
    EXPECT_EQ(blockedNow(t.programPid()) & (1ULL << (signalNumber - 1)), 0U);
    t.signal(signalNumber);
    EXPECT_TRUE(endedBySignal(*session, signalNumber));
  }
}

TEST_F(EverySignal, AFileSizeLimitIsAWriteThatDidNotComplete) {
  rlimit found{};
  getrlimit(RLIMIT_FSIZE, &found);
  rlimit small = found;
  // Only the soft limit is lowered, so it can be raised again below.
  small.rlim_cur = 200;  // room for the report line, not for the world file
  // A write past the limit raises SIGXFSZ, which kills by default; exit status 101 therefore shows
  // that the program outlived the signal and saw the write fail.
  setrlimit(RLIMIT_FSIZE, &small);
  TerminalSession& t = start();
  // The program has its own copy of the limit by now, and the test process needs the old one back
  // for its own files.
  setrlimit(RLIMIT_FSIZE, &found);
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(answerPathDialogue(t, "n"));
  ASSERT_TRUE(answerNature(t, "2"));
  ASSERT_TRUE(answerStarportQuestion(t, "n"));
  ASSERT_TRUE(goThroughReport(t, "Okoro", "0304"));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
  EXPECT_TRUE(exitedWith(status, 101)) << describeStatus(status);
  EXPECT_TRUE(isRunTimeErrorReport(t.standardOutput(), 101)) << t.standardOutput();
}

}  // namespace
}  // namespace e2e
