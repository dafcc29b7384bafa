// The one check of every name read from outside (a sector file, a metadata
// file, the command line) before it reaches an output: characters that
// would break a terminal, a table or an XML file, or turn text around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character at `at` of a UTF-8 text: its code point and its length in
// bytes; length 0 where the bytes there are not UTF-8 (an overlong form, a
// code past U+10FFFF, a sequence cut short).
struct Utf8Character {
  std::uint32_t code = 0;
  std::size_t length = 0;
};
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);

// What is wrong at a byte of a text, for a problem's words.
struct TextFault {
  std::size_t at = 0;    // the byte where the character or byte stands
  std::string what;      // "a control character, U+0085"
  std::string expected;  // "text without control characters"
  bool notUtf8 = false;  // bytes that are no UTF-8 (a surrogate among them)
};

// Whether the text holds no character that firstRefusedCharacter refuses,
// but for tabs where `tabs` (between a file's fields); false with the first
// fault. A fault names the character by its code, never as itself: C0
// controls as 0x1B, the rest as U+0085.
bool checkText(std::string_view text, bool tabs, TextFault& fault);

// The byte offset of the first character refused in a UTF-8 text: a C0
// control (U+0000 to U+001F, tab and line ends among them), DEL, a C1
// control (U+0080 to U+009F), U+FFFE, U+FFFF, a surrogate (U+D800 to
// U+DFFF), a bidirectional embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069), or bytes that are not UTF-8. None for a text
// without one.
std::optional<std::size_t> firstRefusedCharacter(std::string_view utf8);

// The refused character at `at` as words for a problem, its code and never
// the character itself: "U+001B", or "0xFF" for a byte that is not UTF-8.
std::string refusedCharacterWords(std::string_view utf8, std::size_t at);

// A text from outside as a problem shows it, on one line and never raw:
// each character that firstRefusedCharacter refuses as its code in angle
// brackets ("<U+202E>", "<0xFF>" for a byte that is not UTF-8), cut with
// "..." after `most` characters.
std::string shownText(std::string_view text, std::size_t most = 24);
