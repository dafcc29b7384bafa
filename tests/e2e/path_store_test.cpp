// A new path is stored in corvande.dat whole or not at all: a failed store
// leaves the old path, and a corvande.dat that is a link stays one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"
#include "file_size_limit.h"

namespace e2e {
namespace {

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(PathStore, AStoreCutShortByAFileSizeLimitKeepsTheOldPath) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  // The limit passes on to the program: a write past it then fails.
  LineModeResult result;
  {
    const FileSizeLimit limit(64);
    ASSERT_TRUE(limit.applied());
    result = runLineMode(dir.path(), "\ny\n" + std::string(100, 'p') + "\n");
  }

  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(exitedWith(result.status, 101)) << describeStatus(result.status);
  EXPECT_TRUE(isRunTimeErrorReport(result.standardOutput, 101));
  EXPECT_EQ(dir.read("corvande.dat"), "world.txt\r\n");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"corvande.dat"}) << "nothing left behind";
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  EXPECT_NE(result.standardError.find("corvander: cannot write 'corvande.dat' in " + folder +
                                      ": File too large\n"),
            std::string::npos)
      << result.standardError;
}

TEST(PathStore, ALinkedConfigurationFileKeepsItsLinkAndGetsTheNewPath) {
  WorkDir dir;
  ASSERT_EQ(mkdir(dir.file("conf").c_str(), 0755), 0);
  dir.write("conf/paths.dat", "world.txt\r\n");
  ASSERT_EQ(symlink("conf/paths.dat", dir.file("corvande.dat").c_str()), 0);
  // The new path is stored, then the world's questions find the input ended.
  const LineModeResult result = runLineMode(dir.path(), "\ny\nnew.txt\n");
  EXPECT_TRUE(exitedWith(result.status, 100)) << describeStatus(result.status);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("corvande.dat")));
  EXPECT_EQ(dir.read("conf/paths.dat"), "new.txt\r\n");
  EXPECT_EQ(namesIn(dir.file("conf")), std::set<std::string>{"paths.dat"});
  EXPECT_TRUE(dir.exists("new.txt")) << "the world file is made at the new path";
}

}  // namespace
}  // namespace e2e
