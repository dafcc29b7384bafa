// Names and paths typed in UTF-8 where the locale's character set is: a
// character a cell on the screen, counted as one against the capacity, and
// kept as typed in the world file, corvande.dat and the table; wide and
// combining characters add nothing. In any other locale, bytes as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

const std::string kBinary = CORVANDER_BINARY;

// "Zoë", a wide character and a combining one (which add nothing), " Prime",
// then é taken back by Backspace.
const std::string kTypedName =
    "Zo\xC3\xAB"
    "\xE6\x97\xA5\xCC\x81 Prime\xC3\xA9\x7f";

struct Locale {
  const char* name;
  std::u32string shown;  // the name's cells
  std::string stored;    // its bytes in the files
};

TEST(TypedCharacters, ANameIsACharacterACellOnTheScreenAndAsTypedInTheFiles) {
  const Locale locales[] = {
      {"C.UTF-8", U"Zo\u00EB Prime", "Zo\xC3\xAB Prime"},
      {"C", U"Zo Prim", "Zo Prim"},  // bytes from 0x80 on add nothing; Backspace takes the e
  };
  for (const Locale& locale : locales) {
    SCOPED_TRACE(locale.name);
    WorkDir dir;
    dir.writeConfig("world.txt");
    SessionOptions options;
    options.workDir = dir.path();
    options.locale = locale.name;
    options.arguments = {"--record", "t.tsv"};
    TerminalSession t(options);
    ASSERT_TRUE(answerTitle(t));
    ASSERT_TRUE(answerPathDialogue(t, "n"));
    ASSERT_TRUE(answerNature(t, "2"));
    ASSERT_TRUE(answerStarportQuestion(t, "n"));
    ASSERT_TRUE(answerPrompt(t, kPressEnter, ""));
    ASSERT_TRUE(waitForPrompt(t, kEnterName));
    t.send(kTypedName);
    // The echo: one cell a character, the cursor right after the last.
    const int first = 4 + static_cast<int>(kEnterName.size());
    const int count = static_cast<int>(locale.shown.size());
    ASSERT_TRUE(t.waitForCursor(Position{first + count, 9}));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(t.cell(first + i, 9).character, locale.shown[static_cast<std::size_t>(i)])
          << "column " << first + i << "\n"
          << t.dump();
    }
    EXPECT_EQ(t.cell(first + count, 9).character, U' ');
    t.send(keys::kReturn);
    ASSERT_TRUE(answerPrompt(t, kEnterHex, "0304"));
    // The profile line: the name's 15 cells, a blank, the hex right-aligned in 6.
    ASSERT_TRUE(t.waitForText(kProfileTitle));
    ASSERT_TRUE(t.waitForTextAt(4 + 15 + 3, 4, "0304"));
    for (int i = 0; i < 15; ++i) {
      const char32_t expected = i < count ? locale.shown[static_cast<std::size_t>(i)] : U' ';
      EXPECT_EQ(t.cell(4 + i, 4).character, expected) << "column " << 4 + i;
    }
    t.send(keys::kReturn);
    ASSERT_TRUE(answerAnotherWorld(t, "n"));
    int status = -1;
    ASSERT_TRUE(t.waitForExit(status));
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);

    const std::string cells = locale.stored + std::string(15 - locale.shown.size(), ' ');
    const std::string file = dir.read("world.txt");
    EXPECT_NE(file.find("\r\n" + cells + "   0304 "), std::string::npos) << file;
    const std::vector<std::string> rows = linesOf(dir.read("t.tsv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].starts_with("0304\t" + locale.stored + "\t")) << rows[1];
  }
}

// Line mode reads UTF-8 the same way: a path typed so is stored and used as
// typed and shown again, a name of more than 13 characters keeps its first
// 13, however many bytes they take.
TEST(TypedCharacters, LineModeReadsUtf8AsTheTerminalDoes) {
  const std::string path = "w\xC3\xB6rld.txt";  // wörld.txt
  const std::string e = "\xC3\xAB";
  std::string longName;
  for (int i = 0; i < 20; ++i) longName += e;
  const struct {
    const char* locale;
    std::string path;
    std::string name;
  } cases[] = {
      {"C.UTF-8", path,
       [&] {
         std::string kept;
         for (int i = 0; i < 13; ++i) kept += e;
         return kept + "  ";
       }()},
      {"C", "wrld.txt", std::string(15, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    WorkDir dir;
    dir.writeConfig("world.txt");
    PassAnswers changed;
    changed.path = "y";
    changed.newPath = path;
    changed.name = longName;
    PassAnswers kept;
    kept.name = "Zo\xC3\xAB";
    dir.write("answers.txt", passInput(changed) + "y\n" + passInput(kept) + "n\n");
    const LineModeResult run = runShell(dir.path(), std::string("LC_ALL=") + c.locale + " " +
                                                        kBinary + " --record t.tsv < answers.txt");
    ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
    EXPECT_EQ(dir.read("corvande.dat"), c.path + "\r\n");
    const std::string file = dir.read(c.path);
    EXPECT_NE(file.find(std::string("\r\n") + (c.path == path ? "Zo\xC3\xAB" : "Zo") + " "),
              std::string::npos)
        << file;
    EXPECT_NE(run.standardError.find("PATH - " + c.path + "\n"), std::string::npos)
        << run.standardError;
    const std::vector<std::string> rows = linesOf(dir.read("t.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    const std::string name = c.name.substr(0, c.name.find_last_not_of(' ') + 1);
    EXPECT_TRUE(rows[1].starts_with("0304\t" + name + "\t")) << rows[1];
  }
}

}  // namespace
}  // namespace e2e
