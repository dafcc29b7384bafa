#include "map/name_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "map/map_svg.h"
#include "sector/sector_world.h"

namespace {

// In a hex: 14 map units at 2.6, two lines at 2.1 at most, never below 1.82.
TEST(NameLines, ANameTooLongForItsHexGoesOntoTwoLinesNeverBelow70Percent) {
  const struct {
    const char* name;
    const char* first;
    const char* second;
  } cases[] = {
      {"Okoro", "Okoro", ""},
      {"Okorodan", "Okorodan", ""},             // 8 characters fit at 2.6
      {"Zeta Prime", "Zeta", "Prime"},          // at a blank
      {"Jegrelikhet", "Jegrelikhet", ""},       // one word, whole a little smaller
      {"Kraiplastiord", "Kraipla-", "stiord"},  // one word too long even so
      // The break that leaves the longer line shortest; after a hyphen it stays.
      {"Saint-Okoro-Vale", "Saint-", "Okoro-Vale"},
      {"Okoro Saint-Vale", "Okoro", "Saint-Vale"},
      {"New Okoro Prime Station Hub", "New Okoro Prime", "Station Hub"},
      {"\xC3\x96k\xC3\xB6r\xC3\xB6v\xC3\xA2l\xC3\xA9nstr\xC3\xB6m",  // 15 characters, 21 bytes
       "\xC3\x96k\xC3\xB6r\xC3\xB6v\xC3\xA2l-", "\xC3\xA9nstr\xC3\xB6m"},
      {"AbcdefghijklmnopqrstuvwxyzAbcd", "Abcdefghijklmno-", "pqrstuvwxyzAbcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NameLines lines = nameLines(c.name, 14, 2.6, 2.1);
    EXPECT_EQ(lines.first, c.first);
    EXPECT_EQ(lines.second, c.second);
    EXPECT_GE(lines.size, 0.7 * 2.6 - 1e-12);
    if (lines.second.empty()) {
      EXPECT_DOUBLE_EQ(lines.size, fittedSize(c.name, 14, 2.6)) << "as one line always was";
    } else {
      EXPECT_LE(lines.size, 2.1);
      // Each line within the hex where 70 % allows it.
      for (const std::string& line : {lines.first, lines.second}) {
        const double wide = kSansAdvance * lines.size * static_cast<double>(characterCount(line));
        if (lines.size > 0.7 * 2.6 + 1e-12) {
          EXPECT_LE(wide, 14 + 1e-9) << line;
        }
      }
    }
  }
}

}  // namespace
