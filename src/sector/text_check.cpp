/*
 * Finds the first character of a text that must not reach an output and puts it into words that
 * are themselves plain ASCII. The search, the faults and the shown texts all decode through
 * utf8CharacterAt, where length 0 means bytes that are not UTF-8, and judge the code by isRefused.
 */
#include "sector/text_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Surrogates have to be listed here, since utf8CharacterAt decodes them like other characters: ED
// A0 80 gives U+D800 with length 3.
bool isRefused(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0xFFFE || code == 0xFFFF ||
         (code >= 0xD800 && code < 0xE000) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

// `at` must be below the text's size, as the lead byte is read unchecked. Each further byte adds
// six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  } else {
    return {};
  }
  // Has to come before the loop, which would otherwise read past the end of a sequence cut short.
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return {};
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  // E0 80 80 gives 0, below the least of three bytes, 0x800; F4 90 80 80 gives 0x110000, past the
  // last code.
  if (code < least || code > 0x10FFFF) return {};
  return {code, length};
}

namespace {

// Where the first refused character stands, tabs let pass where `tabs`;
// eight bytes at a time while all are printable ASCII (or tabs): the high
// bit of each byte's lane tells one that is not (no lane carries into the
// next).
std::optional<std::size_t> refusedAt(std::string_view text, bool tabs) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  while (at + 8 <= size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    const std::uint64_t low = word & kLowBits;
    // The high bit is set from 0x20 on: 0x1F + 0x60 is 0x7F, 0x20 + 0x60 is 0x80. The largest sum
    // is 0xDF, so no lane overflows.
    const std::uint64_t blankOrMore = low + 0x6060606060606060ULL;
    const std::uint64_t delete_ = low + 0x0101010101010101ULL;
    // A tab's lane becomes 0 here, and adding 0x7F leaves its high bit clear; any other value sets
    // it. Without `tabs` all bits are set, so a tab stops the loop like other controls.
    const std::uint64_t tabless = word ^ 0x0909090909090909ULL;
    const std::uint64_t notTab =
        tabs ? ((tabless & kLowBits) + kLowBits) | tabless : ~std::uint64_t{0};
    // Stopping refuses nothing yet: the loop below judges the byte, and goes through the rest of
    // the text character by character.
    if (((word | delete_ | (~blankOrMore & notTab)) & kHighBits) != 0) break;
    at += 8;
  }
  while (at < size) {
    const unsigned char lead = bytes[at];
    if ((lead >= 0x20 && lead < 0x7F) || (lead == '\t' && tabs)) {
      ++at;
      continue;
    }
    const Utf8Character decoded = utf8CharacterAt(text, at);
    if (decoded.length == 0 || isRefused(decoded.code)) return at;
    at += decoded.length;
  }
  return std::nullopt;
}

std::string codeWords(const char* format, unsigned code) {
  char text[48];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

}  // namespace

bool checkText(std::string_view text, bool tabs, TextFault& fault) {
  const std::optional<std::size_t> at = refusedAt(text, tabs);
  if (!at) return true;
  fault.at = *at;
  fault.notUtf8 = false;
  const Utf8Character decoded = utf8CharacterAt(text, *at);
  const std::uint32_t code = decoded.code;
  // The length is tested first because undecoded bytes have code 0, which would pass for a control
  // character below.
  if (decoded.length == 0 || (code >= 0xD800 && code < 0xE000)) {
    fault.notUtf8 = true;
    fault.what = decoded.length == 0
                     ? codeWords("byte 0x%02X not UTF-8", static_cast<unsigned char>(text[*at]))
                     : codeWords("a surrogate, U+%04X", code);
    fault.expected = "text in UTF-8";
  } else if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
    fault.what = codeWords(
        code < 0x80 ? "a control character, 0x%02X" : "a control character, U+%04X", code);
    fault.expected = tabs ? "text without control characters; tabs only between fields"
                          : "text without control characters";
  } else if (code == 0xFFFE || code == 0xFFFF) {
    fault.what = codeWords("a noncharacter, U+%04X", code);
    fault.expected = "text without noncharacters";
  } else {
    // Only the bidirectional ranges are left here, so a range added to isRefused needs a branch of
    // its own above.
    fault.what = codeWords("a bidirectional control, U+%04X", code);
    fault.expected = "text without bidirectional overrides or isolates";
  }
  return false;
}

std::optional<std::size_t> firstRefusedCharacter(std::string_view utf8) {
  return refusedAt(utf8, false);
}

std::string refusedCharacterWords(std::string_view utf8, std::size_t at) {
  char words[16];
  const Utf8Character decoded = at < utf8.size() ? utf8CharacterAt(utf8, at) : Utf8Character{};
  if (decoded.length == 0) {
    std::snprintf(words, sizeof words, "0x%02X",
                  at < utf8.size() ? static_cast<unsigned char>(utf8[at]) : 0u);
  } else {
    std::snprintf(words, sizeof words, "U+%04X", static_cast<unsigned>(decoded.code));
  }
  return words;
}

std::string shownText(std::string_view text, std::size_t most) {
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size(); ++characters) {
    // Tested only while text remains, so one of exactly `most` characters gets no dots: with 3,
    // "abc" stays and "abcd" becomes "abc...". A code in brackets counts as one character.
    if (characters == most) return shown + "...";
    const Utf8Character character = utf8CharacterAt(text, at);
    if (character.length == 0 || isRefused(character.code)) {
      shown += '<' + refusedCharacterWords(text, at) + '>';
      // Bytes that do not decode have length 0; stepping at least one byte keeps the loop moving,
      // and FF FE shows as "<0xFF><0xFE>".
      at += std::max<std::size_t>(character.length, 1);
      continue;
    }
    shown.append(text, at, character.length);
    at += character.length;
  }
  return shown;
}
