#include "console/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/pending_files.h"
#include "console/result_codes.h"
#include "file_size_limit.h"
#include "temp_folder.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(pathOf(name), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(pathOf(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  TempFolder folder{"corvander-file-"};
};

TEST_F(TextFileTest, ReadLineEndsAtCarriageReturnCtrlZOrEndOfFile) {
  const struct {
    std::string bytes;
    std::size_t capacity;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", 255, {"one", "two", ""}},
      {"one\rtwo", 255, {"one", "two", ""}},      // CR alone ends a line too
      {"one\r\r\ntwo", 255, {"one", "", "two"}},  // only one LF is skipped
      {"a\nb\r\nc", 255, {"a\nb", "c"}},          // a lone LF is ordinary
      {"abc\x1a"
       "def\r\n",
       255,
       {"abc", ""}},  // Ctrl-Z ends the text
      {"no line end", 255, {"no line end", ""}},
      {"", 255, {""}},
      {"\r\nafter", 255, {"", "after"}},
      {"abcdefgh\r\nnext", 3, {"abc", "nex"}},     // the rest of a long line is skipped
      {"abc\r\nnext\x1a", 3, {"abc", "nex", ""}},  // a line exactly as long as the capacity
  };
  for (const auto& c : cases) {
    put("in.txt", c.bytes);
    TextFile file;
    ASSERT_EQ(openForReading(file, pathOf("in.txt")), kResultOk);
    for (const std::string& expected : c.lines) {
      std::string line = "junk";
      ASSERT_EQ(readLine(file, c.capacity, line), kResultOk);
      EXPECT_EQ(line, expected) << "reading " << testing::PrintToString(c.bytes);
    }
    ASSERT_EQ(closeFile(file), kResultOk);
  }
}

TEST_F(TextFileTest, LongFirstLineBeyondTheBufferKeepsItsFirstCharacters) {
  put("long.txt", std::string(9000, 'p') + "\r\nsecond");
  TextFile file;
  ASSERT_EQ(openForReading(file, pathOf("long.txt")), kResultOk);
  std::string line;
  ASSERT_EQ(readLine(file, 255, line), kResultOk);
  EXPECT_EQ(line, std::string(255, 'p'));
  ASSERT_EQ(readLine(file, 255, line), kResultOk);
  EXPECT_EQ(line, "second");
  ASSERT_EQ(closeFile(file), kResultOk);
}

TEST_F(TextFileTest, AFileThatNeverEndsItsFirstLineStillGivesThatLine) {
  TextFile file;
  ASSERT_EQ(openForReading(file, "/dev/zero"), kResultOk);
  std::string line;
  ASSERT_EQ(readLine(file, 255, line), kResultOk);
  EXPECT_EQ(line, std::string(255, '\0'));
  ASSERT_EQ(closeFile(file), kResultOk);
}

TEST_F(TextFileTest, WritesCrLfWidthsAndIntegersAndEmptiesAnExistingFile) {
  put("out.txt", "old contents that must go");
  TextFile file;
  ASSERT_EQ(createForWriting(file, pathOf("out.txt")), kResultOk);
  EXPECT_EQ(contents("out.txt"), "") << "created empty at once";
  ASSERT_EQ(writeText(file, "Gas Giants -"), kResultOk);
  ASSERT_EQ(writeInteger(file, 3), kResultOk);
  ASSERT_EQ(writeLine(file), kResultOk);
  ASSERT_EQ(writeText(file, "0304", 6), kResultOk);
  ASSERT_EQ(writeInteger(file, -12), kResultOk);
  ASSERT_EQ(closeFile(file), kResultOk);
  EXPECT_EQ(contents("out.txt"), "Gas Giants -3\r\n  0304-12");
}

TEST_F(TextFileTest, BufferGoesOutWhenFull) {
  TextFile file;
  ASSERT_EQ(createForWriting(file, pathOf("big.txt")), kResultOk);
  ASSERT_EQ(writeText(file, std::string(kFileBufferSize - 1, 'x')), kResultOk);
  EXPECT_EQ(contents("big.txt").size(), 0u);
  ASSERT_EQ(writeText(file, "yz"), kResultOk);
  EXPECT_EQ(contents("big.txt").size(), kFileBufferSize + 1);
  ASSERT_EQ(closeFile(file), kResultOk);
}

TEST_F(TextFileTest, FailuresLeaveTheirCodes) {
  TextFile file;
  EXPECT_EQ(openForReading(file, pathOf("missing.dat")), ENOENT);
  EXPECT_EQ(createForWriting(file, pathOf("no/such/dir.txt")), ENOENT);
  EXPECT_EQ(createForWriting(file, folder.path().string()), EISDIR);
  EXPECT_EQ(createForWriting(file, std::string("a\0b", 3)), EINVAL);
  TextFile closed;
  std::string line;
  EXPECT_EQ(readLine(closed, 10, line), kFileNotOpen);
  EXPECT_EQ(writeText(closed, "x"), kFileNotOpen);
  EXPECT_EQ(closeFile(closed), kFileNotOpen);

  TextFile full;
  ASSERT_EQ(createForWriting(full, "/dev/full"), kResultOk);
  ASSERT_EQ(writeText(full, "text"), kResultOk);  // still in the buffer
  EXPECT_EQ(closeFile(full), kWriteNotCompleted);
}

// Writes a new content through createReplacement; its result or the first failure.
int replaceContent(const std::string& path, const std::string& content) {
  TextFile file;
  if (const int result = createReplacement(file, path); result != kResultOk) return result;
  const int written = writeText(file, content);
  const int closed = closeFile(file);
  return written != kResultOk ? written : closed;
}

TEST_F(TextFileTest, AReplacementTakesTheOldFilesPlaceWholeAndKeepsALinkAndTheMode) {
  put("paths.dat", "old.txt\r\n");
  chmod(pathOf("paths.dat").c_str(), 0640);
  ASSERT_EQ(symlink("paths.dat", pathOf("link.dat").c_str()), 0);
  TextFile file;
  ASSERT_EQ(createReplacement(file, pathOf("link.dat")), kResultOk);
  ASSERT_EQ(writeTextLine(file, "new.txt"), kResultOk);
  EXPECT_EQ(contents("paths.dat"), "old.txt\r\n") << "untouched until it is closed";
  ASSERT_EQ(closeFile(file), kResultOk);
  EXPECT_EQ(contents("paths.dat"), "new.txt\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(pathOf("link.dat"))) << "the link stays";
  struct stat status {};
  ASSERT_EQ(stat(pathOf("paths.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), (std::set<std::string>{"link.dat", "paths.dat"}));

  // A missing file is made, as creating it does.
  EXPECT_EQ(replaceContent(pathOf("fresh.dat"), "x"), kResultOk);
  EXPECT_EQ(contents("fresh.dat"), "x");
  // Failures of creating it give the same codes.
  EXPECT_EQ(replaceContent(pathOf("no/such.dat"), "x"), ENOENT);
  EXPECT_EQ(replaceContent(folder.path().string(), "x"), EISDIR);
  // What is not a plain file is written in place, as before.
  EXPECT_EQ(replaceContent("/dev/full", "x"), kWriteNotCompleted);
  EXPECT_EQ(replaceContent("/dev/null", "x"), kResultOk);
}

TEST_F(TextFileTest, AReplacementThatCannotBeWrittenLeavesTheOldContentAndNoNewFile) {
  put("paths.dat", "old.txt\r\n");
  // A file-size limit, its signal ignored: the write fails with EFBIG instead.
  int result = kResultOk;
  {
    const FileSizeLimit limit(16);
    ASSERT_TRUE(limit.applied());
    result = replaceContent(pathOf("paths.dat"), std::string(40, 'p'));
  }
  EXPECT_EQ(result, kWriteNotCompleted);
  EXPECT_EQ(lastFileFailure().errorNumber, EFBIG);
  EXPECT_EQ(contents("paths.dat"), "old.txt\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"paths.dat"});

  // A file that did not exist is not left behind, empty, either.
  {
    const FileSizeLimit limit(16);
    result = replaceContent(pathOf("fresh.dat"), std::string(40, 'p'));
  }
  EXPECT_EQ(result, kWriteNotCompleted);
  EXPECT_EQ(names(), std::set<std::string>{"paths.dat"});
}

// Should the program end before a replacement is complete, its new file (and
// a file made empty for it) is removed on the way out.
TEST_F(TextFileTest, AReplacementNotCompleteIsRemovedOnTheWayOut) {
  put("paths.dat", "old.txt\r\n");
  TextFile kept;
  TextFile fresh;
  ASSERT_EQ(createReplacement(kept, pathOf("paths.dat")), kResultOk);
  ASSERT_EQ(createReplacement(fresh, pathOf("fresh.dat")), kResultOk);
  EXPECT_EQ(names().size(), 4u) << "two new files beside paths.dat and fresh.dat";
  removePendingFiles();
  EXPECT_EQ(names(), std::set<std::string>{"paths.dat"});
  EXPECT_EQ(contents("paths.dat"), "old.txt\r\n");
  // A replacement that completes is no longer pending.
  ASSERT_EQ(replaceContent(pathOf("paths.dat"), "new.txt\r\n"), kResultOk);
  removePendingFiles();
  EXPECT_EQ(contents("paths.dat"), "new.txt\r\n");
  (void)closeFile(kept);
  (void)closeFile(fresh);
}

// A read-only file stops with access denied (13) even where the folder would
// take a new file, and a writable file in a read-only folder is still
// written; checked as an ordinary user, as root may write anything.
TEST_F(TextFileTest, AReplacementIsRefusedAndAllowedAsWritingInPlaceIs) {
  put("paths.dat", "old.txt\r\n");
  chmod(pathOf("paths.dat").c_str(), 0444);
  chmod(folder.path().c_str(), 0777);
  const std::string path = pathOf("paths.dat");
  EXPECT_EXIT(
      {
        if (getuid() == 0 && setuid(65534) != 0) _exit(99);
        _exit(replaceContent(path, "new.txt\r\n"));
      },
      ::testing::ExitedWithCode(EACCES), "");
  EXPECT_EQ(contents("paths.dat"), "old.txt\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"paths.dat"});

  // A writable file in a folder that takes no new file is rewritten in place.
  chmod(path.c_str(), 0666);
  chmod(folder.path().c_str(), 0555);
  EXPECT_EXIT(
      {
        if (getuid() == 0 && setuid(65534) != 0) _exit(99);
        _exit(replaceContent(path, "new.txt\r\n"));
      },
      ::testing::ExitedWithCode(0), "");
  chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(contents("paths.dat"), "new.txt\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"paths.dat"});
}

}  // namespace
