/*
 * Checks the text console by writing to it, feeding it scripted keys and then reading back its
 * cells, cursor and colours. Window, cursor and colours live in one global console, so the fixture
 * resets it before a test and stops the key script afterwards. Cursor positions count from 1
 * within the current window, whereas screenCell and screenRowText take positions on the whole
 * screen. A key script that runs out makes a read fail with kEndOfConsoleInput, which several
 * tests use to look at the screen before Enter changes it.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>

#include "console/character_set.h"

#include "console/key_script.h"
#include "console/runtime_error.h"

namespace {

class TextConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { resetConsole(); }
  void TearDown() override { stopScriptedKeys(); }

  // Columns count from 1 and both ends are included. The cut is made in bytes, so it fits rows
  // whose cells hold one byte each.
  static std::string rowOf(int row, int from, int to) {
    return screenRowText(row).substr(static_cast<std::size_t>(from - 1),
                                     static_cast<std::size_t>(to - from + 1));
  }
};

TEST_F(TextConsoleTest, SetWindowIgnoresBadCornersAndHomesCursor) {
  ASSERT_EQ(setWindow(4, 1, 74, 19), kResultOk);
  ASSERT_EQ(moveCursor(3, 3), kResultOk);
  // Corners in the wrong order, then corners off the 80 by 25 screen. Such a call still returns
  // kResultOk, so the window and cursor must show that nothing happened.
  const struct {
    int x1, y1, x2, y2;
  } ignored[] = {{10, 1, 9, 5}, {1, 6, 5, 5},  {0, 1, 5, 5},
                 {1, 1, 81, 5}, {1, 1, 5, 26}, {1, 0, 5, 5}};
  for (const auto& c : ignored) {
    ASSERT_EQ(setWindow(c.x1, c.y1, c.x2, c.y2), kResultOk);
    EXPECT_EQ(console.window.x1, 4);
    EXPECT_EQ(console.window.x2, 74);
    EXPECT_EQ(console.cursorX, 3) << "an ignored call leaves the cursor";
  }
  // Equal left and right corners are valid: this window is one column wide, and setting it homes
  // the cursor.
  ASSERT_EQ(setWindow(40, 18, 40, 19), kResultOk);
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 1);
}

TEST_F(TextConsoleTest, ClearWindowFillsOnlyTheWindowWithCurrentColours) {
  // Colours the whole screen first, so that a clear reaching past the window would show in the
  // neighbouring cells.
  ASSERT_EQ(setBackgroundColour(1), kResultOk);
  ASSERT_EQ(clearWindow(), kResultOk);
  ASSERT_EQ(setWindow(5, 2, 75, 20), kResultOk);
  ASSERT_EQ(setBackgroundColour(15), kResultOk);  // low three bits: 7
  ASSERT_EQ(setTextColour(0), kResultOk);
  ASSERT_EQ(writeText("abc"), kResultOk);
  ASSERT_EQ(clearWindow(), kResultOk);
  EXPECT_EQ(console.backgroundColour, 7);
  EXPECT_EQ(screenCell(5, 2), (ConsoleCell{' ', 0, 7}));
  EXPECT_EQ(screenCell(75, 20), (ConsoleCell{' ', 0, 7}));
  EXPECT_EQ(screenCell(4, 2).backgroundColour, 1);
  EXPECT_EQ(screenCell(76, 20).backgroundColour, 1);
  EXPECT_EQ(screenCell(5, 21).backgroundColour, 1);
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 1);
}

TEST_F(TextConsoleTest, MoveCursorIsRelativeAndIgnoredOutside) {
  ASSERT_EQ(setWindow(10, 5, 19, 9), kResultOk);
  // The last column and fourth row of the window: 10 + 10 - 1 = 19 and 5 + 4 - 1 = 8 on the
  // screen.
  ASSERT_EQ(moveCursor(10, 4), kResultOk);
  ASSERT_EQ(writeText("X"), kResultOk);
  EXPECT_EQ(screenCell(19, 8).character, 'X');
  // One step beyond each edge of a window of 10 columns and 5 rows.
  for (const auto& [x, y] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 6}}) {
    ASSERT_EQ(moveCursor(3, 2), kResultOk);
    ASSERT_EQ(moveCursor(x, y), kResultOk);
    EXPECT_EQ(console.cursorX, 3);
    EXPECT_EQ(console.cursorY, 2);
  }
}

TEST_F(TextConsoleTest, WriteTextPadsToWidthAndWritesIntegers) {
  ASSERT_EQ(writeText("0304", 6), kResultOk);
  // A width pads but does not cut: "abc" stays whole in a width of 2.
  ASSERT_EQ(writeText("abc", 2), kResultOk);
  ASSERT_EQ(writeInteger(-42), kResultOk);
  ASSERT_EQ(writeInteger(0), kResultOk);
  EXPECT_EQ(rowOf(1, 1, 14), "  0304abc-420 ");
}

TEST_F(TextConsoleTest, WrapsAtWindowEdgeAndScrollsOnlyTheWindow) {
  ASSERT_EQ(setBackgroundColour(1), kResultOk);
  ASSERT_EQ(clearWindow(), kResultOk);
  // Four columns by two rows, so "abcd" fills the first row and "efgh" the second.
  ASSERT_EQ(setWindow(3, 2, 6, 3), kResultOk);
  ASSERT_EQ(setBackgroundColour(4), kResultOk);
  ASSERT_EQ(writeText("abcdefgh"), kResultOk);
  // The last column of the last row was written: the window scrolled at once.
  EXPECT_EQ(rowOf(2, 3, 6), "efgh");
  EXPECT_EQ(rowOf(3, 3, 6), "    ");
  EXPECT_EQ(screenCell(3, 3).backgroundColour, 4) << "the new row takes the current colours";
  EXPECT_EQ(screenCell(2, 2).backgroundColour, 1);
  EXPECT_EQ(screenCell(7, 3).backgroundColour, 1);
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 2);
  ASSERT_EQ(writeText("ij"), kResultOk);
  ASSERT_EQ(writeLine(), kResultOk);  // on the last row: scrolls again
  EXPECT_EQ(rowOf(2, 3, 6), "ij  ");
  EXPECT_EQ(rowOf(3, 3, 6), "    ");
}

TEST_F(TextConsoleTest, TextAsWideAsTheWindowThenLineEndLeavesOneEmptyRow) {
  ASSERT_EQ(setWindow(4, 1, 74, 19), kResultOk);
  // The window is 74 - 4 + 1 = 71 columns wide. The last "=" already wraps the cursor to row 2,
  // and the line end then moves it to row 3.
  ASSERT_EQ(writeText(std::string(71, '=')), kResultOk);
  ASSERT_EQ(writeLine(), kResultOk);
  ASSERT_EQ(writeText("next"), kResultOk);
  EXPECT_EQ(rowOf(2, 4, 74), std::string(71, ' '));
  EXPECT_EQ(rowOf(3, 4, 7), "next");
}

TEST_F(TextConsoleTest, ReadLineEditsEchoesAndCutsToCapacity) {
  // Backspace makes "abc" into "ab", d gives "abd", and Escape drops the whole line. After "xyz"
  // the control character 1 adds nothing, 0x7f erases the z, and q completes "xyq".
  scriptKeys(
      "abc\bd\x1bxyz\x01\x7f"
      "q\r");
  std::string line;
  ASSERT_EQ(readLine(255, line), kResultOk);
  EXPECT_EQ(line, "xyq");
  EXPECT_EQ(rowOf(1, 1, 5), "xyq  ");
  EXPECT_EQ(console.cursorX, 1);
  EXPECT_EQ(console.cursorY, 2) << "Enter acts as a line end";

  scriptKeys("hello world\n");
  ASSERT_EQ(readLine(5, line), kResultOk);
  EXPECT_EQ(line, "hello");
  EXPECT_EQ(rowOf(2, 1, 11), "hello world") << "the echo shows all that was typed";
}

TEST_F(TextConsoleTest, ReadLineTakesAtMost126Characters) {
  // The capacity of 255 is not reached here; the limit of 126 applies first and drops the last
  // four a's and the b.
  scriptKeys(std::string(130, 'a') + "b\r");
  std::string line;
  ASSERT_EQ(readLine(255, line), kResultOk);
  EXPECT_EQ(line, std::string(126, 'a'));
}

// With UTF-8 a character takes one cell and counts as one, whatever its bytes;
// Backspace takes it back whole; a wide or combining one adds nothing. A
// text written shows each UTF-8 character of one cell in a cell, any other
// byte in a cell of its own.
TEST_F(TextConsoleTest, Utf8CharactersTakeACellEachAndCountAsOne) {
  // Copied into a string, since a later setlocale call may overwrite the text its result points
  // to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  setCharactersUtf8(true);
  const std::string e = "\xc3\xab";
  scriptKeys("Zo" + e + "\xe6\x97\xa5\xcc\x81 \xc3\xa9\x7fP\r");
  std::string line;
  ASSERT_EQ(readLine(255, line), kResultOk);
  EXPECT_EQ(line, "Zo" + e + " P");
  EXPECT_EQ(screenRowText(1).substr(0, 7), "Zo" + e + " P ");
  EXPECT_EQ(screenCell(3, 1).character, '\xc3');
  EXPECT_EQ(screenCell(3, 1).trailing, (std::array<char, 3>{'\xab', 0, 0}));

  std::string many;
  // Two bytes a character, so the 126 kept take 252 bytes; a limit counted in bytes would cut the
  // line in half.
  for (int i = 0; i < 130; ++i) many += e;
  scriptKeys(many + "\r" + many + "\r");
  ASSERT_EQ(readLine(255, line), kResultOk);
  EXPECT_EQ(line, many.substr(0, 126 * e.size()));
  ASSERT_EQ(readLine(13, line), kResultOk);
  EXPECT_EQ(line, many.substr(0, 13 * e.size()));

  resetConsole();
  ASSERT_EQ(writeText("Zo" + e + "\xe6\x97\xa5\xff!"), kResultOk);
  EXPECT_EQ(console.cursorX, 9) << "Z, o, the e, three bytes of the wide one, 0xff and !";
  EXPECT_EQ(screenCell(4, 1).character, '\xe6');
  EXPECT_EQ(screenCell(4, 1).trailing, (std::array<char, 3>{}));
  // The locale is still C.UTF-8, so it is this setting that makes the two bytes of e take two
  // cells.
  setCharactersUtf8(false);
  resetConsole();
  ASSERT_EQ(writeText("Zo" + e), kResultOk);
  EXPECT_EQ(console.cursorX, 5) << "a byte a cell";
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST_F(TextConsoleTest, BackspaceNeverLeavesTheFirstColumn) {
  // A window from column 10, with marks in column 9 beside it that an erase
  // left of the window would blank.
  const auto start = [] {
    resetConsole();
    stopScriptedKeys();
    // The marks go in before the window is set, because afterwards moveCursor could not reach
    // column 9.
    for (const int row : {1, 2}) {
      ASSERT_EQ(moveCursor(9, row), kResultOk);
      ASSERT_EQ(writeText("|"), kResultOk);
    }
    ASSERT_EQ(setWindow(10, 1, 13, 5), kResultOk);
  };
  const std::string keys = "abcde\b\b\b";
  std::string line;
  // Tries each beginning of the keys without Enter, so the read ends by running out and the screen
  // can be checked after every key.
  for (std::size_t typed = 1; typed <= keys.size(); ++typed) {
    SCOPED_TRACE(testing::PrintToString(keys.substr(0, typed)));
    start();
    scriptKeys(keys.substr(0, typed));
    ASSERT_EQ(readLine(255, line), kEndOfConsoleInput);
    EXPECT_GE(console.cursorX, 1);
    EXPECT_EQ(screenCell(9, 1).character, '|');
    EXPECT_EQ(screenCell(9, 2).character, '|');
  }
  start();
  scriptKeys(keys + "\r");
  ASSERT_EQ(readLine(255, line), kResultOk);
  // The first Backspace erases e and puts the cursor in column 1 of row 2. The next two take d and
  // c from the line but leave the screen alone.
  EXPECT_EQ(line, "ab");
  // "e" was wrapped to row 2 and erased there; "d" and "c" stay shown on row 1.
  EXPECT_EQ(rowOf(1, 9, 13), "|abcd");
  EXPECT_EQ(rowOf(2, 9, 13), "|    ");
}

TEST_F(TextConsoleTest, OneColumnBoxShowsOnlyTheLastTypedCharacter) {
  ASSERT_EQ(setWindow(40, 18, 40, 19), kResultOk);
  ASSERT_EQ(setBackgroundColour(4), kResultOk);
  ASSERT_EQ(clearWindow(), kResultOk);
  ASSERT_EQ(writeText("A"), kResultOk);
  EXPECT_EQ(console.cursorY, 2);
  // Looked at before Enter, whose line end scrolls the box once more.
  scriptKeys("xyz");
  std::string line;
  ASSERT_EQ(readLine(255, line), kEndOfConsoleInput);
  // The cursor waits on the lower row after "A". Each key typed there wraps at once and scrolls
  // the box, so the newest character ends up on the upper row and the lower one is blank.
  EXPECT_EQ(screenCell(40, 18).character, 'z');
  EXPECT_EQ(screenCell(40, 18).backgroundColour, 4);
  EXPECT_EQ(screenCell(40, 19).character, ' ');
  EXPECT_EQ(screenCell(41, 18).character, ' ');
  stopScriptedKeys();
  scriptKeys("abcdef\r");
  ASSERT_EQ(readLine(255, line), kResultOk);
  EXPECT_EQ(line, "abcdef") << "the line read is whole";
}

TEST_F(TextConsoleTest, ReadIntegerSkipsBlankLinesAndTakesTheFirstWord) {
  // Blank lines are skipped until a word comes, and that whole word must be a number, so "2x"
  // fails. Values beyond the range of long are held at its nearest end.
  const struct {
    const char* keys;
    bool isInteger;
    long value;
  } cases[] = {
      {"3\r", true, 3},
      {"  3 and more\r", true, 3},
      {"\r   \r2\r", true, 2},
      {"-1\r", true, -1},
      {"+4\r", true, 4},
      {"2x\r", false, 0},
      {"abc\r", false, 0},
      {"-\r", false, 0},
      {"99999999999999999999999\r", true, LONG_MAX},
      {"-9223372036854775808\r", true, LONG_MIN},
      {"-99999999999999999999999\r", true, LONG_MIN},
  };
  for (const auto& c : cases) {
    stopScriptedKeys();
    scriptKeys(c.keys);
    // Both results start out wrong on purpose, so a read that leaves them unset fails the test.
    bool isInteger = !c.isInteger;
    long value = -7;
    ASSERT_EQ(readInteger(isInteger, value), kResultOk) << c.keys;
    EXPECT_EQ(isInteger, c.isInteger) << c.keys;
    if (c.isInteger) {
      EXPECT_EQ(value, c.value) << c.keys;
    }
  }
}

TEST_F(TextConsoleTest, EndOfInputIsAFailedRead) {
  scriptKeys("abc");
  std::string line;
  EXPECT_EQ(readLine(255, line), kEndOfConsoleInput);
  bool isInteger = false;
  long value = 0;
  // Both lines are blank, so readInteger goes on to a third and meets the end of the input.
  scriptKeys("\r  \r");
  EXPECT_EQ(readInteger(isInteger, value), kEndOfConsoleInput);
}

TEST_F(TextConsoleTest, ColoursKeepTheirRanges) {
  ASSERT_EQ(setTextColour(14), kResultOk);
  // The background keeps the low three bits, 12 - 8 = 4, while text colour 14 stays as given.
  ASSERT_EQ(setBackgroundColour(12), kResultOk);
  EXPECT_EQ(console.textColour, 14);
  EXPECT_EQ(console.backgroundColour, 4);
  ASSERT_EQ(writeText("Y"), kResultOk);
  EXPECT_EQ(screenCell(1, 1), (ConsoleCell{'Y', 14, 4}));
}

}  // namespace
