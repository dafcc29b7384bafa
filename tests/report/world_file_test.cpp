/*
 * Checks the bytes that writeWorldFile produces from the world record. The order of calls is
 * fixed: configureOutputPath opens the file named in corvande.dat, writeWorldFile fills it and
 * closeWorldFile finishes it, so the content is read only after closing. Expected text comes from
 * okoroWorldFile or from the panel rows of the screen report for the same record. With an empty
 * path the lines go to standard output, which StandardOutputToFile redirects into a file for the
 * comparison.
 */
#include "report/world_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/runtime_error.h"
#include "report/profile_line.h"
#include "report/report_test_support.h"
#include "report/screen_report.h"

namespace {

using WorldFileTest = ReportDirectoryTest;
using WorldFileDeathTest = ReportDirectoryTest;

// The lines of a world file, split at CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  // The text after the last CR LF counts as a line even when it is empty, so 21 line ends give 22
  // lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Standard output goes to the file `name` of the working directory while the
// object lives.
class StandardOutputToFile {
 public:
  // The copy of descriptor 1 keeps the real standard output reachable for the destructor.
  explicit StandardOutputToFile(const char* name) : saved_(dup(STDOUT_FILENO)) {
    // Text still buffered from before must go to the old target, or it would turn up in the
    // captured file.
    std::fflush(stdout);
    const int capture = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // True only if the copy, the open and the redirection all worked. Without a saved copy nothing
    // is redirected, as it could not be undone.
    redirected_ = saved_ >= 0 && capture >= 0 && dup2(capture, STDOUT_FILENO) == STDOUT_FILENO;
    // Descriptor 1 now refers to the same open file, so this one is no longer needed.
    if (capture >= 0) close(capture);
  }
  ~StandardOutputToFile() {
    // Flushed before switching back, so that buffered output still reaches the captured file.
    std::fflush(stdout);
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StandardOutputToFile(const StandardOutputToFile&) = delete;
  StandardOutputToFile& operator=(const StandardOutputToFile&) = delete;

  // A constructor cannot use ASSERT, so the test has to check this before it relies on the
  // capture.
  bool redirected() const { return redirected_; }

 private:
  int saved_;
  bool redirected_ = false;
};

// One world through the path dialogue with the stored path kept, then the world file.
void writeOneWorld() {
  // Relies on a corvande.dat that the test has already stored. The key script is stopped as soon
  // as the path is settled, since writing the file asks for no input.
  scriptKeys("n\r");
  configureOutputPath();
  stopScriptedKeys();
  writeWorldFile();
  closeWorldFile();
}

TEST_F(WorldFileTest, WorkedExampleByteForByte) {
  putFile("corvande.dat", "world.txt\r\n");
  fillOkoro();
  scriptKeys("n\r");
  configureOutputPath();
  EXPECT_TRUE(fileExists("world.txt"));
  EXPECT_EQ(fileContents("world.txt"), "") << "empty until this step";
  writeWorldFile();
  EXPECT_EQ(worldFile.mode, FileMode::Writing) << "left open for closeWorldFile";
  closeWorldFile();
  const std::string written = fileContents("world.txt");
  EXPECT_EQ(written, okoroWorldFile());
  EXPECT_EQ(written.size(), 385u);
  // The file ends with the last digit of the profile line; no CR LF follows it.
  EXPECT_EQ(written.back(), '3');
  const std::vector<std::string> lines = linesOf(written);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[13], "Hi,");
  EXPECT_EQ(lines[21].size(), 48u);
  EXPECT_EQ(lines[21], okoroProfileLine());
}

TEST_F(WorldFileTest, TradeLineItemsHaveNoBlankBeforeTheComma) {
  putFile("corvande.dat", "world.txt\r\n");
  const struct {
    std::vector<TradeCode> set;
    std::string line14;
  } cases[] = {
      {{}, ""},
      {{TradeCode::Va, TradeCode::Ni, TradeCode::Lo, TradeCode::Ba, TradeCode::As},
       "As,Ba,Lo,Ni,Va,"},
      {{TradeCode::Wa, TradeCode::Ag}, "Ag,Wa,"},
  };
  for (const auto& c : cases) {
    fillOkoro();
    world.tradeCodes.fill(0);
    for (TradeCode code : c.set) world.trade(code) = 1;
    writeOneWorld();
    const std::string written = fileContents("world.txt");
    const std::vector<std::string> lines = linesOf(written);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[13], c.line14);
    EXPECT_EQ(lines[21], composeProfileLine()) << "with \"Ag \"-style items";
    if (c.set.empty()) {
      EXPECT_NE(written.find("Trade Classifications :\r\n\r\nPopulation Multiplier -5\r\n"),
                std::string::npos);
    }
  }
  EXPECT_EQ(std::string("As,Ba,Lo,Ni,Va,").size(), 15u);
}

TEST_F(WorldFileTest, RepeatsTheScreenReportLineForLine) {
  putFile("corvande.dat", "world.txt\r\n");
  fillOkoro();
  world.navalBase = 0;
  world.scoutBase = 1;
  world.nonMilitaryBase = 1;
  world.tradeCodes.fill(0);
  world.trade(TradeCode::Ag) = 1;
  world.trade(TradeCode::Ni) = 1;
  world.travelZone = 'A';
  world.sizeDigit = 'A';
  world.lawDigit = 'L';
  // The world file is opened first and stays open while the screen pages run.
  scriptKeys("n\r");
  configureOutputPath();

  // The screen report of the same world, page by page, with the typed answers.
  std::vector<std::string> screen;
  scriptKeys("\r");
  showCharacteristicsPage();
  // Twelve rows from here, eight from page two and two from page three make the 22 lines. Left out
  // are the rows that wait for input and the two blank rows at the top of page three.
  for (int row = 1; row <= 12; ++row) screen.push_back(panelText(row));
  scriptKeys(" Ab\r12\r");
  showTradeAndCountsPage();
  for (int row = 1; row <= 8; ++row) screen.push_back(panelText(row));
  scriptKeys("\r");
  showProfilePage();
  for (int row = 3; row <= 4; ++row) screen.push_back(panelText(row));

  // Has to come after page two, which puts the typed " Ab" and "12" into the record.
  writeWorldFile();
  closeWorldFile();
  const std::vector<std::string> lines = linesOf(fileContents("world.txt"));
  ASSERT_EQ(lines.size(), 22u);
  ASSERT_EQ(screen.size(), 22u);
  for (std::size_t line = 0; line < 22; ++line) {
    std::string expected = screen[line];
    if (line == 13) {  // "Ag ," on the screen, "Ag," in the file
      // Repeats until no blank stands before a comma: "Ag ,Ni ," becomes "Ag,Ni ," and then
      // "Ag,Ni,".
      for (std::size_t at; (at = expected.find(" ,")) != std::string::npos;) expected.erase(at, 1);
    }
    EXPECT_EQ(lines[line], expected) << "line " << line + 1;
  }
  EXPECT_EQ(lines[13], "Ag,Ni,");
  EXPECT_EQ(lines[21], " Ab" + std::string(12, ' ') + " " + "    12" + " " + "BA8497L-8" +
                           " S  M " + "Ag Ni " + "   " + "A513");
}

// The first world is the longer one, so any bytes of it left behind the second would make the
// comparison fail.
TEST_F(WorldFileTest, SecondWorldAtTheSamePathLeavesOnlyTheSecond) {
  putFile("corvande.dat", "world.txt\r\n");
  fillOkoro();
  world.scoutBase = 1;
  for (TradeCode code : {TradeCode::As, TradeCode::Ba, TradeCode::Lo, TradeCode::Ni, TradeCode::Va})
    world.trade(code) = 1;
  setName("A much longer");
  world.hexLocation = "12345";
  writeOneWorld();
  const std::size_t firstSize = fileContents("world.txt").size();
  // The five added codes take three characters each on the trade line and again in the profile
  // line, 30 bytes more than the example. Name and hex location have fixed widths and add nothing.
  EXPECT_GT(firstSize, 385u);

  fillOkoro();
  writeOneWorld();
  EXPECT_EQ(fileContents("world.txt"), okoroWorldFile());
}

TEST_F(WorldFileTest, EmptyPathSendsTheSameLinesToStandardOutput) {
  putFile("corvande.dat", "\r\n");
  fillOkoro();
  {
    // The inner block ends the capture, which flushes it and restores standard output before the
    // file is read.
    const StandardOutputToFile capture("captured");
    ASSERT_TRUE(capture.redirected());
    writeOneWorld();
  }
  EXPECT_EQ(fileContents("captured"), okoroWorldFile());
  // "captured" was made by the test itself, so no world file was created for the empty path.
  EXPECT_EQ(directoryNames(), (std::set<std::string>{"captured", "corvande.dat"}));
}

TEST_F(WorldFileTest, WorldsOnStandardOutputAreKeptApartByOneLineEnd) {
  // Okoro under another name: a world file that differs in its last line only.
  const std::string okoro = okoroWorldFile();
  // The last 48 characters are the profile line. "Abada" is as long as "Okoro", so the rest of the
  // line can be taken over from offset 5.
  const std::string abada =
      okoro.substr(0, okoro.size() - 48) + "Abada" + okoroProfileLine().substr(5);

  putFile("corvande.dat", "world.txt\r\n");
  fillOkoro();
  writeOneWorld();
  EXPECT_EQ(fileContents("world.txt"), okoro)
      << "a file first: nothing went to standard output yet";

  putFile("corvande.dat", "\r\n");
  {
    const StandardOutputToFile capture("captured");
    ASSERT_TRUE(capture.redirected());
    fillOkoro();
    writeOneWorld();
    setName("Abada");
    writeOneWorld();
  }
  // A world ends without a line end, so the second one on standard output is preceded by CR LF.
  // The first gets none, even though a world has already gone to a file on disk.
  EXPECT_EQ(fileContents("captured"), okoro + "\r\n" + abada);

  // A file on disk after worlds on standard output stays byte for byte the same.
  putFile("corvande.dat", "world.txt\r\n");
  writeOneWorld();
  EXPECT_EQ(fileContents("world.txt"), abada);
}

// Opening /dev/full succeeds and only real writes to it fail. The text is still buffered after
// writeWorldFile, so the error appears when closing flushes it.
TEST_F(WorldFileDeathTest, FullDiskStopsWithError101WhenTheWorldFileIsClosed) {
  putFile("corvande.dat", "/dev/full\r\n");
  fillOkoro();
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        scriptKeys("n\r");
        configureOutputPath();
        writeWorldFile();  // 385 bytes stay in the buffer
        closeWorldFile();
      },
      ::testing::ExitedWithCode(101),
      "^Runtime error 101 at 0401:[0-9]{4}\\.\r\ncorvander: [^\n]*\n$");
}

}  // namespace
