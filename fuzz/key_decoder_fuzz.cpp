// decodeKey on arbitrary bytes, with and without the wait being over, with
// key strings of a terminal's own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "console/key_decoder.h"
#include "fuzz_check.h"

namespace {

constexpr unsigned char kEscape = 27;
// How far the prefixes of an input are tried.
constexpr std::size_t kLongestPrefix = 64;

// Key strings as terminfo gives them, some of them prefixes of others.
const KeyString kKeyStrings[] = {{"kcuu1",
                                  "\x1b"
                                  "A"},
                                 {"ka1", "\x1b?q"},
                                 {"kent", "\x1bOM"},
                                 {"kf1", "\x1bP"},
                                 {"kf11", "\x1bPx"}};

void checkOne(std::span<const unsigned char> bytes, bool waitOver, const DecodedKey& decoded) {
  if (bytes.empty()) {
    FUZZ_CHECK(decoded.needMoreBytes);
    return;
  }
  if (decoded.needMoreBytes) {
    FUZZ_CHECK(!waitOver);
    FUZZ_CHECK(bytes[0] == kEscape);
    return;
  }
  FUZZ_CHECK(decoded.used >= 1);
  FUZZ_CHECK(decoded.used <= bytes.size());
  if (decoded.key.kind == KeyKind::Character) {
    FUZZ_CHECK(isPrintableByte(static_cast<unsigned char>(decoded.key.character)));
  }
  if (bytes[0] != kEscape) {
    FUZZ_CHECK(decoded.used == 1);
    FUZZ_CHECK(decoded.key == keyForByte(bytes[0]));
  }
}

bool sameKey(const DecodedKey& a, const DecodedKey& b) {
  return a.needMoreBytes == b.needMoreBytes && a.key == b.key && a.used == b.used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  const DecodedKey waiting = decodeKey(bytes, false, kKeyStrings);
  const DecodedKey over = decodeKey(bytes, true, kKeyStrings);
  checkOne(bytes, false, waiting);
  checkOne(bytes, true, over);
  // A key decided without the wait is the same once the wait is over.
  if (!waiting.needMoreBytes) FUZZ_CHECK(sameKey(waiting, over));

  // A key decided on the first bytes stays so when more bytes come.
  for (std::size_t length = 1; length < size && length <= kLongestPrefix; ++length) {
    const DecodedKey early = decodeKey(bytes.first(length), false, kKeyStrings);
    if (!early.needMoreBytes) FUZZ_CHECK(sameKey(early, waiting));
  }

  // Key by key, the whole buffer is consumed exactly.
  std::size_t at = 0;
  std::size_t keys = 0;
  while (at < size) {
    const std::span<const unsigned char> rest = bytes.subspan(at);
    DecodedKey decoded = decodeKey(rest, false, kKeyStrings);
    checkOne(rest, false, decoded);
    if (decoded.needMoreBytes) {
      decoded = decodeKey(rest, true, kKeyStrings);
      checkOne(rest, true, decoded);
      FUZZ_CHECK(!decoded.needMoreBytes);
    }
    at += decoded.used;
    FUZZ_CHECK(++keys <= size);
  }
  FUZZ_CHECK(at == size);
  return 0;
}
