#include "survey/batch_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_test_support.h"

namespace {

TEST(BatchFormats, ProfileLineIsTheReportsWithALineFeed) {
  fillOkoro();
  std::string out = "before\n";
  appendProfileLine(out);
  EXPECT_EQ(out, "before\n" + okoroProfileLine() + "\n");
}

TEST(BatchFormats, JsonLineOfTheWorkedExample) {
  fillOkoro();
  world.trade(TradeCode::Ag) = 1;
  world.travelZone = 'A';
  std::string out;
  appendJsonLine(out, 18446744073709551615ULL);
  EXPECT_EQ(out,
            "{\"hex\":\"0304\",\"name\":\"Okoro\",\"starport\":\"B\",\"size\":6,\"atmosphere\":8,"
            "\"hydrographics\":4,\"population\":9,\"government\":7,\"lawLevel\":7,"
            "\"techLevel\":8,\"uwp\":\"B684977-8\",\"bases\":{\"naval\":true,\"scout\":false,"
            "\"nonMilitary\":true},\"tradeCodes\":[\"Ag\",\"Hi\"],\"zone\":\"A\","
            "\"populationMultiplier\":5,\"planetoidBelts\":1,\"gasGiants\":3,"
            "\"nature\":\"Standard\",\"seed\":\"18446744073709551615\"}\n");
}

TEST(BatchFormats, JsonLineWithoutHexOrTradeCodes) {
  fillOkoro();
  world.hexLocation.clear();
  world.tradeCodes.fill(0);
  world.nature = Cluster;
  std::string out;
  appendJsonLine(out, 0);
  EXPECT_TRUE(out.starts_with("{\"hex\":null,\"name\":\"Okoro\",")) << out;
  EXPECT_NE(out.find(",\"tradeCodes\":[],"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with(",\"nature\":\"Cluster\",\"seed\":\"0\"}\n")) << out;
}

// Names typed in the dialogue can hold anything: the line stays JSON.
TEST(BatchFormats, JsonStringsAreEscaped) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {std::string("\x01\n\t\x1f", 4), "\"\\u0001\\u000a\\u0009\\u001f\""},
      {"caf\xc3\xa9 /", "\"caf\xc3\xa9 /\""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
    fillOkoro();
    setName(c.text);
    out.clear();
    appendJsonLine(out, 1);
    EXPECT_NE(out.find(std::string(",\"name\":") + c.json + ","), std::string::npos) << out;
  }
}

}  // namespace
