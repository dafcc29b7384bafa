/*
 * Checks the two line formats of a batch: the profile line, against the dialogue's
 * composeProfileLine(), and the JSON line, against literal text. Generated worlds pass through the
 * shared record world and recordValue(), while worlds from a file are filled in as a SectorWorld.
 * The functions under test append to a string, so a test that reuses one clears it between calls.
 */
#include "survey/batch_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "report/profile_line.h"
#include "sector/sector_test_support.h"

namespace {

// The batch's profile line of a world is the dialogue's for the same world.
TEST(BatchFormats, ProfileLineIsTheReportsWithALineFeed) {
  const struct {
    int naval, scout, nonMilitary;
    char zone;
    int lawLevel;
    char lawDigit;
  } cases[] = {{1, 0, 1, 'G', 7, '7'},
               {1, 1, 0, 'A', 18, 'I'},
               {0, 1, 1, 'R', 19, 'J'},
               {0, 0, 0, 'G', 20, 'L'},
               {1, 1, 1, 'A', 10, 'A'}};
  for (const auto& c : cases) {
    fillOkoro();
    world.navalBase = static_cast<std::int16_t>(c.naval);
    world.scoutBase = static_cast<std::int16_t>(c.scout);
    world.nonMilitaryBase = static_cast<std::int16_t>(c.nonMilitary);
    world.travelZone = c.zone;
    world.lawLevel = static_cast<std::int16_t>(c.lawLevel);
    world.lawDigit = c.lawDigit;
    world.trade(TradeCode::Ag) = 1;
    // Text already in the string has to survive, which shows that the line is appended and does
    // not replace it.
    std::string out = "before\n";
    appendProfileLine(out, recordValue());
    EXPECT_EQ(out, "before\n" + composeProfileLine() + "\n") << c.lawLevel;
  }
}

// A name read from a file is never cut, and pads by its characters.
TEST(BatchFormats, ProfileLineKeepsLongAndWideNames) {
  fillOkoro();
  SectorWorld value = recordValue();
  value.name = "Ch\xc3\xa2teau";  // 7 characters in 8 bytes
  std::string out;
  appendProfileLine(out, value);
  // The name column is 15 characters wide, followed by three spaces: 7 characters need 8 spaces of
  // padding. Counting the 8 bytes instead would give 7 and shift the rest of the line.
  EXPECT_TRUE(out.starts_with("Ch\xc3\xa2teau" + std::string(8, ' ') + "   0304 ")) << out;
  value.name = "A Very Long World Name";
  out.clear();
  appendProfileLine(out, value);
  // At 22 characters the name is wider than its column, so there is no padding and the hex follows
  // after just the three spaces.
  EXPECT_TRUE(out.starts_with("A Very Long World Name   0304 B684977-8")) << out;
}

TEST(BatchFormats, JsonLineOfTheWorkedExample) {
  fillOkoro();
  world.trade(TradeCode::Ag) = 1;
  world.travelZone = 'A';
  world.lawLevel = 18;
  world.techLevel = 19;
  std::string out;
  // The largest 64-bit seed is written as a JSON string, because many readers hold numbers as
  // doubles, which are exact only up to 2^53. Law and tech level appear twice, as the plain
  // numbers 18 and 19 and as the digits J and K in the UWP.
  appendJsonLine(out, recordValue(18446744073709551615ULL));
  EXPECT_EQ(out,
            "{\"hex\":\"0304\",\"name\":\"Okoro\",\"starport\":\"B\",\"size\":6,\"atmosphere\":8,"
            "\"hydrographics\":4,\"population\":9,\"government\":7,\"lawLevel\":18,"
            "\"techLevel\":19,\"uwp\":\"B68497J-K\",\"bases\":{\"naval\":true,\"scout\":false,"
            "\"nonMilitary\":true,\"codes\":\"N\"},\"remarks\":\"Ag Hi\","
            "\"tradeCodes\":[\"Ag\",\"Hi\"],\"zone\":\"A\","
            "\"populationMultiplier\":5,\"planetoidBelts\":1,\"gasGiants\":3,"
            "\"allegiance\":null,\"stars\":null,"
            "\"nature\":\"Standard\",\"seed\":\"18446744073709551615\"}\n");
}

// What a world read from a file does not know is null; remarks that are
// not codes stay in the remarks alone.
TEST(BatchFormats, JsonLineOfAWorldWithoutHexSeedOrCounts) {
  SectorWorld value;
  value.name = "Regina";
  value.uwp = {'A', {7, 8, 8, 8, 8, 9, 12}};
  // The naval and scout flags follow from the letters N and S. W sets no flag, but the codes keep
  // the text whole.
  value.bases = "NSW";
  value.remarks = "Ri Pa Ph An Cp (Amindii)2 O:1910";
  value.allegiance = "ImDd";
  value.stars = "F7 V BD M3 V";
  std::string out;
  appendJsonLine(out, value);
  EXPECT_TRUE(out.starts_with("{\"hex\":null,\"name\":\"Regina\",")) << out;
  EXPECT_NE(out.find("\"uwp\":\"A788889-C\",\"bases\":{\"naval\":true,\"scout\":true,"
                     "\"nonMilitary\":false,\"codes\":\"NSW\"},"),
            std::string::npos)
      << out;
  // Of the seven remarks, five are taken as codes; (Amindii)2 and O:1910 are not. The zone was
  // never set and comes out as G, not as null.
  EXPECT_NE(out.find("\"tradeCodes\":[\"Ri\",\"Pa\",\"Ph\",\"An\",\"Cp\"],\"zone\":\"G\","
                     "\"populationMultiplier\":null,\"planetoidBelts\":null,\"gasGiants\":null,"
                     "\"allegiance\":\"ImDd\",\"stars\":\"F7 V BD M3 V\",\"nature\":null,"
                     "\"seed\":null}\n"),
            std::string::npos)
      << out;
}

// Names typed in the dialogue or read from a file can hold anything: the
// line stays JSON, however long the texts.
TEST(BatchFormats, JsonStringsAreEscaped) {
  // The expected text for 3000 quotes: each becomes a backslash and a quote, so with the enclosing
  // pair the result has 6002 characters.
  std::string quotes = "\"";
  for (int i = 0; i < 3000; ++i) quotes += "\\\"";
  quotes += "\"";
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {std::string("\x01\n\t\x1f", 4), "\"\\u0001\\u000a\\u0009\\u001f\""},
      {"caf\xc3\xa9 /", "\"caf\xc3\xa9 /\""},
      // Past the first eight bytes, and at the end of the second eight.
      {"Stroudeng \"Old\"", "\"Stroudeng \\\"Old\\\"\""},
      {"abcdefghijklmno\\", "\"abcdefghijklmno\\\\\""},
      {std::string("abcdefgh\x1f", 9), "\"abcdefgh\\u001f\""},
      {"\xff\xfe\xe0\xa0\x80 \xc2\x9f", "\"\xff\xfe\xe0\xa0\x80 \xc2\x9f\""},
      {std::string(3000, '"'), quotes},
      {std::string(3000, 'a'), '"' + std::string(3000, 'a') + '"'},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
    fillOkoro();
    SectorWorld value = recordValue();
    value.name = c.text;
    out.clear();
    appendJsonLine(out, value);
    // The commas on both sides pin the name as a complete field, so an escape that ended the
    // string early or ran into the next field would not match.
    EXPECT_NE(out.find(",\"name\":" + c.json + ","), std::string::npos) << out.substr(0, 200);
  }
}

}  // namespace
