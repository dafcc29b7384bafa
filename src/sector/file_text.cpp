/*
 * Helpers that judge and tidy raw text: a test for binary data, trimming and collapsing of blanks,
 * and a conversion from Windows-1252 to UTF-8. The trimming functions return views into their
 * argument, so that text must outlive the result; the other two text functions write into the
 * caller's string. Only the space counts as a blank here, and tabs are left alone.
 */
#include "sector/file_text.h"

#include <cstdint>

#include "sector/text_check.h"

bool looksBinary(std::span<const unsigned char> bytes) {
  for (const unsigned char byte : bytes) {
    if (byte == 0) return true;
  }
  std::size_t bad = 0;
  TextFault found;
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    // checkText leaves the place of a fault in `found`; the scan resumes one byte after it, so a
    // damaged stretch can count several times. Line ends reported as faults are not counted.
    if (checkText(rest, true, found)) break;
    if (rest[found.at] != '\n' && rest[found.at] != '\r') ++bad;
    rest.remove_prefix(found.at + 1);
  }
  // It takes more than one in eight: of 100 bytes, 12 faults still pass as text (96) and 13 do not
  // (104). Empty input is not binary.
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
  // Text with no blank at its ends and no two side by side is copied in one go. Otherwise `out` is
  // cleared before `text` is read, so `text` must not be a view of `out`.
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
    // A plain char may be negative, which would break the comparisons and the table index.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const unsigned code = byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    // The largest code in the table is 0x2122, so three bytes are enough: 0x80 becomes 0x20AC and
    // then E2 82 AC, while 0xE9 takes two, C3 A9. The last byte is formed alike for both lengths.
    if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
