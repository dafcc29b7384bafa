/*
 * Escapes text for XML and turns references back into characters, each in one pass from left to
 * right with no state kept between calls. Decoding copies up to an ampersand and looks up what
 * stands before the next semicolon: first among five names, then as a number, which goes out as
 * UTF-8. What can't be read as a reference stays in the text, so bad input is never reported.
 */
#include "sector/xml_text.h"

#include <charconv>
#include <cstdint>

namespace {

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a reference's name (between & and ;) stands for; false for
// one it does not know.
bool appendReference(std::string& out, std::string_view name) {
  constexpr struct {
    std::string_view name;
    char character;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& named : kNamed) {
    if (name == named.name) {
      out += named.character;
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hexadecimal = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hexadecimal ? 2 : 1);
  std::uint32_t code = 0;
  // from_chars stops at the first byte that is no digit and reports overflow, so "#12a" is refused
  // by the end check and a huge number by the error. Zero, surrogates and codes past 0x10FFFF are
  // refused too. "#233" gives 0xE9, written as the bytes C3 A9.
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hexadecimal ? 16 : 10);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
      code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    return false;
  }
  appendUtf8(out, code);
  return true;
}

}  // namespace

void appendXmlText(std::string& out, std::string_view text) {
  for (const char character : text) {
    switch (character) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // An apostrophe goes out bare, so an attribute value made here must stand in double quotes.
      case '"': out += "&quot;"; break;
      default: out += character;
    }
  }
}

std::string decodedXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    out.append(text.substr(0, amp));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp);
    const std::size_t semicolon = text.find(';');
    // A missing semicolon is npos, which is above 12 and so fails this same test.
    if (semicolon <= 12 && appendReference(out, text.substr(1, semicolon - 1))) {
      text.remove_prefix(semicolon + 1);
    } else {
      // Only the ampersand is used up and the scan goes on right behind it: "&&lt;" gives "&<".
      // Replaced text is not scanned again, so "&amp;lt;" ends as "&lt;".
      out += '&';
      text.remove_prefix(1);
    }
  }
  return out;
}
