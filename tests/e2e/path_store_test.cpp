// A new path is stored in corvande.dat whole or not at all: a failed store
// leaves the old path, a signal leaves no new file behind, the owner stays,
// and a corvande.dat that is a link stays one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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

// A signal sent the moment the new file is made (strace injects it where
// the new file takes the old one's permissions), or a fault the moment it
// is made durable: the terminal is given back, the program ends as the
// signal asks, and corvande.dat holds one path whole, with nothing beside it.
TEST(PathStore, ASignalDuringTheStoreLeavesNoNewFileBehind) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  struct Case {
    std::string call;
    int signalNumber;
  };
  const Case cases[] = {{"fchmod", SIGTERM}, {"fsync", SIGSEGV}, {"fchmod", SIGBUS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + " " + strsignal(c.signalNumber));
    WorkDir dir;
    dir.writeConfig("world.txt");
    SessionOptions options;
    options.workDir = dir.path();
    options.wrapper = {"/usr/bin/strace",
                       "-f",
                       "-o",
                       "/dev/null",
                       "-e",
                       "trace=" + c.call,
                       "-e",
                       "inject=" + c.call + ":signal=" + sigabbrev_np(c.signalNumber)};
    TerminalSession session(options);
    ASSERT_TRUE(answerTitle(session));
    ASSERT_TRUE(changePath(session, "new.txt"));
    EXPECT_TRUE(endedBySignal(session, c.signalNumber));
    const std::string stored = dir.read("corvande.dat");
    EXPECT_TRUE(stored == "world.txt\r\n" || stored == "new.txt\r\n") << stored;
    std::set<std::string> names = namesIn(dir.path());
    names.erase("new.txt");
    EXPECT_EQ(names, std::set<std::string>{"corvande.dat"});
  }
}

// Storing as root in a folder of someone else's keeps the file theirs.
TEST(PathStore, TheStoredFileKeepsItsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can store a file of another owner";
  WorkDir dir;
  dir.writeConfig("world.txt");
  ASSERT_EQ(chown(dir.file("corvande.dat").c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(dir.file("corvande.dat").c_str(), 0640), 0);
  const LineModeResult result = runLineMode(dir.path(), "\ny\nnew.txt\n");
  EXPECT_TRUE(exitedWith(result.status, 100)) << describeStatus(result.status);
  EXPECT_EQ(dir.read("corvande.dat"), "new.txt\r\n");
  struct stat status {};
  ASSERT_EQ(stat(dir.file("corvande.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4322u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace e2e
