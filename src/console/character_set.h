// The characters of what is typed and shown in the dialogue: single bytes,
// or UTF-8 where the locale's character set is UTF-8. A character shows in
// one cell; one that takes two cells or none (a wide or a combining one) is
// never typed.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Takes the locale's character set (LC_CTYPE from the environment), for the
// dialogue: UTF-8 from then on where the locale's is.
void takeLocaleCharacterSet();
bool charactersAreUtf8();
// For tests: as if the locale's character set were UTF-8, or not.
void setCharactersUtf8(bool utf8);

// The UTF-8 sequence that `bytes` start with (bytes[0] at least 0x80), in its
// shortest form, no surrogate, nothing past U+10FFFF: its length (2 to 4)
// and its character; length 0 for bytes that start none, and `cutShort` when
// the bytes end where more of them could still make one.
struct Utf8Sequence {
  std::size_t length = 0;
  char32_t character = 0;
  bool cutShort = false;
};
Utf8Sequence utf8SequenceAt(std::span<const unsigned char> bytes);

// Whether the character takes one cell of a terminal in the locale.
bool takesOneCell(char32_t character);

// The bytes of the character at `at` of a text: the length of its UTF-8
// sequence, or 1 (an ASCII character, a byte that starts none).
std::size_t characterLengthAt(std::string_view text, std::size_t at);
// The bytes of the first `count` characters of a text (all of it when it has fewer).
std::size_t bytesOfCharacters(std::string_view text, std::size_t count);
