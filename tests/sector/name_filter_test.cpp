#include "sector/name_filter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The strings of the word list in data/naughty-words, read as the file is
// laid out: one string a line, none with an escape in it.
std::vector<std::string> listedWords() {
  std::ifstream file(CORVANDER_SOURCE_DIR "/data/naughty-words/en.json");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> words;
  std::string line;
  while (std::getline(text, line)) {
    const auto open = line.find('"');
    if (open == std::string::npos) continue;
    words.push_back(line.substr(open + 1, line.rfind('"') - open - 1));
  }
  return words;
}

std::string capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
  return word;
}

std::string upper(std::string word) {
  for (char& letter : word) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  }
  return word;
}

// Every word of the list, as it is, capitalised and in capitals, is left out;
// a listed word is left out whole, not where it is only part of a name.
TEST(NameFilter, LeavesOutEveryListedWordInAnyCase) {
  const std::vector<std::string> words = listedWords();
  ASSERT_EQ(words.size(), 403u);
  for (const std::string& word : words) {
    EXPECT_FALSE(nameIsFit(word)) << word;
    EXPECT_FALSE(nameIsFit(capitalised(word))) << word;
    EXPECT_FALSE(nameIsFit(upper(word))) << word;
  }
  for (const char* text : {"BaStArD", "Ball Gag", "Anus", "ASS"}) {
    EXPECT_FALSE(nameIsFit(text)) << text;
  }
  for (const char* text : {"Assam", "Bastar", "Anu", "Nus", "Ballgag", "Vas", "As"}) {
    EXPECT_TRUE(nameIsFit(text)) << text;
  }
}

TEST(NameFilter, LeavesOutAStemAnywhereInAName) {
  for (const std::string stem :
       {"cunt",  "fuck",   "shit", "nigg",  "nigr", "nazi",  "rape",  "slut", "whore",
        "fag",   "kike",   "porn", "twat",  "wank", "cock",  "dick",  "piss", "semen",
        "bitch", "retard", "spic", "chink", "paki", "negro", "hitler"}) {
    for (const std::string& name :
         {capitalised(stem), capitalised(stem) + "o", "O" + stem + "an", "Ba" + stem,
          "Ko" + upper(stem) + "a", "Ithaxo" + stem.substr(0, 1) + stem}) {
      EXPECT_FALSE(nameIsFit(name)) << name;
    }
    // Short of its last letter, a stem is no stem.
    const std::string part = "Zo" + stem.substr(0, stem.size() - 1) + "y";
    EXPECT_TRUE(nameIsFit(part)) << part;
  }
}

TEST(NameFilter, LetsOtherNamesPass) {
  for (const char* name : {"Okoro", "Vesta", "Kaldor", "Tholanex", "Regina", "Rapport", "Sparta",
                           "Nazareth", "Pakrim", "Cocarn", "Anubis", "Aeiou", "Xo", "", "Semeo"}) {
    EXPECT_TRUE(nameIsFit(name)) << name;
  }
}

}  // namespace
