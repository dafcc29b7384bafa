// Test seam: keys queued by a test, read before any other key source.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/key.h"

// '\r' or '\n' is Enter, '\b' or '\x7f' Backspace, '\x1b' Esc, other bytes
// that are not printable give Other. Once scripted, an empty queue is the end
// of input.
void scriptKeys(std::string_view keys);
void stopScriptedKeys();
std::size_t scriptedKeysLeft();

// True while keys are scripted; then `result` is 0 with the next key in
// `key`, or kEndOfConsoleInput.
bool takeScriptedKey(Key& key, int& result);
