#include "sector/name_comments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<CommentLine> commentsOf(const std::vector<std::string>& texts) {
  std::vector<CommentLine> comments;
  for (const std::string& text : texts) {
    comments.push_back({comments.size() + 1, text});
  }
  return comments;
}

// What a table writes at its head, read back, gives its names and seed.
TEST(NameComments, AreWrittenAndReadBack) {
  SectorNames names;
  names.sector = "Marlowe Reach";
  names.subsectors[0] = "Vorlan";
  names.subsectors[15] = "K\xC3\xB6ln Ost";
  std::string out;
  appendNameComments(out, names, std::nullopt, 18446744073709551615u);
  EXPECT_EQ(out,
            "# Sector: Marlowe Reach\n# Subsector A: Vorlan\n# Subsector P: K\xC3\xB6ln Ost\n"
            "# Seed: 18446744073709551615\n");
  std::vector<std::string> texts;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    texts.push_back(out.substr(at + 2, end - at - 2));
    at = end + 1;
  }
  const NameComments read = readNameComments(commentsOf(texts));
  EXPECT_EQ(read.names, names);
  EXPECT_EQ(read.seed, 18446744073709551615u);
  // A subsector's table: its own name alone; no seed, no line.
  out.clear();
  appendNameComments(out, names, 15, std::nullopt);
  EXPECT_EQ(out, "# Sector: Marlowe Reach\n# Subsector P: K\xC3\xB6ln Ost\n");
  out.clear();
  appendNameComments(out, SectorNames{}, 3, std::nullopt);
  EXPECT_EQ(out, "");
}

// Comments of people and other tools: the words in any case, blanks as in
// any name, the first of each kind; the rest passed over.
TEST(NameComments, TakeTheFirstOfEachAndPassOverTheRest) {
  const NameComments read = readNameComments(commentsOf({
      "Made by hand",
      "sector:\tFar \t Shore  ",
      "SECTOR: Not this one",
      "Subsector b:Beta",
      "subsector  C:  Gamma ",
      "Subsector B: Not this one",
      "Subsector Q: Nowhere",
      "Subsector: Nothing",
      "Subsectors A: Nothing",
      "Seed: -1",
      "Seed: 12x",
      "Seed: 99999999999999999999",
      "Seed:  42 ",
      "Seed: 7",
  }));
  SectorNames expected;
  expected.sector = "Far Shore";
  expected.subsectors[1] = "Beta";
  expected.subsectors[2] = "Gamma";
  EXPECT_EQ(read.names, expected);
  EXPECT_EQ(read.seed, 42u);
}

}  // namespace
