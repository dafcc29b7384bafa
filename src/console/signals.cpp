#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "console/byte_io.h"
#include "console/pending_files.h"

SignalNotes signalNotes;

namespace {

// Every signal whose default action ends the program, but for the faults
// and the real-time ones: taken unless they were ignored at the start.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF,   SIGXCPU, SIGPWR,  SIGSYS,
                                  SIGTRAP, SIGABRT,   SIGSTKFLT, SIGPOLL};
// A program fault, or one of its signals sent; likewise.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// The terminal's session also takes Ctrl-Z, unless it was ignored, and these
// always.
constexpr int kTerminalSignals[] = {SIGCONT, SIGWINCH};

// The signals taken, with what was found for each, to be put back.
struct TakenSignals {
  int numbers[_NSIG] = {};  // at most one of each
  struct sigaction found[_NSIG] = {};
  std::size_t count = 0;
  sigset_t foundMask{};  // blocked signals are unblocked while taken
};
TakenSignals taken;

// Wakes the terminal's wait for keys.
int wakePipe[2] = {-1, -1};

// What a fault's handler sends and sets, made ready at start: it may call
// only what is safe in a signal handler.
struct FaultExit {
  char leave[256] = {};
  std::size_t length = 0;
  int descriptor = -1;
  termios modes{};
  volatile std::sig_atomic_t armed = 0;
};
FaultExit faultExit;
// The faults' handler runs on a stack of its own: a stack overflow is one.
alignas(16) char faultStack[65536];

// Every signal the program unblocks is unblocked here; the mask found
// before goes to `found` where one is given. Async-signal-safe.
void unblock(const int* numbers, std::size_t count, sigset_t* found = nullptr) {
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < count; ++i) sigaddset(&set, numbers[i]);
  sigprocmask(SIG_UNBLOCK, &set, found);
}

// Without SA_RESTART, so that a signal interrupts whatever call is waiting;
// every other signal waits while the handler runs.
void setHandler(int signalNumber, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

// Takes the signal, unless `keepIgnored` and it was ignored when found.
void take(int signalNumber, void (*handler)(int), bool keepIgnored, int flags = 0) {
  struct sigaction found {};
  sigaction(signalNumber, nullptr, &found);
  if (keepIgnored && found.sa_handler == SIG_IGN) return;
  taken.numbers[taken.count] = signalNumber;
  taken.found[taken.count] = found;
  ++taken.count;
  setHandler(signalNumber, handler, flags);
}

// Unblocks every signal taken, keeping the mask found.
void unblockTaken() { unblock(taken.numbers, taken.count, &taken.foundMask); }

void onTerminalSignal(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGWINCH: signalNotes.resize = 1; break;
    case SIGTSTP: signalNotes.suspend = 1; break;
    case SIGCONT: signalNotes.resumed = 1; break;
    default:
      if (terminationSignal == 0) terminationSignal = signalNumber;
      break;
  }
  signalNotes.arrived = 1;
  const char wake = 1;
  (void)!write(wakePipe[1], &wake, 1);
  errno = savedErrno;
}

// Gives the terminal back, where one is armed, and ends as the fault does.
void onFault(int signalNumber) {
  if (faultExit.armed != 0) {
    faultExit.armed = 0;
    (void)!write(faultExit.descriptor, faultExit.leave, faultExit.length);
    tcsetattr(faultExit.descriptor, TCSANOW, &faultExit.modes);
  }
  removePendingFiles();
  endByDefaultAction(signalNumber);
}

// Without a terminal nothing is to be given back but the pending files.
void onEndingSignal(int signalNumber) {
  removePendingFiles();
  endByDefaultAction(signalNumber);
}

// The signals that end the program, with `handler`, and the faults.
void takeEndingAndFaults(void (*handler)(int), bool withSuspend) {
  for (const int signalNumber : kEndingSignals) take(signalNumber, handler, true);
  if (withSuspend) take(SIGTSTP, handler, true);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    take(signalNumber, handler, true);
  }
  stack_t stack{};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  for (const int signalNumber : kFaultSignals) take(signalNumber, onFault, true, SA_ONSTACK);
}

}  // namespace

bool takeTerminalSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  restoreSignals();
  for (const int signalNumber : kTerminalSignals) take(signalNumber, onTerminalSignal, false);
  takeEndingAndFaults(onTerminalSignal, true);
  unblockTaken();
  return true;
}

int signalWakeDescriptor() { return wakePipe[0]; }

void drainSignalWake() {
  char drained[32];
  while (read(wakePipe[0], drained, sizeof drained) > 0) {
  }
}

void takeEndingSignals() {
  restoreSignals();
  takeEndingAndFaults(onEndingSignal, false);
  unblockTaken();
}

void restoreSignals() {
  if (taken.count == 0) return;
  sigprocmask(SIG_SETMASK, &taken.foundMask, nullptr);
  for (std::size_t i = 0; i < taken.count; ++i) {
    sigaction(taken.numbers[i], &taken.found[i], nullptr);
  }
  taken.count = 0;
}

void armFaultExit(int descriptor, std::string_view leave, const termios& modes) {
  faultExit.length = std::min(leave.size(), sizeof faultExit.leave);
  std::memcpy(faultExit.leave, leave.data(), faultExit.length);
  faultExit.descriptor = descriptor;
  faultExit.modes = modes;
  faultExit.armed = 1;
}

void disarmFaultExit() { faultExit.armed = 0; }

void stopUntilContinued() {
  setHandler(SIGTSTP, SIG_DFL);
  const int suspendSignal = SIGTSTP;
  unblock(&suspendSignal, 1);
  raise(SIGTSTP);
  // Here again after fg.
  setHandler(SIGTSTP, onTerminalSignal);
  signalNotes.resumed = 0;
  signalNotes.resize = 0;
}

void endByDefaultAction(int signalNumber) {
  setHandler(signalNumber, SIG_DFL);
  unblock(&signalNumber, 1);
  raise(signalNumber);
  _exit(128 + signalNumber);
}
