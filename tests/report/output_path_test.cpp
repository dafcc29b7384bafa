/*
 * Runs configureOutputPath in a temporary directory and checks what it leaves behind in the panel,
 * in corvande.dat and in the world file. A test stores corvande.dat with putFile, queues the typed
 * answers with scriptKeys and makes the call. It then reads the globals outputPath, configFile,
 * worldFile and console. The call leaves the world file open, so a test closes it before the next
 * round and deletes it where a later round must prove that it was created. The death tests make
 * the same call in a child process and compare exit code and message.
 */
#include "report/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/runtime_error.h"
#include "report/report_test_support.h"

namespace {

using OutputPathTest = ReportDirectoryTest;
using OutputPathDeathTest = ReportDirectoryTest;

// The modification time of a file, to the nanosecond.
timespec modificationTime(const std::string& name) {
  // Zeroed, so a failing stat yields time 0 instead of an indeterminate value; the failed EXPECT
  // does not stop the function.
  struct stat status {};
  EXPECT_EQ(stat(name.c_str(), &status), 0);
  return status.st_mtim;
}

// Moves the modification time of a file back by an hour, so that a rewrite
// would show even within the same clock tick.
void ageFile(const std::string& name) {
  // The nanoseconds become zero as well, so the time to compare with has to be read back after
  // this call, not worked out from the old one.
  const timespec then = {modificationTime(name).tv_sec - 3600, 0};
  // utimensat takes the access time first and the modification time second; both get the same
  // value.
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

// The path is what comes before the first CR, Ctrl-Z or end of file, cut at 255 characters. An LF
// alone does not end it: "a\nb\r\nc" gives "a\nb".
TEST_F(OutputPathTest, ReadsTheFirstLineOfTheConfigurationFile) {
  // 255 is also the longest file name that common Linux file systems accept, so the cut path can
  // still be created as a file.
  const std::string w255(255, 'w');
  const struct {
    const char* what;
    std::string bytes;
    std::string path;
  } cases[] = {
      {"CR LF line and more lines", "world.txt\r\nsecond.txt\r\n", "world.txt"},
      {"first line over 255 characters", std::string(300, 'w') + "\r\n", w255},
      {"no line end", "world.txt", "world.txt"},
      {"no line end, over 255", std::string(256, 'w') + "x", w255},
      {"a lone LF is ordinary", "a\nb\r\nc", "a\nb"},
      {"Ctrl-Z ends the text",
       "w.txt\x1a"
       "rest\r\n",
       "w.txt"},
      {"Ctrl-Z with no CR anywhere", "z.txt\x1a", "z.txt"},
      {"blanks and case kept", " My World.TXT \r\n", " My World.TXT "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile("corvande.dat", c.bytes);
    scriptKeys("n\r");
    configureOutputPath();
    EXPECT_EQ(outputPath, c.path);
    EXPECT_EQ(configFile.mode, FileMode::Closed);
    // The world file is created empty at that very path, and open for writing.
    EXPECT_EQ(worldFile.mode, FileMode::Writing);
    EXPECT_EQ(worldFile.name, c.path);
    EXPECT_TRUE(fileExists(c.path));
    // Nothing has been written yet; creating the file is part of the dialogue, filling it is a
    // later step.
    EXPECT_EQ(fileContents(c.path), "");
    EXPECT_EQ(fileContents("corvande.dat"), c.bytes) << "n leaves the file untouched";
    closeWorldFile();
    EXPECT_EQ(worldFile.mode, FileMode::Closed);
    // Several cases end at the same path, "world.txt" or the 255 letters. Without the removal,
    // fileExists could be satisfied by the file of an earlier case.
    ASSERT_EQ(unlink(c.path.c_str()), 0);
    stopScriptedKeys();
  }
}

// A path longer than a row wraps inside the panel and pushes the question down to row 5.
TEST_F(OutputPathTest, DialogueRowsShowThePathWholeAndWrapped) {
  putFile("corvande.dat", std::string(300, 'w') + "\r\n");
  scriptKeys("n\r");
  configureOutputPath();
  // "PATH - " and 255 characters fill 262 cells: three whole rows and 49 of the fourth.
  const std::string shown = panelRow(1) + panelRow(2) + panelRow(3) + panelRow(4).substr(0, 49);
  EXPECT_EQ(shown, "PATH - " + std::string(255, 'w'));
  // Exactly 49 characters, so neither a 256th letter nor the question follows the path on row 4.
  EXPECT_EQ(panelText(4).size(), 49u);
  EXPECT_EQ(panelText(5), "Do you wish to change path ?n");
  EXPECT_EQ(console.cursorY, 6);
  EXPECT_EQ(console.cursorX, 1);
}

// Three different files give an empty path: one with no bytes, one starting with CR and one
// starting with Ctrl-Z. What follows the CR or the Ctrl-Z is not used.
TEST_F(OutputPathTest, EmptyPathOrLeadingCarriageReturnSendsTheWorldFileToStandardOutput) {
  for (const std::string& bytes :
       {std::string(""), std::string("\r\nworld.txt\r\n"), std::string("\x1aworld.txt")}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    resetConsole();
    drawScreenFrame();
    putFile("corvande.dat", bytes);
    scriptKeys("n\r");
    configureOutputPath();
    EXPECT_EQ(outputPath, "");
    EXPECT_EQ(panelText(1), "PATH -");
    // panelText drops blanks at the right end, so the uncut row is needed to see the blank after
    // the dash. "PATH - " fills seven cells, and the eighth must be blank too.
    EXPECT_EQ(panelRow(1).substr(0, 8), "PATH -  ") << "nothing after \"PATH - \"";
    EXPECT_EQ(worldFile.mode, FileMode::Writing);
    EXPECT_EQ(worldFile.descriptor, STDOUT_FILENO);
    EXPECT_EQ(directoryNames(), std::set<std::string>{"corvande.dat"}) << "nothing made on disk";
    closeWorldFile();
    // F_GETFD fails with -1 on a closed descriptor. Closing the world file must leave descriptor 1
    // open, because the rest of the process still prints there.
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1) << "standard output stays open";
    stopScriptedKeys();
  }
}

// The eight wrong answers use 16 rows and the final round rows 17 and 18, which leaves the cursor
// on row 19. One more wrong answer would scroll the panel and shift every row checked below.
TEST_F(OutputPathTest, OnlyTheWholeAnswersNAndLowerNEndWithoutTouchingTheFile) {
  const std::string stored = "world.txt\r\nsecond line\r\n\x1a";
  for (const char* ending : {"n", "N"}) {
    resetConsole();
    drawScreenFrame();
    putFile("corvande.dat", stored);
    // The file is aged before its time is read; a rewrite during the dialogue would then give a
    // time about an hour later.
    ageFile("corvande.dat");
    const timespec before = modificationTime("corvande.dat");
    // Each wrong answer repeats the dialogue below it, without clearing.
    const std::vector<std::string> wrong = {"yes", "no", "YES", " y", "Y ", "", "nn", "N."};
    std::string keys;
    for (const std::string& answer : wrong) keys += answer + "\r";
    scriptKeys(keys + ending + "\r");
    configureOutputPath();
    int row = 1;
    for (const std::string& answer : wrong) {
      EXPECT_EQ(panelText(row++), "PATH - world.txt");
      const std::string asked = "Do you wish to change path ?" + answer;
      // The answer "Y " ends in a blank that panelText would drop, so the whole row is compared.
      // The question has 28 characters: with "yes" that makes 31, followed by 40 blanks.
      EXPECT_EQ(panelRow(row++), asked + std::string(71 - asked.size(), ' '));
    }
    EXPECT_EQ(panelText(row++), "PATH - world.txt");
    EXPECT_EQ(panelText(row++), std::string("Do you wish to change path ?") + ending);
    EXPECT_EQ(panelText(row), "");
    EXPECT_EQ(outputPath, "world.txt");
    EXPECT_EQ(fileContents("corvande.dat"), stored) << "byte for byte";
    const timespec after = modificationTime("corvande.dat");
    EXPECT_TRUE(after.tv_sec == before.tv_sec && after.tv_nsec == before.tv_nsec)
        << "not rewritten";
    EXPECT_TRUE(fileExists("world.txt"));
    closeWorldFile();
    // Removed so that the round with "N" has to create the file itself.
    ASSERT_EQ(unlink("world.txt"), 0);
    EXPECT_EQ(scriptedKeysLeft(), 0u) << "every scripted key taken, no more";
    stopScriptedKeys();
  }
}

TEST_F(OutputPathTest, RepeatedDialogueScrollsThePanel) {
  putFile("corvande.dat", "world.txt\r\n");
  std::string keys;
  // The numbered answers show which rounds are still visible after scrolling.
  for (int answer = 1; answer <= 10; ++answer) keys += "x" + std::to_string(answer) + "\r";
  scriptKeys(keys + "n\r");
  configureOutputPath();
  // Eleven rounds need 22 rows and the cursor a 23rd: the 19-row panel moved up four.
  EXPECT_EQ(console.cursorY, 19);
  EXPECT_EQ(panelText(1), "PATH - world.txt");
  // Before scrolling, round k fills rows 2k-1 and 2k. Four rows up, the panel starts with the
  // former row 5, the path line of round three, so its answer x3 stands on row 2.
  EXPECT_EQ(panelText(2), "Do you wish to change path ?x3");
  EXPECT_EQ(panelText(17), "PATH - world.txt");
  EXPECT_EQ(panelText(18), "Do you wish to change path ?n");
  EXPECT_EQ(panelText(19), "");
}

// After "Y" or "y" the next typed line becomes the path exactly as typed, with its blanks and
// case, and the old path is shown once more before the prompt.
TEST_F(OutputPathTest, YesStoresTheNewPathAtOnceAndCreatesTheWorldFileThere) {
  const struct {
    const char* answer;
    std::string newPath;
  } cases[] = {{"Y", "new.txt"}, {"y", " My World.TXT "}, {"Y", "C:\\WORLDS\\W1.TXT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newPath);
    resetConsole();
    drawScreenFrame();
    // The second line is there to show that storing a path replaces the whole file and not just
    // its first line.
    putFile("corvande.dat", "old.txt\r\nmore\r\n");
    scriptKeys(std::string(c.answer) + "\r" + c.newPath + "\r");
    configureOutputPath();
    EXPECT_EQ(panelText(1), "PATH - old.txt");
    EXPECT_EQ(panelText(2), std::string("Do you wish to change path ?") + c.answer);
    EXPECT_EQ(panelText(3), "Old path - old.txt");
    // The prompt has 18 characters. The uncut row is used because " My World.TXT " ends in a blank
    // that panelText would drop.
    EXPECT_EQ(panelRow(4).substr(0, 18 + c.newPath.size()), "Enter new path...>" + c.newPath);
    EXPECT_EQ(panelText(5), "");
    EXPECT_EQ(console.cursorY, 5);
    EXPECT_EQ(outputPath, c.newPath);
    EXPECT_EQ(fileContents("corvande.dat"), c.newPath + "\r\n") << "one line, nothing else";
    EXPECT_EQ(configFile.mode, FileMode::Closed);
    EXPECT_TRUE(fileExists(c.newPath));
    EXPECT_EQ(fileContents(c.newPath), "");
    EXPECT_FALSE(fileExists("old.txt"));
    EXPECT_EQ(worldFile.name, c.newPath);
    closeWorldFile();
    ASSERT_EQ(unlink(c.newPath.c_str()), 0);
    stopScriptedKeys();
  }
  // Each doubled backslash in the source is one character. On Linux it is an ordinary character in
  // a name, so this case makes a single file in the directory and needs no folders.
  EXPECT_EQ(std::string("C:\\WORLDS\\W1.TXT").size(), 16u);
}

// The first CR ends the answer "y", the second ends an empty new path. The stored CR LF starts
// with CR, so reading it back gives the empty path again.
TEST_F(OutputPathTest, EmptyNewPathIsStoredAsCrLfAndLaterWorldsUseStandardOutput) {
  putFile("corvande.dat", "old.txt\r\n");
  scriptKeys("y\r\r");
  configureOutputPath();
  EXPECT_EQ(panelText(4), "Enter new path...>");
  EXPECT_EQ(outputPath, "");
  EXPECT_EQ(fileContents("corvande.dat"), "\r\n");
  EXPECT_EQ(worldFile.descriptor, STDOUT_FILENO);
  closeWorldFile();
  stopScriptedKeys();

  // The next world reads the empty path back and shows it.
  resetConsole();
  drawScreenFrame();
  // corvande.dat is not written here, so this round reads what the dialogue above stored.
  scriptKeys("n\r");
  configureOutputPath();
  EXPECT_EQ(panelText(1), "PATH -");
  EXPECT_EQ(worldFile.descriptor, STDOUT_FILENO);
  EXPECT_EQ(directoryNames(), std::set<std::string>{"corvande.dat"});
  closeWorldFile();
}

TEST_F(OutputPathTest, EveryWorldReadsThePathAfreshAndStartsWithAClearedWindow) {
  putFile("corvande.dat", "first.txt\r\n");
  scriptKeys("n\r");
  configureOutputPath();
  ASSERT_EQ(writeText(worldFile, "first world"), kResultOk);
  closeWorldFile();
  EXPECT_EQ(fileContents("first.txt"), "first world");

  putFile("corvande.dat", "second.txt\r\n");  // changed by hand between two worlds
  // Without a file argument the text goes to the panel. The path has to be on row 1 afterwards,
  // which it is only if the dialogue clears the window first.
  ASSERT_EQ(writeText("left over on the panel"), kResultOk);
  scriptKeys("n\r");
  configureOutputPath();
  EXPECT_EQ(panelText(1), "PATH - second.txt");
  EXPECT_EQ(outputPath, "second.txt");
  EXPECT_TRUE(fileExists("second.txt"));
  closeWorldFile();

  // The same path again: the world file is created anew, empty.
  scriptKeys("n\r");
  configureOutputPath();
  ASSERT_EQ(writeText(worldFile, "x"), kResultOk);
  closeWorldFile();
  putFile("corvande.dat", "first.txt\r\n");
  scriptKeys("n\r");
  configureOutputPath();
  // first.txt has held "first world" since the first round, so an empty file here shows that
  // opening it again drops the old content.
  EXPECT_EQ(fileContents("first.txt"), "") << "emptied for the new world";
  closeWorldFile();
}

// The run-time error report goes to standard output; the death statements
// send it to standard error, where the death test reads it.
TEST_F(OutputPathDeathTest, MissingConfigurationFileStopsBeforeTheDialogue) {
  // No key is scripted: reaching the question would stop with 100 instead.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("");
        configureOutputPath();
      },
      ::testing::ExitedWithCode(2),
      "^Runtime error 002 at 0401:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
  EXPECT_EQ(directoryNames(), std::set<std::string>{}) << "no default file is made";
}

// Covers two failures: a missing folder gives 2, which is ENOENT, and a path naming a folder gives
// EISDIR, 21 on Linux and 021 in the message. The exit code and the number in the message agree.
TEST_F(OutputPathDeathTest, WorldFileThatCannotBeCreatedStopsAfterTheNewPathIsStored) {
  // The parent reads what the child stored, so the child must run in this
  // very directory: a forked child, not a re-run of the whole test.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The flag holds for the whole test program, so the earlier style is put back at the end.
  GTEST_FLAG_SET(death_test_style, "fast");
  putFile("corvande.dat", "old.txt\r\n");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("Y\rno/such/dir/w.txt\r");
        configureOutputPath();
      },
      ::testing::ExitedWithCode(2),
      "^Runtime error 002 at 0401:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
  // The new path is stored before the world file is created, so it stays in corvande.dat although
  // the run stopped.
  EXPECT_EQ(fileContents("corvande.dat"), "no/such/dir/w.txt\r\n");

  // EXPECT lets the test go on after a failure; an ASSERT would return before the death test style
  // is restored.
  EXPECT_EQ(mkdir("folder", 0755), 0);
  putFile("corvande.dat", "folder\r\n");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("n\r");
        configureOutputPath();
      },
      ::testing::ExitedWithCode(EISDIR),
      "^Runtime error 021 at 0401:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
  GTEST_FLAG_SET(death_test_style, style);
}

// With no line end to be found, reading the old path has to stop at the length limit before the
// question can be asked. Storing the new path then fails, and the exit code is 101 rather than an
// errno value.
TEST_F(OutputPathDeathTest, ConfigurationFileThatCannotBeWrittenStops) {
  // /dev/full reads as an endless line of NULs and refuses every write.
  ASSERT_EQ(symlink("/dev/full", "corvande.dat"), 0);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("y\rw.txt\r");
        configureOutputPath();
      },
      ::testing::ExitedWithCode(101),
      "^Runtime error 101 at 0401:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
  // The one name is the symbolic link made above. w.txt is missing because the run stops while
  // storing the path, before any world file is created.
  EXPECT_EQ(directoryNames(), std::set<std::string>{"corvande.dat"}) << "no world file is made";
}

}  // namespace
