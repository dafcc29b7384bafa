// The full-screen terminal: shows the screen it is handed on /dev/tty and
// turns the terminal's bytes into keys. Raw mode, the alternate screen and
// what a resize, Ctrl-Z and fg ask of the screen are handled here; the
// signals themselves are taken in signals.
#pragma once

#include "console/key.h"
#include "console/screen_cells.h"

// Takes over the terminal when standard input is one; false otherwise.
bool startTerminal();
bool terminalActive();

// Shows what changed on the screen, then waits for the next key. Result
// kEndOfConsoleInput once the terminal has gone, kStoppedBySignal when a
// terminating signal came.
[[nodiscard]] int terminalReadKey(const ScreenView& screen, Key& key);

enum class TerminalEnding {
  Finished,  // the user left: the final screen stays where there is no alternate screen
  Failed,    // a run-time error line follows: it starts on a cleared screen
  Signalled  // output the terminal has not taken yet is dropped first
};

// Gives the terminal back as it was found: its modes, its screen where it
// has an alternate one, and the signal dispositions found at start. Safe to
// call more than once.
void restoreTerminal(TerminalEnding ending, const ScreenView& screen);
