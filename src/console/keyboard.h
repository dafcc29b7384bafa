// The one way the line editor gets keys: scripted keys in tests, else the
// terminal, else the lines of standard input.
#pragma once

#include "console/key.h"
#include "console/screen_cells.h"

// Waits for the next key; a terminal first shows `screen`. Result 0,
// kEndOfConsoleInput when input has ended, or kStoppedBySignal.
[[nodiscard]] int readKey(const ScreenView& screen, Key& key);
