// A key as the line editor sees it, and what a terminal sends for one.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// A typed line holds at most this many characters; more are not taken.
constexpr std::size_t kTypedLineLimit = 126;

enum class KeyKind { Character, Enter, Backspace, Escape, Other };

// A character is its byte, or the first byte of its UTF-8 sequence with the
// rest in `trailing` (0 past its end).
struct Key {
  KeyKind kind = KeyKind::Other;
  char character = 0;
  std::array<char, 3> trailing{};
  bool operator==(const Key&) const = default;
};

constexpr unsigned char kEscapeByte = 27;

// Printable ASCII, the only bytes ever sent as text.
constexpr bool isPrintableByte(unsigned char byte) { return byte >= 32 && byte <= 126; }

// The key that a single byte stands for: printable ASCII is a character, CR
// and LF Enter, BS and DEL Backspace, ESC Escape, anything else Other.
constexpr Key keyForByte(unsigned char byte) {
  if (isPrintableByte(byte)) return Key{KeyKind::Character, static_cast<char>(byte)};
  if (byte == '\r' || byte == '\n') return Key{KeyKind::Enter, 0};
  if (byte == 8 || byte == 127) return Key{KeyKind::Backspace, 0};
  if (byte == kEscapeByte) return Key{KeyKind::Escape, 0};
  return Key{};
}

// What a terminal sends for one of its keys, from terminfo: the capability's
// name ("kcuu1", "kent", ...) and the bytes.
struct KeyString {
  std::string name;
  std::string bytes;
};
