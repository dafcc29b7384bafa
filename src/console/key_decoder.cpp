#include "console/key_decoder.h"

namespace {

constexpr unsigned char kEscape = 27;

DecodedKey key(Key k, std::size_t used) { return DecodedKey{false, k, used}; }

// The Esc alone once the wait is over, else a call for more bytes.
DecodedKey incomplete(bool waitOver) {
  if (waitOver) return key(Key{KeyKind::Escape, 0}, 1);
  return DecodedKey{true, Key{}, 0};
}

bool isParameterOrIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3f; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

// ESC [ followed by parameters and intermediates up to a final byte.
DecodedKey controlSequence(std::span<const unsigned char> bytes, bool waitOver) {
  if (bytes.size() < 3) return incomplete(waitOver);
  if (bytes[2] == '[') {  // the Linux console's function keys: ESC [ [ A
    if (bytes.size() < 4) return incomplete(waitOver);
    return key(Key{}, 4);
  }
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (isFinal(bytes[i])) return key(Key{}, i + 1);
    // A byte that cannot stand in a sequence ends it, and is a key of its own.
    if (!isParameterOrIntermediate(bytes[i])) return key(Key{}, i);
    if (i + 1 == kLongestKeySequence) return key(Key{}, i + 1);
  }
  return incomplete(waitOver);
}

}  // namespace

DecodedKey decodeKey(std::span<const unsigned char> bytes, bool waitOver) {
  if (bytes.empty()) return DecodedKey{true, Key{}, 0};
  if (bytes[0] != kEscape) return key(keyForByte(bytes[0]), 1);
  if (bytes.size() < 2) return incomplete(waitOver);
  if (bytes[1] == '[') return controlSequence(bytes, waitOver);
  if (bytes[1] == 'O') {
    if (bytes.size() < 3) return incomplete(waitOver);
    return key(Key{}, 3);
  }
  return key(Key{KeyKind::Escape, 0}, 1);
}
