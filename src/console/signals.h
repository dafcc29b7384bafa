// The signals the program takes, and how each one ends it or is served.
// Every way out by a signal comes through here: the terminal's session,
// line mode, the batch and a program fault. Signals that were ignored at the
// start stay ignored; those that were blocked are unblocked while taken.
// SIGPIPE and SIGXFSZ are never taken: main ignores them, so that a write to
// a reader that went away or past a file-size limit is a failed write.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>

// What the terminal's handlers have noted and the terminal has not served
// yet; a terminating signal is noted in terminationSignal (byte_io.h).
// `arrived` is set with each, so that the wait for keys looks at one flag
// and clears it before it serves the rest.
struct SignalNotes {
  volatile std::sig_atomic_t arrived = 0;
  volatile std::sig_atomic_t suspend = 0;  // Ctrl-Z (SIGTSTP)
  volatile std::sig_atomic_t resize = 0;   // SIGWINCH
  volatile std::sig_atomic_t resumed = 0;  // SIGCONT: after a stop, ours or from outside
};
extern SignalNotes signalNotes;

// For the terminal's session: every signal whose default action ends the
// program (the real-time ones too), Ctrl-Z, SIGCONT and SIGWINCH are noted
// and wake the wait on signalWakeDescriptor(); a program fault (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, sent or real) gives the terminal back as
// armFaultExit set it up, removes the pending files and ends the program as
// the signal does. False, with nothing taken, when the wake pipe cannot be made.
[[nodiscard]] bool takeTerminalSignals();
// Readable once a taken signal has come; drainSignalWake empties it.
int signalWakeDescriptor();
void drainSignalWake();

// For line mode and the batch, which have no terminal to give back: every
// signal whose default action ends the program, a fault's too, removes the
// pending files and ends the program at once as the signal asks, even in the
// midst of a computation. Ctrl-Z keeps its default action.
void takeEndingSignals();

// Puts back the dispositions and the blocked signals found before the
// signals were taken. Safe to call when none were.
void restoreSignals();

// What a fault's handler sends to the terminal, and the modes it sets, to
// give it back; kept in fixed buffers, as a handler may use no other.
void armFaultExit(int descriptor, std::string_view leave, const termios& modes);
void disarmFaultExit();

// Ctrl-Z: stops the program as SIGTSTP does by default, until it is
// continued (fg); then Ctrl-Z is noted again, and the continuation and any
// resize meanwhile count as served.
void stopUntilContinued();

// Ends the process as the signal does by default, else with status 128 +
// its number. Async-signal-safe.
[[noreturn]] void endByDefaultAction(int signalNumber);
