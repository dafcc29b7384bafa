#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>

#include <span>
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

// Some of the key strings of a vt52 and of an xterm, as terminfo gives them,
// and one longer than a vt52's F1.
const KeyString kKeyStrings[] = {{"kcuu1",
                                  "\x1b"
                                  "A"},
                                 {"kcud1",
                                  "\x1b"
                                  "B"},
                                 {"ka1", "\x1b?q"},
                                 {"kent", "\x1bOM"},
                                 {"kf1", "\x1bP"},
                                 {"kf11", "\x1bPx"}};

DecodedKey decode(std::string_view bytes, bool waitOver,
                  std::span<const KeyString> keyStrings = {}) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return decodeKey({data, bytes.size()}, waitOver, keyStrings);
}

constexpr KeyKind kChar = KeyKind::Character;
constexpr KeyKind kOther = KeyKind::Other;
constexpr KeyKind kEsc = KeyKind::Escape;

void expectDecoded(const DecoderCase& c, std::span<const KeyString> keyStrings) {
  SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.waitOver ? " wait over" : ""));
  const DecodedKey got = decode(c.bytes, c.waitOver, keyStrings);
  EXPECT_EQ(got.needMoreBytes, c.needMore);
  if (c.needMore) return;
  EXPECT_EQ(got.key.kind, c.kind);
  EXPECT_EQ(got.key.character, c.character);
  EXPECT_EQ(got.used, c.used);
}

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
      {"\x1b"
       "A",
       false, false, kEsc, 0, 1},
      // CSI: parameters, then intermediates, then a final byte.
      {"\x1b[A", false, false, kOther, 0, 3},
      {"\x1b[1;5Cx", false, false, kOther, 0, 6},
      {"\x1b[200~", false, false, kOther, 0, 6},
      {"\x1b[ q", false, false, kOther, 0, 4},
      {"\x1b[?1;2 $p", false, false, kOther, 0, 9},
      {"\x1b[Name]", false, false, kOther, 0, 3},
      // SS3 with one of its finals; the Linux console's function keys.
      {"\x1bOP", false, false, kOther, 0, 3},
      {"\x1bOA", false, false, kOther, 0, 3},
      {"\x1bOF", false, false, kOther, 0, 3},
      {"\x1bOS", false, false, kOther, 0, 3},
      {"\x1b[[A", false, false, kOther, 0, 4},
      {"\x1b[[E", false, false, kOther, 0, 4},
      // Anything else after Esc is an Esc, and the rest are keys of their own.
      {"\x1bOkoro", false, false, kEsc, 0, 1},
      {"\x1bOrion", false, false, kEsc, 0, 1},
      {"\x1bOM", false, false, kEsc, 0, 1},
      {"\x1b[1\r", false, false, kEsc, 0, 1},
      {"\x1b[\x1b[A", false, false, kEsc, 0, 1},
      {"\x1b[ 1q", false, false, kEsc, 0, 1},
      {"\x1b[1\x80", false, false, kEsc, 0, 1},
      // ESC [ [ is a whole CSI, and may still become a console key.
      {"\x1b[[x", false, false, kOther, 0, 3},
      {"\x1b[[", false, true, kOther, 0, 0},
      {"\x1b[[", true, false, kOther, 0, 3},
      // What could still become a key waits for the rest ...
      {"\x1b[", false, true, kOther, 0, 0},
      {"\x1b[1;5", false, true, kOther, 0, 0},
      {"\x1b[1; ", false, true, kOther, 0, 0},
      {"\x1bO", false, true, kOther, 0, 0},
      // ... unless the wait ran out: then it was an Esc, and the rest are keys.
      {"\x1b[", true, false, kEsc, 0, 1},
      {"\x1b[1;5", true, false, kEsc, 0, 1},
      {"\x1bO", true, false, kEsc, 0, 1},
  };
  for (const DecoderCase& c : cases) expectDecoded(c, {});
}

TEST(DecodeKey, TheTerminalsOwnKeyStrings) {
  const DecoderCase cases[] = {
      {"\x1b"
       "Axy",
       false, false, kOther, 0, 2},
      {"\x1b"
       "B",
       false, false, kOther, 0, 2},
      {"\x1b?q", false, false, kOther, 0, 3},
      {"\x1b?", false, true, kOther, 0, 0},
      {"\x1b?", true, false, kEsc, 0, 1},
      {"\x1b?r", false, false, kEsc, 0, 1},
      {"\x1b"
       "C",
       false, false, kEsc, 0, 1},
      // The longest key wins; a shorter one is taken once the wait is over.
      {"\x1bPxy", false, false, kOther, 0, 3},
      {"\x1bP", false, true, kOther, 0, 0},
      {"\x1bP", true, false, kOther, 0, 2},
      {"\x1bPy", false, false, kOther, 0, 2},
      // Keypad Enter is Enter; ESC O alone waits for the rest, then is an Esc.
      {"\x1bOM", false, false, KeyKind::Enter, 0, 3},
      {"\x1bOMx", false, false, KeyKind::Enter, 0, 3},
      {"\x1bO", false, true, kOther, 0, 0},
      {"\x1bO", true, false, kEsc, 0, 1},
      // The standard forms still hold.
      {"\x1b[1;5C", false, false, kOther, 0, 6},
      {"\x1bOkoro", false, false, kEsc, 0, 1},
  };
  for (const DecoderCase& c : cases) expectDecoded(c, kKeyStrings);
}

// Which key string is keypad Enter goes by its name alone: kent's bytes on a
// terminal of its own are Enter, the same bytes under another name a key that
// adds nothing, and under both names Enter.
TEST(DecodeKey, KeypadEnterIsKnownByItsName) {
  const KeyString linuxLike[] = {{"kf1", "\x1b[[A"}, {"kent", "\x1b[[E"}};
  const KeyString otherName[] = {{"kp5", "\x1bOM"}};
  const KeyString twice[] = {{"kb2", "\x1bOM"}, {"kent", "\x1bOM"}, {"kc1", "\x1bOM"}};
  expectDecoded({"\x1b[[E", false, false, KeyKind::Enter, 0, 4}, linuxLike);
  expectDecoded({"\x1b[[A", false, false, kOther, 0, 4}, linuxLike);
  expectDecoded({"\x1bOM", false, false, kOther, 0, 3}, otherName);
  expectDecoded({"\x1bOM", false, false, KeyKind::Enter, 0, 3}, twice);
}

TEST(DecodeKey, EmptyBufferNeedsBytesAndSequencesHaveAnyLength) {
  EXPECT_TRUE(decode("", true).needMoreBytes);
  const std::string longSequence = "\x1b[" + std::string(40, '1') + "~";
  const DecodedKey got = decode(longSequence + "x", false);
  EXPECT_FALSE(got.needMoreBytes);
  EXPECT_EQ(got.key.kind, kOther);
  EXPECT_EQ(got.used, longSequence.size());
  EXPECT_TRUE(decode("\x1b[" + std::string(100, '1'), false).needMoreBytes);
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
  EXPECT_EQ(keysOf("\x1bOxy"), (std::vector<Key>{esc, Key{kChar, 'O'}, x, y}));
}

// With UTF-8, a character of one cell is a key with its bytes; one of two
// cells or none, and a byte that starts none, are keys that add nothing.
TEST(DecodeKey, Utf8CharactersOfOneCell) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const struct {
    std::string_view bytes;
    bool waitOver;
    bool needMore;
    Key key;
    std::size_t used;
  } cases[] = {
      {"\xc3\xab!", false, false, Key{kChar, '\xc3', {'\xab'}}, 2},             // e diaeresis
      {"\xe2\x82\xac", false, false, Key{kChar, '\xe2', {'\x82', '\xac'}}, 3},  // euro sign
      {"\xf0\x9d\x90\x80", false, false, Key{kChar, '\xf0', {'\x9d', '\x90', '\x80'}}, 4},
      {"\xe6\x97\xa5x", false, false, Key{}, 3},  // wide
      {"\xcc\x81x", false, false, Key{}, 2},      // combining
      {"\xc2\x85", false, false, Key{}, 2},       // a C1 control
      // Cut short: the rest is waited for, then the lead byte adds nothing.
      {"\xe2\x82", false, true, Key{}, 0},
      {"\xe2\x82", true, false, Key{}, 1},
      // No character: the byte alone, the next one a key of its own.
      {"\xc3"
       "A",
       false, false, Key{}, 1},
      {"\xab", false, false, Key{}, 1},
      {"\xc0\x80", false, false, Key{}, 1},          // overlong
      {"\xed\xa0\x80", false, false, Key{}, 1},      // a surrogate
      {"\xf4\x90\x80\x80", false, false, Key{}, 1},  // past U+10FFFF
      {"\xff", false, false, Key{}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
    const DecodedKey got = decodeKey({data, c.bytes.size()}, c.waitOver, {}, true);
    EXPECT_EQ(got.needMoreBytes, c.needMore);
    if (c.needMore) continue;
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(got.used, c.used);
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
