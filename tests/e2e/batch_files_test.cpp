// The batch's files as a game master trusts them: no output replaces
// another, no row of the table torn or doubled, no link of another user
// followed, nothing left behind, nothing removed that another run made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kRefusedStatus = 200;
const std::string kBinary = CORVANDER_BINARY;
constexpr std::string_view kHeader =
    "Hex\tName\tUWP\tBases\tNonMilitary\tRemarks\tZone\tPBG\tNature\tSeed\n";

int fieldCount(const std::string& line) {
  return static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1;
}

// As another user would, for the cases of links planted by someone else.
std::string asNobody(const std::string& command) {
  return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
}

// Two outputs that are one file are refused before anything is made or
// written: standard output (a file, with what it held kept), the map, the
// metadata and the table, and the sector file read.
TEST(BatchFiles, TwoOutputsThatAreOneFileAreRefused) {
  const struct {
    std::string command;
    std::string words;
  } cases[] = {
      {"--subsector --map /dev/stdout >> log.txt", "standard output and --map '/dev/stdout'"},
      {"--subsector --map /proc/self/fd/1 >> log.txt",
       "standard output and --map '/proc/self/fd/1'"},
      {"--subsector --map log.svg >> log.svg", "standard output and --map 'log.svg'"},
      {"--worlds 5 --record /dev/stdout >> log.txt", "standard output and --record '/dev/stdout'"},
      {"--worlds 5 --record link.txt >> log.txt", "standard output and --record 'link.txt'"},
      {"--worlds 5 --record hard.txt >> log.txt", "standard output and --record 'hard.txt'"},
      {"--subsector --record camp.svg --map camp.svg", "--map 'camp.svg' and --record 'camp.svg'"},
      {"--subsector --map new.svg --metadata ./new.svg",
       "--map 'new.svg' and --metadata './new.svg'"},
      {"--from log.txt --record log.txt", "--record 'log.txt' and --from 'log.txt'"},
      {"--from camp.svg > camp.svg.out --map sub/../camp.svg",
       "--map 'sub/../camp.svg' and --from 'camp.svg'"},
      {"--from - --format tab < log.txt >> log.txt",
       "standard output and --from - (standard input)"},
      {"--from - --record log.txt < hard.txt", "--record 'log.txt' and --from - (standard input)"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write("log.txt", "kept\n");
    dir.write("log.svg", "kept\n");
    dir.write("camp.svg", "a campaign\n");
    fs::create_directory(dir.file("sub"));
    fs::create_symlink("log.txt", dir.file("link.txt"));
    fs::create_hard_link(dir.file("log.txt"), dir.file("hard.txt"));
    const auto before = folderNames(dir.path());
    const LineModeResult run = runShell(dir.path(), kBinary + " " + c.command);
    EXPECT_TRUE(exitedWith(run.status, kRefusedStatus))
        << c.command << ": " << describeStatus(run.status);
    EXPECT_EQ(run.standardError,
              "corvander: " + c.words + " are one file; see 'corvander --help'\n")
        << c.command;
    EXPECT_EQ(dir.read("log.txt"), "kept\n") << c.command;
    EXPECT_EQ(dir.read("log.svg"), "kept\n") << c.command;
    EXPECT_EQ(dir.read("camp.svg"), "a campaign\n") << c.command;
    std::vector<std::string> after = folderNames(dir.path());
    std::erase(after, "camp.svg.out");
    EXPECT_EQ(after, before) << c.command;
  }
}

// Any number of writers at once leave one header and every row whole; a
// line-mode dialogue that opened the new table first and writes its row
// last adds no second header.
TEST(BatchFiles, WritersAtOnceLeaveOneHeaderAndWholeRows) {
  WorkDir dir;
  dir.writeConfig("world.txt");
  PassAnswers answers;
  answers.name = "Okoro";
  answers.hex = "0304";
  dir.write("answers.txt", passInput(answers) + "n\n");
  // The dialogue has made the table before the batches start, and has its
  // answers once they have ended.
  std::string script = "mkfifo keys\n" + kBinary +
                       " --record t.tsv < keys 2>/dev/null &\n"
                       "exec 3> keys\n"
                       "until [ -e t.tsv ]; do sleep 0.01; done\n"
                       "batches=\n";
  for (int writer = 0; writer < 8; ++writer) {
    script += kBinary + " --worlds 300 --record t.tsv > /dev/null & batches=\"$batches $!\"\n";
  }
  script += "wait $batches\ncat answers.txt >&3; exec 3>&-\nwait\n";
  const LineModeResult run = runShell(dir.path(), script);
  ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
  const std::string table = dir.read("t.tsv");
  ASSERT_TRUE(table.starts_with(kHeader)) << table.substr(0, 200);
  const std::vector<std::string> lines = linesOf(table);
  EXPECT_EQ(lines.size(), 1u + 8 * 300 + 1);
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), std::string(kHeader.substr(0, kHeader.size() - 1))),
      1);
  for (const std::string& line : lines) ASSERT_EQ(fieldCount(line), 10) << line;
  EXPECT_TRUE(lines.back().starts_with("0304\tOkoro\t")) << "the dialogue's row comes last";
}

// The command (its full path first) in `folder`, standard input from the
// file `input` there, standard output to /dev/null and standard error to
// errors.txt beside it, not waited for.
pid_t startCommand(const std::string& folder, std::vector<std::string> words,
                   const std::string& input) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string errors = folder + "/errors.txt";
  const pid_t child = fork();
  if (child != 0) return child;
  // Only async-signal-safe calls from here on.
  setsid();
  if (chdir(folder.c_str()) != 0) _exit(123);
  const int in = open(input.c_str(), O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(122);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  execv(argv[0], argv.data());
  _exit(127);
}

// The process that /proc/locks shows waiting for an flock on the inode, 0
// for none: "1: -> FLOCK  ADVISORY  WRITE 3584 fe:00:10952828 0 EOF".
pid_t waitingForFlock(ino_t inode) {
  std::ifstream in("/proc/locks");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string number, arrow, kind, mode, access, file;
    pid_t waiting = 0;
    if (words >> number >> arrow >> kind >> mode >> access >> waiting >> file && arrow == "->" &&
        kind == "FLOCK" && file.ends_with(":" + std::to_string(inode))) {
      return waiting;
    }
  }
  return 0;
}

// While another holds the table's lock, a batch or the dialogue in line mode
// waits for it and writes nothing. Let go, the program holds it itself from
// before each row until after its write (strace stops the program just after
// each write to the table, and the lock cannot be had then), and the header
// and every row come whole.
TEST(BatchFiles, TheTablesLockIsHeldWhileARowIsWritten) {
  PassAnswers answers;
  answers.hex = "0304";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int rows;
  } cases[] = {
      {"a batch", {"--worlds", "3", "--record", "t.tsv"}, "", 3},
      {"the dialogue in line mode", {"--record", "t.tsv"}, passInput(answers) + "n\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    dir.writeConfig("world.txt");
    dir.write("input.txt", c.input);
    dir.write("t.tsv", "");
    const int held = open(dir.file("t.tsv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    struct stat table {};
    ASSERT_EQ(fstat(held, &table), 0);
    const std::string path = fs::canonical(dir.file("t.tsv")).string();
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-o", "trace.txt", "-P", path};
    // Stopped just after each write to the table.
    command.insert(command.end(), {"-e", "trace=write", "-e", "inject=write:signal=SIGSTOP"});
    command.push_back(kBinary);
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const pid_t tracer = startCommand(dir.path(), command, "input.txt");
    ASSERT_GT(tracer, 0);
    int status = -1;
    bool ended = false;
    // Until the command ends or runs out of time, or `holds` is true.
    const auto watch = [&](const std::function<bool()>& holds) {
      const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
      while (!ended && !holds() && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(tracer, &status, WNOHANG) == tracer;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return holds();
    };
    // Each stop after a write to the table, as strace notes it.
    const auto stops = [&] {
      const std::string trace = dir.read("trace.txt");
      int count = 0;
      for (std::size_t at = 0; (at = trace.find("--- stopped by SIGSTOP", at)) != std::string::npos;
           ++at) {
        ++count;
      }
      return count;
    };
    pid_t program = 0;
    watch([&] { return (program = waitingForFlock(table.st_ino)) != 0 || stops() > 0; });
    EXPECT_NE(program, 0) << (stops() > 0 ? std::string("written without waiting for the lock")
                              : ended
                                  ? "ended without waiting for the lock: " + describeStatus(status)
                                  : std::string("not seen waiting for the lock"))
                          << "\n"
                          << dir.read("errors.txt");
    EXPECT_EQ(dir.read("t.tsv"), "") << "written while the lock was held";
    ASSERT_EQ(flock(held, LOCK_UN), 0);
    bool onTrack = program != 0;
    for (int row = 1; row <= c.rows && onTrack; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      onTrack = watch([&] { return stops() == row; });
      if (!onTrack) {
        ADD_FAILURE() << "not stopped after writing the row\n" << dir.read("trace.txt");
        break;
      }
      EXPECT_NE(flock(held, LOCK_EX | LOCK_NB), 0) << "the lock let go before the row was written";
      const std::vector<std::string> lines = linesOf(dir.read("t.tsv"));
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(1 + row));
      (void)flock(held, LOCK_UN);
      kill(program, SIGCONT);
    }
    close(held);
    if (onTrack) watch([] { return false; });
    if (!ended) {
      kill(-tracer, SIGKILL);
      waitpid(tracer, &status, 0);
    }
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << "\n" << dir.read("errors.txt");
    const std::string rows = dir.read("t.tsv");
    ASSERT_TRUE(rows.starts_with(kHeader)) << rows;
    const std::vector<std::string> lines = linesOf(rows);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(1 + c.rows)) << rows;
    for (const std::string& line : lines) EXPECT_EQ(fieldCount(line), 10) << line;
    EXPECT_TRUE(rows.ends_with("\n"));
  }
}

// A failed append leaves the table as it was before that row; a table whose
// last row has no line end gets one first.
TEST(BatchFiles, AFailedAppendLeavesTheTableAsItWas) {
  WorkDir dir;
  ASSERT_TRUE(exitedWith(runShell(dir.path(), kBinary + " --worlds 3 --record t.tsv").status, 0));
  const std::string before = dir.read("t.tsv");
  const LineModeResult cut =
      runShell(dir.path(), "ulimit -f 1; " + kBinary + " --worlds 100 --record t.tsv > /dev/null");
  EXPECT_TRUE(exitedWith(cut.status, 101)) << describeStatus(cut.status);
  EXPECT_NE(cut.standardError.find("cannot write the world table 't.tsv'"), std::string::npos)
      << cut.standardError;
  const std::string after = dir.read("t.tsv");
  EXPECT_TRUE(after.starts_with(before));
  EXPECT_TRUE(after.ends_with("\n")) << "no torn row";
  for (const std::string& line : linesOf(after)) EXPECT_EQ(fieldCount(line), 10) << line;

  dir.write("t.tsv", before + "0101\tHand\tA000000-0\t\t\t\t\t\t\t");  // no line end
  ASSERT_TRUE(exitedWith(runShell(dir.path(), kBinary + " --worlds 1 --record t.tsv").status, 0));
  const std::vector<std::string> lines = linesOf(dir.read("t.tsv"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "0101\tHand\tA000000-0\t\t\t\t\t\t\t");
  EXPECT_EQ(fieldCount(lines[5]), 10);
}

// Links are followed only as the kernel's protected-symlinks rule allows,
// whatever this system's setting; a dangling link never makes a file.
TEST(BatchFiles, LinksOfAnotherUserAreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  WorkDir dir;
  fs::create_directory(dir.file("shared"));
  chmod(dir.file("shared").c_str(), 01777);
  dir.write("secret", "root's own\n");
  chmod(dir.file("secret").c_str(), 0600);
  for (const char* name : {"m.svg", "t.tsv", "x.xml"}) {
    ASSERT_TRUE(exitedWith(
        runShell(dir.path(), asNobody("ln -s " + dir.file("secret") + " shared/" + name)).status,
        0));
  }
  ASSERT_TRUE(exitedWith(
      runShell(dir.path(), asNobody("ln -s " + dir.file("made.svg") + " shared/d.svg")).status, 0));
  fs::create_symlink(dir.file("made.tsv"), dir.file("own-dangling.tsv"));
  fs::create_symlink(dir.file("mine.svg"), dir.file("shared/mine.svg"));
  dir.write("mine.svg", "old\n");
  const struct {
    std::string arguments;
    int code;
    std::string words;
  } cases[] = {
      {"--subsector --map shared/m.svg", 13, "a symbolic link of another user"},
      {"--subsector --record shared/t.tsv", 13, "a symbolic link of another user"},
      {"--subsector --metadata shared/x.xml", 13, "a symbolic link of another user"},
      {"--subsector --map shared/d.svg", 13, "a symbolic link of another user"},
      {"--subsector --record own-dangling.tsv", 2, "never made through it"},
      {"--subsector --map shared/mine.svg", 0, ""},
  };
  for (const auto& c : cases) {
    const LineModeResult run = runShell(dir.path(), kBinary + " " + c.arguments + " > /dev/null");
    EXPECT_TRUE(exitedWith(run.status, c.code))
        << c.arguments << ": " << describeStatus(run.status);
    EXPECT_NE(run.standardError.find(c.words), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(dir.read("secret"), "root's own\n");
  EXPECT_FALSE(dir.exists("made.svg"));
  EXPECT_FALSE(dir.exists("made.tsv"));
  EXPECT_TRUE(dir.read("mine.svg").starts_with("<?xml")) << "an own link is followed";
}

// Where no new file can be made beside the map, the run stops in words and
// the old map stays whole; checked as an ordinary user, as root may write
// anything.
TEST(BatchFiles, NoMapIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  WorkDir dir;
  fs::create_directory(dir.file("maps"));
  dir.write("maps/old.svg", "the old map\n");
  chown(dir.file("maps/old.svg").c_str(), 65534, 65534);
  chmod(dir.file("maps").c_str(), 0755);
  chmod(dir.path().c_str(), 0755);
  const LineModeResult run =
      runShell(dir.path(), asNobody(kBinary + " --sector --map maps/old.svg > /dev/null"));
  EXPECT_TRUE(exitedWith(run.status, 13)) << describeStatus(run.status);
  EXPECT_NE(run.standardError.find("cannot create the map 'maps/old.svg'"), std::string::npos)
      << run.standardError;
  EXPECT_NE(run.standardError.find("no new file can be made beside it"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(dir.read("maps/old.svg"), "the old map\n");
  EXPECT_EQ(folderNames(dir.file("maps")), std::vector<std::string>{"old.svg"});
  // A name too long for the usual new file beside it still makes its map.
  const std::string longName(250, 'm');
  const LineModeResult longRun =
      runShell(dir.path(), kBinary + " --subsector --map " + longName + " > /dev/null");
  EXPECT_TRUE(exitedWith(longRun.status, 0)) << longRun.standardError;
  EXPECT_TRUE(dir.read(longName).starts_with("<?xml"));
}

// A new map appears only by the final rename: no empty placeholder while the
// batch runs, and a run that fails removes only its own new file, not a map
// that another run put at the path meanwhile.
TEST(BatchFiles, ARunRemovesOnlyWhatItMade) {
  WorkDir dir;
  // The batch blocks on a pipe that is not read; the test looks once it
  // waits in write.
  const LineModeResult run =
      runShell(dir.path(), "mkfifo out; " + kBinary +
                               " --sector --density 100 --format json --map m.svg > out & pid=$!\n"
                               "exec 3< out\n"
                               "until [ \"$(cut -d ' ' -f 1 /proc/$pid/syscall)\" = " +
                               std::to_string(SYS_write) +
                               " ]; do sleep 0.01; done\n"
                               "if [ -e m.svg ]; then echo placeholder; fi\n"
                               "echo another > m.svg\n"
                               "exec 3<&-; wait $pid; echo status $?\n");
  EXPECT_EQ(run.standardOutput, "status 141\n") << run.standardError;  // ended as SIGPIPE does
  EXPECT_EQ(dir.read("m.svg"), "another\n");
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"m.svg", "out"}));
}

// A batch with standard output closed stops with the run-time error, and a
// table made by a run that fails before its first row is removed again.
TEST(BatchFiles, NothingGoesNowhereAndNoEmptyTableStays) {
  WorkDir dir;
  const LineModeResult closed = runShell(dir.path(), kBinary + " --worlds 3 --record t.tsv >&-");
  EXPECT_TRUE(exitedWith(closed.status, 9)) << describeStatus(closed.status);
  EXPECT_NE(closed.standardError.find("Runtime error 009 at 0502:"), std::string::npos);
  EXPECT_NE(closed.standardError.find("cannot write the worlds (standard output)"),
            std::string::npos)
      << closed.standardError;
  const LineModeResult noMap =
      runShell(dir.path(), kBinary + " --sector --record t.tsv --map missing/m.svg");
  EXPECT_TRUE(exitedWith(noMap.status, 2)) << describeStatus(noMap.status);
  EXPECT_TRUE(folderNames(dir.path()).empty());
  // A table that was there before stays, empty or not.
  dir.write("t.tsv", "");
  (void)runShell(dir.path(), kBinary + " --sector --record t.tsv --map missing/m.svg");
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"t.tsv"});
}

// A table saved with a byte-order mark (by a spreadsheet) is read as without
// one, and its rows follow it; one that holds only the mark gets the header
// after it.
TEST(BatchFiles, ATableWithAByteOrderMarkIsAppendedTo) {
  const std::string mark = "\xEF\xBB\xBF";
  WorkDir dir;
  ASSERT_TRUE(exitedWith(runShell(dir.path(), kBinary + " --worlds 2 --record t.tsv").status, 0));
  const std::string rows = dir.read("t.tsv");
  for (const std::string& before : {mark + rows, mark}) {
    dir.write("t.tsv", before);
    const LineModeResult run = runShell(dir.path(), kBinary + " --worlds 3 --record t.tsv");
    ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
    const std::string after = dir.read("t.tsv");
    EXPECT_TRUE(after.starts_with(before == mark ? mark + std::string(kHeader) : before)) << after;
    EXPECT_EQ(linesOf(after).size(), before == mark ? 4u : 6u) << after;
    for (const std::string& line : linesOf(after)) EXPECT_EQ(fieldCount(line), 10) << line;
  }
}

// A table that cannot be opened for appending is told in the system's words;
// checked as an ordinary user, as root may write anything.
TEST(BatchFiles, ATableThatCannotBeOpenedSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  WorkDir dir;
  ASSERT_TRUE(exitedWith(runShell(dir.path(), kBinary + " --worlds 2 --record t.tsv").status, 0));
  chmod(dir.file("t.tsv").c_str(), 0644);
  const std::string before = dir.read("t.tsv");
  const LineModeResult run =
      runShell(dir.path(), asNobody(kBinary + " --worlds 1 --record t.tsv > /dev/null"));
  EXPECT_TRUE(exitedWith(run.status, 13)) << describeStatus(run.status);
  EXPECT_NE(run.standardError.find("cannot open the world table 't.tsv' in " + dir.path() +
                                   ": Permission denied\n"),
            std::string::npos)
      << run.standardError;
  EXPECT_EQ(dir.read("t.tsv"), before);
}

// A table that another program holds locked is waited for, said once on
// standard error; SIGTERM still ends the wait at once.
TEST(BatchFiles, ALockOfAnotherProgramIsWaitedForAndSaid) {
  WorkDir dir;
  ASSERT_TRUE(exitedWith(runShell(dir.path(), kBinary + " --worlds 1 --record t.tsv").status, 0));
  // The holder keeps the lock until the program has said it waits (a minute
  // at most), then lets it go.
  const std::string holder =
      "flock t.tsv sh -c 'touch held; i=0; until [ -s err.txt ] || [ $i -ge 1200 ]; do "
      "sleep 0.05; i=$((i+1)); done' & until [ -e held ]; do sleep 0.05; done\n";
  const LineModeResult waited =
      runShell(dir.path(), holder + kBinary +
                               " --worlds 3 --record t.tsv > /dev/null 2> err.txt\n"
                               "echo status $?; wait\n");
  EXPECT_EQ(waited.standardOutput, "status 0\n") << waited.standardError;
  EXPECT_EQ(dir.read("err.txt"),
            "corvander: waiting for another program's lock on the world table 't.tsv'\n");
  EXPECT_EQ(linesOf(dir.read("t.tsv")).size(), 5u);

  std::remove(dir.file("held").c_str());
  std::remove(dir.file("err.txt").c_str());
  const std::string before = dir.read("t.tsv");
  const LineModeResult ended =
      runShell(dir.path(),
               "flock t.tsv sh -c 'touch held; i=0; until [ -e done ] || [ $i -ge 1200 ]; do "
               "sleep 0.05; i=$((i+1)); done' & until [ -e held ]; do sleep 0.05; done\n" +
                   kBinary +
                   " --worlds 3 --record t.tsv > /dev/null 2> err.txt & pid=$!\n"
                   "i=0; until [ -s err.txt ] || [ $i -ge 1200 ]; do sleep 0.05; "
                   "i=$((i+1)); done\n"
                   "kill -TERM $pid; wait $pid; echo status $?; touch done; wait\n");
  EXPECT_EQ(ended.standardOutput, "status 143\n") << ended.standardError;
  EXPECT_EQ(dir.read("t.tsv"), before);
}

// A table of another layout is not appended to: the older one of this
// program, with other codes, or a file that is no table of worlds.
TEST(BatchFiles, ATableOfAnotherLayoutIsNotAppendedTo) {
  const struct {
    std::string content;
    std::string words;
  } cases[] = {
      {"Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\tNature\tSeed\n0101\tA\tA000000-0\tM\t\t\t000\t"
       "Standard\t1\n",
       "t.tsv:1:1: a table of the older layout"},
      {"my notes\n",
       "t.tsv:1:1: not a table of worlds (expected its first line to name the columns Hex, Name"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    dir.write("t.tsv", c.content);
    const LineModeResult run = runShell(dir.path(), kBinary + " --worlds 2 --record t.tsv");
    EXPECT_TRUE(exitedWith(run.status, 201)) << describeStatus(run.status);
    EXPECT_TRUE(run.standardError.starts_with("corvander: " + c.words)) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(dir.read("t.tsv"), c.content);
  }
}

}  // namespace
}  // namespace e2e
