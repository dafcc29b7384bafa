#include "console/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "console/result_codes.h"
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

}  // namespace
