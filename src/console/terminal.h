// The full-screen terminal: shows the console model on /dev/tty through
// ncurses and turns the terminal's bytes into keys. Raw mode, escape
// sequences, resizing and signals are handled here and nowhere else.
#pragma once

#include "console/keyboard.h"

// Takes over the terminal when standard input is one; false otherwise.
bool startTerminal();
bool terminalActive();

// Shows what changed in the model, then waits for the next key.
// Result kEndOfConsoleInput when the terminal has gone.
[[nodiscard]] int terminalReadKey(Key& key);

// Gives the terminal back as it was found. Safe to call more than once.
void restoreTerminal();
