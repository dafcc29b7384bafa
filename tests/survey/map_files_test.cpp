/*
 * Pins, case by case, the exact words that mapAnswers() builds from a SurveyOptions, either from
 * nature, starport and density or from the input path.
 */
#include "survey/map_files.h"

#include <gtest/gtest.h>

namespace {

// The words under a map's heading: the answers the worlds were made for,
// each in its words, or the file they were read from.
TEST(MapFiles, TheAnswersAreTheWorldsAnswersOrTheirFile) {
  // A starport of 0 means one that is rolled. A density out of 6 is expected by name with its
  // odds, one out of 100 as a bare percentage.
  const struct {
    std::int16_t nature;
    char starport;
    Density density;
    const char* from;
    const char* words;
  } cases[] = {
      {Standard,
       0,
       {3, 6},
       nullptr,
       "Standard nature, starports rolled, density standard (3 in 6)"},
      {Backwater, 'C', {1, 6}, nullptr, "Backwater nature, starport C, density rift (1 in 6)"},
      {Mature, 'X', {2, 6}, nullptr, "Mature nature, starport X, density sparse (2 in 6)"},
      {Cluster, 0, {4, 6}, nullptr, "Cluster nature, starports rolled, density dense (4 in 6)"},
      {Standard, 0, {40, 100}, nullptr, "Standard nature, starports rolled, density 40 %"},
      {Standard, 0, {0, 100}, nullptr, "Standard nature, starports rolled, density 0 %"},
      {Standard, 0, {3, 6}, "a&b.tsv", "Worlds read from a&b.tsv"},
      {Standard, 0, {3, 6}, "-", "Worlds read from standard input"},
  };
  for (const auto& c : cases) {
    SurveyOptions survey;
    survey.mode = SurveyMode::Subsector;
    survey.nature = c.nature;
    survey.starport = c.starport;
    survey.density = c.density;
    // A null leaves the path at its default; a path, once set, replaces the other answers in the
    // words.
    if (c.from != nullptr) survey.fromPath = c.from;
    EXPECT_EQ(mapAnswers(survey), c.words);
  }
}

}  // namespace
