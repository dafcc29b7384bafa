// Texts as sector files hold them: binary data told apart, Windows-1252
// read as UTF-8, and the blanks of fields. What characters a text may hold
// is text_check's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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
