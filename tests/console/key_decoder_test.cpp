#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct DecoderCase {
  std::string_view bytes;
  bool waitOver;
  bool needMore;
  KeyKind kind;
  char character;
  std::size_t used;
};

DecodedKey decode(std::string_view bytes, bool waitOver) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return decodeKey({data, bytes.size()}, waitOver);
}

constexpr KeyKind kChar = KeyKind::Character;
constexpr KeyKind kOther = KeyKind::Other;
constexpr KeyKind kEsc = KeyKind::Escape;

TEST(DecodeKey, OneKeyAndTheBytesItUsed) {
  const DecoderCase cases[] = {
      // Single bytes.
      {"a", false, false, kChar, 'a', 1},
      {"abc", false, false, kChar, 'a', 1},
      {"\r", false, false, KeyKind::Enter, 0, 1},
      {"\n", false, false, KeyKind::Enter, 0, 1},
      {"\x7f", false, false, KeyKind::Backspace, 0, 1},
      {"\b", false, false, KeyKind::Backspace, 0, 1},
      {"\x01", false, false, kOther, 0, 1},
      {"\xc3\xa9", false, false, kOther, 0, 1},
      // Esc and what may follow it.
      {"\x1b", false, true, kOther, 0, 0},
      {"\x1b", true, false, kEsc, 0, 1},
      {"\x1bxy\r", false, false, kEsc, 0, 1},
      {"\x1b\x1b", false, false, kEsc, 0, 1},
      {"\x1b\r", false, false, kEsc, 0, 1},
      {"\x1b\x7f", false, false, kEsc, 0, 1},
      // Sequences, swallowed whole.
      {"\x1b[A", false, false, kOther, 0, 3},
      {"\x1b[1;5Cx", false, false, kOther, 0, 6},
      {"\x1b[200~", false, false, kOther, 0, 6},
      {"\x1b[ q", false, false, kOther, 0, 4},
      {"\x1bOP", false, false, kOther, 0, 3},
      {"\x1b[[A", false, false, kOther, 0, 4},
      // A sequence split across reads waits for the rest ...
      {"\x1b[", false, true, kOther, 0, 0},
      {"\x1b[1;5", false, true, kOther, 0, 0},
      {"\x1bO", false, true, kOther, 0, 0},
      {"\x1b[[", false, true, kOther, 0, 0},
      // ... unless the wait ran out: then it was an Esc, and the rest are keys.
      {"\x1b[", true, false, kEsc, 0, 1},
      {"\x1b[1;5", true, false, kEsc, 0, 1},
      {"\x1bO", true, false, kEsc, 0, 1},
      // A byte that cannot stand in a sequence ends it and is left over.
      {"\x1b[1\r", false, false, kOther, 0, 3},
      {"\x1b[\x1b[A", false, false, kOther, 0, 2},
  };
  for (const DecoderCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.waitOver ? " wait over" : ""));
    const DecodedKey got = decode(c.bytes, c.waitOver);
    EXPECT_EQ(got.needMoreBytes, c.needMore);
    if (c.needMore) continue;
    EXPECT_EQ(got.key.kind, c.kind);
    EXPECT_EQ(got.key.character, c.character);
    EXPECT_EQ(got.used, c.used);
  }
}

TEST(DecodeKey, EmptyBufferNeedsBytesAndLongSequenceEnds) {
  EXPECT_TRUE(decode("", true).needMoreBytes);
  const std::string endless = "\x1b[" + std::string(100, '1');
  const DecodedKey got = decode(endless, false);
  EXPECT_FALSE(got.needMoreBytes);
  EXPECT_EQ(got.used, kLongestKeySequence);
}

// The keys of a whole buffer, as the terminal's wait loop takes them.
std::vector<Key> keysOf(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    DecodedKey got = decode(bytes, false);
    if (got.needMoreBytes) got = decode(bytes, true);
    keys.push_back(got.key);
    bytes.remove_prefix(got.used);
  }
  return keys;
}

TEST(DecodeKey, TypedFastEveryKeyIsKept) {
  const Key esc{kEsc, 0};
  const Key enter{KeyKind::Enter, 0};
  const Key x{kChar, 'x'};
  const Key y{kChar, 'y'};
  EXPECT_EQ(keysOf("\x1bxy\r"), (std::vector<Key>{esc, x, y, enter}));
  EXPECT_EQ(keysOf("\x1b\x1b"), (std::vector<Key>{esc, esc}));
  EXPECT_EQ(keysOf("\x1b[1;5Cx"), (std::vector<Key>{Key{}, x}));
}

}  // namespace
