// Turns the bytes a terminal sends into keys. Pure: it never waits; where
// the bytes so far could still be the start of a longer sequence it answers
// "need more bytes", and the caller asks again once more bytes came or the
// wait for them ran out.
#pragma once

#include <cstddef>
#include <span>

#include "console/key.h"

// A sequence longer than this without its final byte is taken as ended.
constexpr std::size_t kLongestKeySequence = 32;

struct DecodedKey {
  bool needMoreBytes = false;
  Key key;
  std::size_t used = 0;  // bytes of the buffer the key took
};

// The first key in `bytes`. An Esc followed by anything but "[" or "O" is an
// Esc alone; CSI (ESC [ ... final), SS3 (ESC O x) and the Linux console's
// function keys (ESC [ [ x) are one key of kind Other, taken whole. Once
// `waitOver` is true an incomplete sequence gives its Esc alone.
DecodedKey decodeKey(std::span<const unsigned char> bytes, bool waitOver);
