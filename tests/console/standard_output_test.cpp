#include "console/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console/result_codes.h"
#include "temp_folder.h"

namespace {

// Without a full-screen session, text goes out at once, and standard output
// that is a file gets exactly the bytes written: no line end is added.
TEST(StandardOutput, AFileGetsTheTextAtOnceAndNothingMore) {
  TempFolder folder{"corvander-stdout-"};
  const std::string path = (folder.path() / "out.txt").string();
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  const int saved = dup(STDOUT_FILENO);
  dup2(file, STDOUT_FILENO);
  close(file);
  const int written = writeStandardOutput("G121");  // a profile line's end, no line end
  const int released = releaseStandardOutput();
  const bool namesTerminal = namesSessionTerminal("/dev/tty");
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(written, kResultOk);
  EXPECT_EQ(released, kResultOk);
  EXPECT_FALSE(namesTerminal) << "no session, so no terminal to keep text for";
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "G121");
}

}  // namespace
