// Texts as files hold them: the characters a text read from a file may
// hold, so that no output carries what a terminal, an editor or a browser
// would act on, and the blanks of fields. The metadata's reader checks its
// texts here too.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// What is wrong at a byte of a text, for a problem's words.
struct TextFault {
  std::size_t at = 0;    // the byte where the character or byte stands
  std::string what;      // "a control character, U+0085"
  std::string expected;  // "text without control characters"
  bool notUtf8 = false;  // a byte that UTF-8 has not there
};

// Whether the text is UTF-8 (shortest forms, nothing past U+10FFFF) that
// holds none of the C0 controls (but tabs where `tabs`) and DEL, the C1
// controls U+0080 to U+009F, surrogates, U+FFFE and U+FFFF, and the
// bidirectional overrides and isolates U+202A to U+202E and U+2066 to
// U+2069; false with the first fault. A fault names the character by its
// code, never as itself.
bool checkText(std::string_view text, bool tabs, TextFault& fault);

// Binary data: a NUL byte, or one byte in eight a control character or not
// UTF-8, among the first bytes of a file.
bool looksBinary(std::span<const unsigned char> bytes);

// The text without the blanks in front and behind.
std::string_view trimmedBlanks(std::string_view text);
// The text without its trailing blanks.
std::string_view withoutTrailingBlanks(std::string_view text);
// The items of the text one blank apart: "  Ag  Ni " becomes "Ag Ni".
void assignItems(std::string& out, std::string_view text);

// Windows-1252 as UTF-8, appended: the five bytes it leaves undefined stand
// for the C1 controls of their number, as Windows reads them.
void appendWindows1252(std::string& out, std::string_view bytes);
