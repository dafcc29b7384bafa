// Keys as the line editor sees them, from the terminal, from piped lines, or
// from a script in tests.
#pragma once

#include <string_view>

enum class KeyKind { Character, Enter, Backspace, Escape, Other };

struct Key {
  KeyKind kind = KeyKind::Other;
  char character = 0;
};

// Waits for the next key. Result 0, or kEndOfConsoleInput when input has ended.
[[nodiscard]] int readKey(Key& key);

// Test seam: queued keys, read before any other source. '\r' or '\n' is Enter,
// '\b' or '\x7f' Backspace, '\x1b' Esc, other non-printable bytes give Other.
// Once scripted, an empty queue is the end of input.
void scriptKeys(std::string_view keys);
void stopScriptedKeys();

// The key that a single byte stands for.
Key keyForByte(unsigned char byte);
