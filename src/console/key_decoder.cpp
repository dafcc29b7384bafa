#include "console/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "console/character_set.h"

namespace {

// The terminal's key strings that are keys of the line editor, by their
// terminfo names; every other key string is a key of kind Other.
struct NamedKey {
  std::string_view name;
  KeyKind kind;
};
constexpr NamedKey kNamedKeys[] = {
    {"kent", KeyKind::Enter},  // keypad Enter
};

Key keyNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return Key{named.kind, 0};
  }
  return Key{};
}

// What the bytes after an Esc are as a key: the length of the longest key
// they start with (0 for none) and that key, and whether all of them are the
// start of a longer one.
struct Match {
  std::size_t complete = 0;
  Key key;
  bool couldGrow = false;
};

// Of two keys of the same length, one the line editor knows wins.
void add(Match& match, std::size_t complete, bool couldGrow, Key key = {}) {
  if (complete > match.complete ||
      (complete > 0 && complete == match.complete && match.key.kind == KeyKind::Other)) {
    match.complete = complete;
    match.key = key;
  }
  match.couldGrow = match.couldGrow || couldGrow;
}

bool isParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3f; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2f; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

// ESC [ parameters intermediates final, and the console's ESC [ [ A to E.
void matchControlSequence(std::span<const unsigned char> bytes, Match& match) {
  const std::size_t size = bytes.size();
  if (size >= 3 && bytes[2] == '[') {
    if (size == 3) add(match, 0, true);
    if (size > 3 && bytes[3] >= 'A' && bytes[3] <= 'E') add(match, 4, false);
  }
  std::size_t at = 2;
  while (at < size && isParameter(bytes[at])) ++at;
  while (at < size && isIntermediate(bytes[at])) ++at;
  if (at == size) {
    add(match, 0, true);
  } else if (isFinal(bytes[at])) {
    add(match, at + 1, false);
  }
}

// ESC O and one of A to D, F, H, P to S.
void matchSingleShift(std::span<const unsigned char> bytes, Match& match) {
  if (bytes.size() == 2) {
    add(match, 0, true);
    return;
  }
  if (std::string_view("ABCDFHPQRS").find(static_cast<char>(bytes[2])) != std::string_view::npos) {
    add(match, 3, false);
  }
}

void matchKeyString(std::span<const unsigned char> bytes, const KeyString& keyString,
                    Match& match) {
  const std::string_view sent = keyString.bytes;
  const std::size_t common = std::min(bytes.size(), sent.size());
  if (common < 2) return;
  for (std::size_t i = 0; i < common; ++i) {
    if (bytes[i] != static_cast<unsigned char>(sent[i])) return;
  }
  if (common == sent.size()) {
    add(match, common, false, keyNamed(keyString.name));
  } else {
    add(match, 0, true);
  }
}

}  // namespace

DecodedKey decodeUtf8Key(std::span<const unsigned char> bytes, bool waitOver) {
  const Utf8Sequence sequence = utf8SequenceAt(bytes);
  if (sequence.cutShort && !waitOver) return DecodedKey{true, Key{}, 0};
  if (sequence.length == 0) return DecodedKey{false, Key{}, 1};
  if (!takesOneCell(sequence.character)) return DecodedKey{false, Key{}, sequence.length};
  Key key{KeyKind::Character, static_cast<char>(bytes[0]), {}};
  for (std::size_t i = 1; i < sequence.length; ++i) {
    key.trailing[i - 1] = static_cast<char>(bytes[i]);
  }
  return DecodedKey{false, key, sequence.length};
}

DecodedKey decodeEscapeKey(std::span<const unsigned char> bytes, bool waitOver,
                           std::span<const KeyString> keyStrings) {
  Match match;
  if (bytes.size() == 1) {
    add(match, 0, true);
  } else if (bytes[1] == '[') {
    matchControlSequence(bytes, match);
  } else if (bytes[1] == 'O') {
    matchSingleShift(bytes, match);
  }
  for (const KeyString& keyString : keyStrings) matchKeyString(bytes, keyString, match);
  if (match.couldGrow && !waitOver) return DecodedKey{true, Key{}, 0};
  if (match.complete > 0) return DecodedKey{false, match.key, match.complete};
  return DecodedKey{false, Key{KeyKind::Escape, 0}, 1};
}
