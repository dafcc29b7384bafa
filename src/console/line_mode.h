// Line mode: without a terminal, each line of standard input is one typed
// line and the dialogue goes to standard error as plain text.
#pragma once

#include <string>
#include <string_view>

#include "console/key.h"

void startLineMode();
void stopLineMode();

// The dialogue as plain text, kept while line mode runs until it is sent.
void transcribe(std::string_view text);
// A typed answer and its line end; left out where the input is a terminal
// whose own echo already shows it where the dialogue goes.
void transcribeAnswer(std::string_view typed);
std::string& transcript();

// The next key of the current input line; Enter at its end. The dialogue
// kept so far is sent on only when the program is about to wait for input
// that has not arrived. Result kEndOfConsoleInput once standard input has
// ended.
[[nodiscard]] int lineModeReadKey(Key& key);

// Sends the dialogue kept so far to standard error; control bytes go as '?'.
// Result 0 or kStoppedBySignal; a lost view of the dialogue is no failure.
[[nodiscard]] int flushTranscript();
