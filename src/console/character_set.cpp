/*
 * Keeps one flag for the whole process, whether characters are UTF-8, and splits texts into
 * characters. The flag is false until the locale or a test sets it. The decoding functions don't
 * consult it: they read bytes from 0x80 up as UTF-8 either way.
 */
#include "console/character_set.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>

namespace {

bool utf8Characters = false;

}  // namespace

void takeLocaleCharacterSet() {
  const char* const locale = std::setlocale(LC_CTYPE, "");
  // nl_langinfo answers for the locale setlocale has just put in place, so the order matters; a
  // locale that can't be set counts as not UTF-8.
  utf8Characters = locale != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool charactersAreUtf8() { return utf8Characters; }

void setCharactersUtf8(bool utf8) { utf8Characters = utf8; }

Utf8Sequence utf8SequenceAt(std::span<const unsigned char> bytes) {
  const unsigned char lead = bytes[0];
  // The lead byte gives the length and the bits it holds; the second byte's
  // range rules out the overlong forms, the surrogates and what lies past
  // U+10FFFF.
  std::size_t length = 0;
  char32_t character = 0;
  unsigned char least = 0x80;
  unsigned char most = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0FU;
    if (lead == 0xE0) least = 0xA0;
    if (lead == 0xED) most = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07U;
    if (lead == 0xF0) least = 0x90;
    if (lead == 0xF4) most = 0x8F;
  } else {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Reached only while the bytes so far fit: E2 82 alone is cut short, but E2 41 gives plain
    // length 0.
    if (i == bytes.size()) return Utf8Sequence{0, 0, true};
    const unsigned char next = bytes[i];
    if (next < (i == 1 ? least : 0x80) || next > (i == 1 ? most : 0xBF)) return {};
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    character = character << 6 | (next & 0x3FU);
  }
  return Utf8Sequence{length, character, false};
}

bool takesOneCell(char32_t character) { return wcwidth(static_cast<wchar_t>(character)) == 1; }

std::size_t characterLengthAt(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = utf8SequenceAt({bytes + at, text.size() - at}).length;
  // An invalid or cut sequence counts as one byte, so a loop over the text always moves on.
  return length == 0 ? 1 : length;
}

std::size_t bytesOfCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) at += characterLengthAt(text, at);
  return at;
}
