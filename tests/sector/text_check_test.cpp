#include "sector/text_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each character that would break a terminal, a table or an XML file, or
// turn text around, is found where it starts; all others pass.
TEST(TextCheck, FindsTheFirstRefusedCharacter) {
  const struct {
    std::string text;
    std::optional<std::size_t> at;
    const char* shown;
  } cases[] = {
      {"Marlowe Reach", std::nullopt, "Marlowe Reach"},
      {"Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x9A\x80", std::nullopt, nullptr},
      // Marks that only say which way text runs are no override.
      {"a\xE2\x80\x8E"
       "b\xE2\x80\x8F",
       std::nullopt, nullptr},
      {"\xEF\xBF\xBD", std::nullopt, nullptr},  // U+FFFD, the replacement character
      {std::string("a\0b", 3), 1, "a<U+0000>b"},
      {"ab\tc", 2, "ab<U+0009>c"},
      {"a\nb", 1, nullptr},
      {"x\x1B[31m", 1, "x<U+001B>[31m"},
      {"a\x7F", 1, nullptr},
      {"\xC2\x80", 0, "<U+0080>"},
      {"\xC3\xA9\xC2\x9F", 2, "\xC3\xA9<U+009F>"},
      {"ab\xE2\x80\xAA", 2, nullptr},  // U+202A
      {"ab\xE2\x80\xAE"
       "cd",
       2, "ab<U+202E>cd"},
      {"\xE2\x81\xA6", 0, nullptr},  // U+2066
      {"\xE2\x81\xA9", 0, nullptr},  // U+2069
      {"a\xEF\xBF\xBE", 1, "a<U+FFFE>"},
      {"a\xEF\xBF\xBF", 1, nullptr},
      {"a\xED\xA0\x80", 1, "a<U+D800>"},  // a lone surrogate
      {"a\xED\xBF\xBF", 1, nullptr},
      // Bytes that are not UTF-8: cut short, overlong, past U+10FFFF, a stray one.
      {"ab\xC3", 2, "ab<0xC3>"},
      {"a\xC0\xAF", 1, "a<0xC0><0xAF>"},
      {"\xF4\x90\x80\x80", 0, nullptr},
      {"a\x80", 1, nullptr},
      {"\xE2\x80", 0, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstRefusedCharacter(c.text), c.at) << shownText(c.text);
    if (c.shown != nullptr) {
      EXPECT_EQ(shownText(c.text), c.shown);
    }
  }
  EXPECT_EQ(refusedCharacterWords("x\xE2\x80\xAE", 1), "U+202E");
  EXPECT_EQ(shownText(std::string(30, 'a')), std::string(24, 'a') + "...");
}

}  // namespace
