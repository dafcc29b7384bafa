#include "sector/file_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::string codeWords(const char* format, unsigned code) {
  char text[48];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

bool fault(TextFault& out, std::size_t at, std::string what, const char* expected,
           bool notUtf8 = false) {
  out.at = at;
  out.what = std::move(what);
  out.expected = expected;
  out.notUtf8 = notUtf8;
  return false;
}

const char* controlExpected(bool tabs) {
  return tabs ? "text without control characters; tabs only between fields"
              : "text without control characters";
}

// The character a UTF-8 sequence stands for, by its lead and the bytes after
// it, once they are known to be one.
std::uint32_t codeOf(const unsigned char* bytes, std::size_t length) {
  std::uint32_t code = bytes[0] & (0x7FU >> length);
  for (std::size_t k = 1; k < length; ++k) code = code << 6 | (bytes[k] & 0x3FU);
  return code;
}

}  // namespace

bool checkText(std::string_view text, bool tabs, TextFault& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  // Eight bytes at a time while all are printable ASCII or tabs: the high
  // bit of each byte's lane tells one that is not (no lane carries into the
  // next).
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  while (i + 8 <= size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    const std::uint64_t low = word & kLowBits;
    const std::uint64_t blankOrMore = low + 0x6060606060606060ULL;
    const std::uint64_t delete_ = low + 0x0101010101010101ULL;
    const std::uint64_t tabless = word ^ 0x0909090909090909ULL;
    const std::uint64_t notTab =
        tabs ? ((tabless & kLowBits) + kLowBits) | tabless : ~std::uint64_t{0};
    if (((word | delete_ | (~blankOrMore & notTab)) & kHighBits) != 0) break;
    i += 8;
  }
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead >= 0x20 && lead < 0x7F) {
      ++i;
      continue;
    }
    if (lead < 0x80) {
      if (lead == '\t' && tabs) {
        ++i;
        continue;
      }
      return fault(out, i, codeWords("a control character, 0x%02X", lead), controlExpected(tabs));
    }
    // The shortest form only, nothing past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = bytes[i + k];
      valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (!valid) {
      return fault(out, i, codeWords("byte 0x%02X not UTF-8", lead), "text in UTF-8", true);
    }
    const std::uint32_t code = codeOf(bytes + i, length);
    if (code <= 0x9F) {
      return fault(out, i, codeWords("a control character, U+%04X", code), controlExpected(tabs));
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      return fault(out, i, codeWords("a surrogate, U+%04X", code), "text in UTF-8", true);
    }
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) {
      return fault(out, i, codeWords("a bidirectional control, U+%04X", code),
                   "text without bidirectional overrides or isolates");
    }
    if (code == 0xFFFE || code == 0xFFFF) {
      return fault(out, i, codeWords("a noncharacter, U+%04X", code), "text without noncharacters");
    }
    i += length;
  }
  return true;
}

bool looksBinary(std::span<const unsigned char> bytes) {
  for (const unsigned char byte : bytes) {
    if (byte == 0) return true;
  }
  std::size_t bad = 0;
  TextFault found;
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    if (checkText(rest, true, found)) break;
    if (rest[found.at] != '\n' && rest[found.at] != '\r') ++bad;
    rest.remove_prefix(found.at + 1);
  }
  return bad * 8 > bytes.size();
}

std::string_view trimmedBlanks(std::string_view text) {
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void assignItems(std::string& out, std::string_view text) {
  bool plain = text.empty() || (text.front() != ' ' && text.back() != ' ');
  for (std::size_t i = 1; plain && i < text.size(); ++i)
    plain = text[i] != ' ' || text[i - 1] != ' ';
  if (plain) {
    out.assign(text);
    return;
  }
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (!out.empty()) out += ' ';
    out.append(text.substr(at, end - at));
    at = end;
  }
}

void appendWindows1252(std::string& out, std::string_view bytes) {
  // 0x80 to 0x9F; the rest are the characters of their number.
  static constexpr std::uint16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const unsigned code = byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
