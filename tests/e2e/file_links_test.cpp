// The dialogue's world file and every file the program reads follow links as
// the batch's outputs do: in a sticky folder that anyone may write to, only a
// link of the user or of the folder's owner; a link that leads nowhere never
// makes a file; a path that ends in a slash is a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANDER_BINARY;

std::string asNobody(const std::string& command) {
  return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
}

TEST(FileLinks, LinksOfAnotherUserAreNotFollowedToReadOrWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  WorkDir dir;
  for (const char* folder : {"shared", "open"}) {
    fs::create_directory(dir.file(folder));
    chmod(dir.file(folder).c_str(), 01777);
  }
  dir.write("secret", "root's own\n");
  chmod(dir.file("secret").c_str(), 0600);
  ASSERT_TRUE(exitedWith(
      runShell(dir.path(), kBinary + " --worlds 3 --seed 1 --format tab > sector.tsv").status, 0));
  dir.write("paths.dat", "world.txt\r\n");
  const std::string plant = "ln -s " + dir.file("secret") + " shared/w.txt && ln -s " +
                            dir.file("sector.tsv") + " shared/s.tsv && ln -s " +
                            dir.file("made.txt") + " shared/d.txt && ln -s " +
                            dir.file("paths.dat") + " open/corvande.dat";
  ASSERT_TRUE(exitedWith(runShell(dir.path(), asNobody("sh -c '" + plant + "'")).status, 0));
  fs::create_symlink(dir.file("mine.txt"), dir.file("shared/mine.txt"));
  dir.write("mine.txt", "old\n");
  fs::create_symlink(dir.file("made.txt"), dir.file("own-dangling.txt"));

  dir.write("answers.txt", passInput() + "n\n");
  const struct {
    std::string folder;     // where it runs
    std::string worldPath;  // in corvande.dat, when it is written there
    std::string arguments;  // a batch in place of the dialogue
    int code;
    std::string words;
  } cases[] = {
      {".", "shared/w.txt", "", 13,
       "cannot create the world file 'shared/w.txt' in " + dir.path() +
           ": Permission denied: it is a symbolic link of another user"},
      {".", "shared/d.txt", "", 13, "a symbolic link of another user"},
      {".", "own-dangling.txt", "", 2,
       "cannot create the world file 'own-dangling.txt' in " + dir.path() +
           ": No such file or directory: it is a symbolic link to a file that does not exist"},
      {"open", "", "", 13,
       "cannot open 'corvande.dat' in " + dir.file("open") +
           ": Permission denied: it is a symbolic link of another user"},
      {".", "world.txt", "--from shared/s.tsv", 201,
       "shared/s.tsv: cannot open: Permission denied: it is a symbolic link of another user"},
      {".", "shared/mine.txt", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldPath + " " + c.arguments);
    if (!c.worldPath.empty()) dir.writeConfig(c.worldPath);
    const LineModeResult run =
        runShell(dir.file(c.folder), kBinary + " " + c.arguments + " < " + dir.file("answers.txt"));
    EXPECT_TRUE(exitedWith(run.status, c.code)) << describeStatus(run.status);
    EXPECT_NE(run.standardError.find(c.words), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(dir.read("secret"), "root's own\n");
  EXPECT_FALSE(dir.exists("made.txt")) << "no file made through a link";
  EXPECT_NE(dir.read("mine.txt").find("UNIVERSAL WORLD PROFILE\r\nOkoro "), std::string::npos)
      << "an own link is followed";
}

// A world path that ends in a slash names a folder: the kernel's refusal
// (21), and no file made beside it.
TEST(FileLinks, AWorldPathEndingInASlashIsAFolder) {
  WorkDir dir;
  dir.writeConfig("w.txt/");
  const LineModeResult run = runLineMode(dir.path(), passInput() + "n\n");
  EXPECT_TRUE(exitedWith(run.status, 21)) << describeStatus(run.status);
  EXPECT_NE(run.standardError.find("cannot create the world file 'w.txt/'"), std::string::npos)
      << run.standardError;
  EXPECT_FALSE(dir.exists("w.txt"));
}

}  // namespace
}  // namespace e2e
