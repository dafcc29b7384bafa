// Signals by what the program waits on. Every signal that ends the program
// gives the terminal back first, a program fault's too; Ctrl-Z suspends at
// once with the terminal given back, and after fg, or after a stop from
// outside, the screen is back and the wait goes on; signals the caller
// blocked work while the program runs, and those it ignored stay ignored. A
// file-size limit is a failed write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// What the program waits on when the signal comes.
enum class Wait {
  Key,           // the title's Return
  TypedAnswer,   // the rest of the new path, "ab" typed so far
  FifoOpen,      // corvande.dat, a FIFO that nobody opens for writing
  StalledWrite,  // a write to a terminal that has stopped reading
};

// The signal's disposition when the program starts.
enum class Found { Default, Blocked, Ignored };

enum class Outcome {
  Ends,      // the program ends as the signal asks, the terminal given back
  Suspends,  // it stops; once it goes on, the screen is back and so is the wait
  Resizes,   // SIGWINCH: the screen for the new size, the notice
  Nothing,   // the program goes on
};

struct SignalCase {
  Wait wait;
  int signalNumber;
  bool typed;  // from the keyboard (Ctrl-C, Ctrl-Z), else sent
  Found found;
  Outcome outcome;
};

constexpr bool kTyped = true;
constexpr bool kSent = false;

std::string describe(const SignalCase& c) {
  const char* const waits[] = {"a key", "the rest of an answer", "the open of a FIFO",
                               "a terminal that stopped reading"};
  const char* const found[] = {"", ", blocked at start", ", ignored at start"};
  return std::string(strsignal(c.signalNumber)) + (c.typed ? " typed" : " sent") +
         " while waiting on " + waits[static_cast<int>(c.wait)] + found[static_cast<int>(c.found)];
}

// The signals the process blocks now, from /proc.
unsigned long long blockedNow(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  return ~0ULL;
}

// Whether the process comes to a stop within the limit, watched from /proc
// without reading the terminal.
bool stopsWithoutBeingRead(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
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

testing::AssertionResult waitingInOpen(TerminalSession& t) {
  return t.waitUntil([&] { return waitingSystemCall(t.programPid()) == SYS_openat; },
                     "the program waiting in open");
}

testing::AssertionResult bringToWait(TerminalSession& t, Wait wait) {
  switch (wait) {
    case Wait::Key: return waitForTitle(t);
    case Wait::TypedAnswer:
      if (auto answered = answerTitle(t); !answered) return answered;
      if (auto answered = answerPrompt(t, kChangePath, "y"); !answered) return answered;
      if (auto asked = waitForPrompt(t, kNewPath); !asked) return asked;
      t.send("ab");
      return waitForPrompt(t, std::string(kNewPath) + "ab");
    case Wait::FifoOpen:
      if (auto answered = answerTitle(t); !answered) return answered;
      return waitingInOpen(t);
    case Wait::StalledWrite:
      if (auto shown = waitForTitle(t); !shown) return shown;
      return stallUntilWaitingInWrite(t);
  }
  return testing::AssertionFailure() << "no such wait";
}

void deliver(TerminalSession& t, const SignalCase& c) {
  if (c.signalNumber == SIGWINCH) {
    t.resize(19, 60);
  } else if (c.typed) {
    t.send(c.signalNumber == SIGINT ? keys::kCtrlC : keys::kCtrlZ);
  } else {
    t.signal(c.signalNumber);
  }
}

// The program stopped and, once it goes on again, shows the screen of the
// wait it was in whole again.
testing::AssertionResult stoppedAndBack(TerminalSession& t, const SignalCase& c) {
  if (c.signalNumber == SIGSTOP) {
    // Stopped from outside, it cannot give the terminal back; another
    // program writes over the screen meanwhile.
    if (auto stopped = t.waitForStop(); !stopped) return stopped;
    t.writeToTerminal("\x1b[0m\x1b[2J\x1b[Hscribbled over");
    if (auto written = t.waitForText("scribbled over"); !written) return written;
  } else {
    if (c.wait == Wait::StalledWrite) {
      // Typed, Ctrl-Z also makes the kernel drop what the terminal has not
      // read, which frees the write; sent from outside, it does not.
      if (!stopsWithoutBeingRead(t.programPid())) {
        return testing::AssertionFailure() << "no stop while the terminal is not read";
      }
      t.setKernelWindowSize(25, 80);
    }
    if (auto stopped = t.waitForStop(); !stopped) return stopped;
    if (auto given = t.waitUntil([&] { return !t.altScreen(); }, "the normal screen while stopped");
        !given) {
      return given;
    }
    termios modes{};
    if (auto restored = t.modesNow(modes); !restored) return restored;
  }
  t.resumeProgram();
  const auto waitShown = [&] {
    if (c.wait == Wait::TypedAnswer) return promptAtCursor(t, std::string(kNewPath) + "ab");
    return t.screenContains(kPressReturn);
  };
  if (auto back = t.waitUntil(
          [&] { return t.altScreen() && !t.screenContains("scribbled over") && waitShown(); },
          "the screen back");
      !back) {
    return back;
  }
  return showsFrame(t);
}

// The wait the signal came in goes on to its end.
testing::AssertionResult goesOn(TerminalSession& t, Wait wait, const WorkDir& dir) {
  switch (wait) {
    case Wait::Key:
    case Wait::StalledWrite:
      if (auto answered = answerTitle(t); !answered) return answered;
      return waitForPrompt(t, kChangePath);
    case Wait::TypedAnswer:
      t.send("c\r");
      if (auto asked = waitForPrompt(t, kNatureLastLine); !asked) return asked;
      if (dir.read("corvande.dat") != "abc\r\n") {
        return testing::AssertionFailure() << "stored: " << dir.read("corvande.dat");
      }
      return testing::AssertionSuccess();
    case Wait::FifoOpen: {
      if (auto again = waitingInOpen(t); !again) return again;
      const int writer = open(dir.file("corvande.dat").c_str(), O_WRONLY | O_CLOEXEC);
      if (writer < 0) return testing::AssertionFailure() << "no writer for the FIFO";
      const std::string path = "world.txt\r\n";
      const bool written = write(writer, path.data(), path.size()) == ssize_t(path.size());
      close(writer);
      if (!written) return testing::AssertionFailure() << "the path not written to the FIFO";
      if (auto answered = answerPathDialogue(t, "n"); !answered) return answered;
      return waitForPrompt(t, kNatureLastLine);
    }
  }
  return testing::AssertionFailure() << "no such wait";
}

class Signals : public testing::Test {
 protected:
  // Signals that dump core by default must leave no core file behind.
  static void SetUpTestSuite() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};

TEST_F(Signals, ByWhatTheProgramWaitsOn) {
  using enum Wait;
  using enum Found;
  using enum Outcome;
  const SignalCase cases[] = {
      // At a key: every signal whose default ends a program, typed or sent.
      {Key, SIGINT, kTyped, Default, Ends},
      {Key, SIGTERM, kSent, Default, Ends},
      {Key, SIGHUP, kSent, Default, Ends},
      {Key, SIGQUIT, kSent, Default, Ends},
      {Key, SIGUSR1, kSent, Default, Ends},
      {Key, SIGUSR2, kSent, Default, Ends},
      {Key, SIGALRM, kSent, Default, Ends},
      {Key, SIGVTALRM, kSent, Default, Ends},
      {Key, SIGPROF, kSent, Default, Ends},
      {Key, SIGXCPU, kSent, Default, Ends},
      {Key, SIGPWR, kSent, Default, Ends},
      {Key, SIGSYS, kSent, Default, Ends},
      {Key, SIGTRAP, kSent, Default, Ends},
      {Key, SIGABRT, kSent, Default, Ends},
      {Key, SIGSTKFLT, kSent, Default, Ends},
      {Key, SIGPOLL, kSent, Default, Ends},
      {Key, SIGRTMIN, kSent, Default, Ends},
      {Key, SIGRTMAX, kSent, Default, Ends},
      // Program faults, sent.
      {Key, SIGSEGV, kSent, Default, Ends},
      {Key, SIGBUS, kSent, Default, Ends},
      {Key, SIGILL, kSent, Default, Ends},
      {Key, SIGFPE, kSent, Default, Ends},
      // Blocked by the caller: taken while the program runs.
      {Key, SIGINT, kTyped, Blocked, Ends},
      {Key, SIGTERM, kSent, Blocked, Ends},
      {Key, SIGWINCH, kSent, Blocked, Resizes},
      {Key, SIGSEGV, kSent, Blocked, Ends},
      {Key, SIGBUS, kSent, Blocked, Ends},
      {Key, SIGILL, kSent, Blocked, Ends},
      {Key, SIGFPE, kSent, Blocked, Ends},
      // Ignored by the caller: they stay ignored.
      {Key, SIGHUP, kSent, Ignored, Nothing},
      {Key, SIGQUIT, kSent, Ignored, Nothing},
      {Key, SIGINT, kTyped, Ignored, Nothing},
      // Ctrl-Z, and a stop from outside, halfway through an answer.
      {TypedAnswer, SIGTSTP, kTyped, Default, Suspends},
      {TypedAnswer, SIGSTOP, kSent, Default, Suspends},
      // The open of a FIFO nobody opened.
      {FifoOpen, SIGTERM, kSent, Default, Ends},
      {FifoOpen, SIGINT, kTyped, Default, Ends},
      {FifoOpen, SIGTSTP, kTyped, Default, Suspends},
      // A write to a terminal that stopped reading.
      {StalledWrite, SIGTERM, kSent, Default, Ends},
      {StalledWrite, SIGTSTP, kSent, Default, Suspends},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(describe(c));
    WorkDir dir;
    if (c.wait == FifoOpen) {
      ASSERT_EQ(mkfifo(dir.file("corvande.dat").c_str(), 0600), 0);
    } else {
      dir.writeConfig("world.txt");
    }
    SessionOptions options;
    options.workDir = dir.path();
    options.captureStdout = true;  // so that any report on it shows
    // In a process group of its own, so that Ctrl-Z really stops it.
    options.underShell = c.signalNumber == SIGTSTP;
    if (c.found == Blocked) options.blockedSignals = {c.signalNumber};
    if (c.found == Ignored) options.ignoredSignals = {c.signalNumber};
    TerminalSession t(options);
    ASSERT_TRUE(bringToWait(t, c.wait));
    ASSERT_TRUE(t.altScreen());
    if (c.found == Blocked) {
      EXPECT_EQ(blockedNow(t.programPid()) & (1ULL << (c.signalNumber - 1)), 0U);
    }
    deliver(t, c);
    switch (c.outcome) {
      case Ends: EXPECT_TRUE(endedBySignal(t, c.signalNumber)); break;
      case Suspends:
        ASSERT_TRUE(stoppedAndBack(t, c));
        ASSERT_TRUE(goesOn(t, c.wait, dir));
        break;
      case Resizes: ASSERT_TRUE(t.waitForText("Please enlarge the terminal")); break;
      case Nothing:
        ASSERT_TRUE(goesOn(t, c.wait, dir));
        EXPECT_FALSE(t.exited());
        break;
    }
    if (c.outcome != Ends) {
      t.signal(SIGTERM);
      EXPECT_TRUE(endedBySignal(t, SIGTERM));
    }
    EXPECT_EQ(t.standardOutput(), "");
    EXPECT_EQ(t.standardError(), "");
  }
}

TEST_F(Signals, AFileSizeLimitIsAWriteThatDidNotComplete) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  SessionOptions options;
  options.workDir = dir.path();
  options.captureStdout = true;
  rlimit found{};
  getrlimit(RLIMIT_FSIZE, &found);
  rlimit small = found;
  small.rlim_cur = 200;  // room for the report line, not for the world file
  setrlimit(RLIMIT_FSIZE, &small);
  TerminalSession t(options);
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
