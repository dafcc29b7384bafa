// Line mode: without a terminal, each line of standard input is one typed
// line and the dialogue goes to standard error as plain text.
#pragma once

#include "console/keyboard.h"

void startLineMode();

// The next key of the current input line; Enter at its end. Result
// kEndOfConsoleInput once standard input has ended.
[[nodiscard]] int lineModeReadKey(Key& key);

// Sends the dialogue written so far to standard error.
void flushTranscript();
