#include "sector/text_check.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isRefused(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0xFFFE || code == 0xFFFF ||
         (code >= 0xD800 && code < 0xE000) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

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
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return {};
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF) return {};
  return {code, length};
}

std::optional<std::size_t> firstRefusedCharacter(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // Printable ASCII, the most of every name, at a glance.
    if (lead >= 0x20 && lead < 0x7F) {
      ++at;
      continue;
    }
    const Utf8Character decoded = utf8CharacterAt(utf8, at);
    if (decoded.length == 0 || isRefused(decoded.code)) return at;
    at += decoded.length;
  }
  return std::nullopt;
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
    if (characters == most) return shown + "...";
    const Utf8Character character = utf8CharacterAt(text, at);
    if (character.length == 0 || isRefused(character.code)) {
      shown += '<' + refusedCharacterWords(text, at) + '>';
      at += std::max<std::size_t>(character.length, 1);
      continue;
    }
    shown.append(text, at, character.length);
    at += character.length;
  }
  return shown;
}
