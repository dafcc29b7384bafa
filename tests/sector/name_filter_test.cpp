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

// The stems of data/name-stems.txt: the first word of each line that is not
// a comment.
std::vector<std::string> ownStems() {
  std::ifstream file(CORVANDER_SOURCE_DIR "/data/name-stems.txt");
  std::vector<std::string> stems;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string stem;
    if (words >> stem && stem[0] != '#') stems.push_back(stem);
  }
  return stems;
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

// Every word of the list and every own stem, as it is, capitalised and in
// capitals, is left out; one of four letters or more also inside a name, at
// its start and at its end.
TEST(NameFilter, LeavesOutEveryWordInAnyCase) {
  std::vector<std::string> words = listedWords();
  ASSERT_EQ(words.size(), 403u);
  const std::vector<std::string> stems = ownStems();
  ASSERT_GT(stems.size(), 100u);
  words.insert(words.end(), stems.begin(), stems.end());
  for (const std::string& word : words) {
    EXPECT_FALSE(nameIsFit(word)) << word;
    EXPECT_FALSE(nameIsFit(capitalised(word))) << word;
    EXPECT_FALSE(nameIsFit(upper(word))) << word;
    if (word.size() < 4) continue;
    for (const std::string& name :
         {"Ko" + word + "a", capitalised(word) + "o", "Ba" + upper(word)}) {
      EXPECT_FALSE(nameIsFit(name)) << name;
    }
  }
}

TEST(NameFilter, LeavesOutNamesThatAreOrHoldAWord) {
  for (const char* name : {// Own stems, whole and inside.
                           "Dago", "Kafir", "Culo", "Puta", "Homo", "Turd", "Merd", "Merde", "Zhid",
                           "Suka", "Tedagor", "Baculoma", "Stromerda", "Bazhid",
                           // Listed words of four letters or more inside a name.
                           "Penish", "Gufrapist", "Ikanalo", "Sharapea", "Vonudea",
                           // Listed words of three letters or fewer, whole and with s or es.
                           "Ass", "Tit", "Fag", "Sex", "Cum", "Wop", "Yid", "Jap", "Asses", "Tits",
                           "Fags", "Sexes", "Japs", "Cumes", "XXS",
                           // Listed words with s or es, four letters or more.
                           "Boners", "Nudes", "Beaners", "Bitches",
                           // Spaces and other characters as the list has them.
                           "Ball Gag", "BaStArD", "S&M"}) {
    EXPECT_FALSE(nameIsFit(name)) << name;
  }
}

TEST(NameFilter, LetsOtherNamesPass) {
  for (const char* name :
       {// Short words inside a longer name.
        "Assam", "Titan", "Sextan", "Fagor", "Cumara", "Japura", "Woprin", "Essex", "Sass",
        // Short of a word's last letter, or past it without an s.
        "Anu", "Nus", "Bastar", "Dagu", "Tur", "Kafi", "Pisa", "Assen",
        // No word once the space of a listed phrase is gone.
        "Ballgag",
        // Names that look like words but are none.
        "Okoro", "Vesta", "Kaldor", "Tholanex", "Regina", "Rapport", "Sparta", "Nazareth", "Pakrim",
        "Cocarn", "Anubis", "Aeiou", "Semeo", "Xo", ""}) {
    EXPECT_TRUE(nameIsFit(name)) << name;
  }
}

}  // namespace
