// Turns the bytes a terminal sends into keys. Pure: it never waits; where
// the bytes so far could still be the start of a longer key it answers
// "need more bytes", and the caller asks again once more bytes came or the
// wait for them ran out.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "console/key.h"

struct DecodedKey {
  bool needMoreBytes = false;
  Key key;
  std::size_t used = 0;  // bytes of the buffer the key took
};

// The first key in `bytes`. After an Esc only what a terminal sends for a key
// is one key, taken whole: one of `keyStrings` (the terminal's own), a CSI
// (ESC [, parameter bytes, intermediate bytes and a final byte, of any
// length), an SS3 (ESC O and one of A to D, F, H, P to S) or the Linux
// console's ESC [ [ A to E. Each is a key of kind Other, but for the key
// strings the line editor knows by name: keypad Enter (kent) is Enter.
// Anything else makes the Esc a key alone and the bytes after it keys of
// their own. Bytes that could still grow into a key call for more; once
// `waitOver` is true they give the longest key they hold, else the Esc alone.
// With `utf8`, a byte from 0x80 on starts a UTF-8 character (decodeUtf8Key);
// without, it is a key of kind Other, as every byte that is no printable
// ASCII. Inline for the bytes of a paste, which are keys alone: the rest is
// decodeEscapeKey's and decodeUtf8Key's.
DecodedKey decodeEscapeKey(std::span<const unsigned char> bytes, bool waitOver,
                           std::span<const KeyString> keyStrings);
// The UTF-8 character that `bytes` start with (bytes[0] at least 0x80): of
// kind Character where it takes one cell, else of kind Other, all its bytes
// (a wide or a combining character); a byte that starts none is a key of
// kind Other alone. A sequence cut short calls for more bytes until
// `waitOver`.
DecodedKey decodeUtf8Key(std::span<const unsigned char> bytes, bool waitOver);
inline DecodedKey decodeKey(std::span<const unsigned char> bytes, bool waitOver,
                            std::span<const KeyString> keyStrings = {}, bool utf8 = false) {
  if (bytes.empty()) return DecodedKey{true, Key{}, 0};
  if (bytes[0] != kEscapeByte) {
    if (utf8 && bytes[0] >= 0x80) return decodeUtf8Key(bytes, waitOver);
    return DecodedKey{false, keyForByte(bytes[0]), 1};
  }
  return decodeEscapeKey(bytes, waitOver, keyStrings);
}
