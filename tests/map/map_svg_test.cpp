#include "map/map_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lengths are written as rounded whole hundredths (or ten-thousandths), not
// through the library's conversion of a double: the rounding and the sign
// are the writer's own.
TEST(MapSvg, LengthsAreFixedDecimalsRoundedHalfAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 2, "0.00"},         {3.1, 2, "3.10"},     {-3.1, 2, "-3.10"},
      {0.125, 2, "0.13"},     {-0.125, 2, "-0.13"}, {-0.004, 2, "0.00"},
      {578, 2, "578.00"},     {19.999, 2, "20.00"}, {0.82, 4, "0.8200"},
      {1.23456, 4, "1.2346"}, {-0.5, 4, "-0.5000"}, {123456789.5, 2, "123456789.50"},
  };
  for (const auto& row : cases) {
    SvgOut out;
    out.room(4);  // less than the number takes
    out += "x=";
    appendFixed(out, row.value, row.decimals);
    EXPECT_EQ(out.written(), std::string("x=") + row.text) << row.value;
  }
}

// A text's size shrinks to its width by characters, not bytes, and never
// grows past the largest; the text itself is escaped.
TEST(MapSvg, TextIsFittedByItsCharactersAndEscaped) {
  EXPECT_DOUBLE_EQ(fittedSize("Okoro", 14, 2.6), 2.6);
  EXPECT_DOUBLE_EQ(fittedSize("", 14, 2.6), 2.6);
  EXPECT_DOUBLE_EQ(fittedSize("Okoro", 2.4, 2.6), 2.4 / (kSansAdvance * 5));
  EXPECT_DOUBLE_EQ(fittedSize("\u014ckor\u00f6", 2.4, 2.6), fittedSize("Okoro", 2.4, 2.6));
  EXPECT_DOUBLE_EQ(fittedSize("0304", 2.4, 9, kMonoAdvance), 2.4 / (kMonoAdvance * 4));

  SvgOut out;
  appendText(out, {1, 2.5}, 3, "A & <B>", " font-weight=\"bold\"");
  EXPECT_EQ(out.written(),
            "<text x=\"1.00\" y=\"2.50\" font-size=\"3.00\" font-weight=\"bold\">"
            "A &amp; &lt;B&gt;</text>\n");
  out.clear();
  appendXmlText(out, "\"a\"&b<>c");
  EXPECT_EQ(out.written(), "&quot;a&quot;&amp;b&lt;&gt;c");
}

}  // namespace
