// The command line, end to end: --help and --version print and end at once,
// any other argument is refused, and none of them touches the terminal or a
// file. The program runs with a pseudo-terminal as its controlling terminal
// and standard input, so that a program that went on to start would show it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

// The exit status these tests expect whenever an argument or a value is refused; the usage text
// must mention the same number, which the topic list of the help test checks.
constexpr int kRefusedStatus = 200;
// Begins with a space because it is appended straight after the option's name. The upper bound is
// 2^64 - 1, so 18446744073709551616, one more, is the smallest number refused as too large.
const std::string kSeedChoices = " (a number from 0 to 18446744073709551615, digits only)";
// Expected when the arguments were good but the text could not be delivered, so that a script can
// tell a failed write from a refusal.
constexpr int kWriteNotCompletedStatus = 101;
// The whole of standard output for --version, line feed included. Tests compare it for equality,
// so an extra line or a missing line feed fails them.
const std::string kVersionLine = std::string("corvander ") + CORVANDER_VERSION + "\n";

// What one run left behind. modesKept starts as false, so an Outcome returned early because the
// set-up failed does not pass expectNoSideEffects either.
struct Outcome {
  int status = -1;  // wait status
  std::string standardOutput;
  std::string standardError;
  std::string terminalBytes;  // what reached the pseudo-terminal
  bool modesKept = false;     // the terminal's modes are as before
  bool timedOut = false;
};

// Runs the program in workDir with the arguments after argv[0]. Standard
// output and error go to pipes, or standard output to standardOutputPath.
Outcome runProgram(const std::string& workDir, const std::vector<std::string>& arguments,
                   const char* standardOutputPath = nullptr) {
  Outcome outcome;
  int master = -1;
  int slave = -1;
  // A fixed 25 by 80 terminal, so that the size does not depend on where the tests are run.
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int out[2];
  int err[2];
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "openpty or pipe: " << std::strerror(errno);
    return outcome;
  }
  // openpty has no close-on-exec flag, unlike pipe2, so it is set here. The program then inherits
  // just the copies made by dup2. A stray copy of a descriptor would let it hold its own
  // terminal's master.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  termios modesBefore{};
  // Taken before the fork, so that nothing the program does can be part of the reference that
  // modesAfter is compared with.
  tcgetattr(slave, &modesBefore);

  // Everything the child needs is made before fork.
  std::vector<std::string> argumentTexts{"corvander"};
  // Copied because execve wants pointers to writable characters. An empty argument stays an
  // argument of its own, which the case with "" relies on.
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argumentPointers;
  argumentPointers.reserve(argumentTexts.size() + 1);
  // The pointers lead into the strings of argumentTexts, so that vector must not grow or change
  // from here to execve; short strings keep their characters inside the object and would move with
  // it.
  for (std::string& text : argumentTexts) argumentPointers.push_back(text.data());
  argumentPointers.push_back(nullptr);
  // One fixed TERM comes first and the inherited one is dropped below, so the program sees a
  // single value whatever terminal the tests were started from.
  std::vector<std::string> environmentTexts{"TERM=xterm-256color"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The equals sign is part of the test, so a variable such as TERMINFO is still passed on.
    if (!std::string_view(*entry).starts_with("TERM=")) environmentTexts.emplace_back(*entry);
  }
  std::vector<char*> environmentPointers;
  environmentPointers.reserve(environmentTexts.size() + 1);
  for (std::string& text : environmentTexts) environmentPointers.push_back(text.data());
  environmentPointers.push_back(nullptr);

  // Between fork and execve the child sticks to plain system calls and leaves with _exit, which
  // neither flushes stdio buffers copied from the test process nor runs its exit handlers.
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return outcome;
  }
  if (child == 0) {
    // Must come before TIOCSCTTY: only the leader of a session that has no controlling terminal
    // can take one. Without this step the child would keep the terminal the tests were started
    // from.
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0 || chdir(workDir.c_str()) != 0) _exit(123);
    // Opened after chdir, so a relative path would be looked up in workDir. With a path given, the
    // program never holds the pipe for standard output, and the parent reads its end as soon as
    // execve closes the child's copies.
    const int output =
        standardOutputPath != nullptr ? open(standardOutputPath, O_WRONLY | O_CLOEXEC) : out[1];
    // The descriptors made by dup2 do not carry close-on-exec, so 0, 1 and 2 survive execve while
    // the originals close. Statuses 123, 124 and 127 tell which step of the set-up failed, since
    // none of them is a status these tests expect.
    if (output < 0 || dup2(slave, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(err[1], STDERR_FILENO) < 0) {
      _exit(124);
    }
    // An ignored signal stays ignored across execve, so the default is restored in case the test
    // process was started with SIGPIPE ignored.
    signal(SIGPIPE, SIG_DFL);
    execve(CORVANDER_BINARY, argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
  // The parent must give up its copies of the child's ends. While it held one, the pipe or the
  // terminal would never report its end and the loop below would run into the deadline.
  close(slave);
  close(out[1]);
  close(err[1]);

  // Until both pipes and the terminal have closed, which they do when the
  // program ends; one that waits for input instead runs into the deadline.
  int watchedFds[3] = {out[0], err[0], master};
  std::string* sinks[3] = {&outcome.standardOutput, &outcome.standardError, &outcome.terminalBytes};
  // One deadline for the whole run, not for each read, so a program that keeps writing is stopped
  // as well.
  const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
  while (watchedFds[0] >= 0 || watchedFds[1] >= 0 || watchedFds[2] >= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timedOut = true;
      // The kill makes sure that waitpid below returns; status then tells of SIGKILL, and timedOut
      // tells that it was the test that sent it.
      kill(child, SIGKILL);
      break;
    }
    pollfd watched[3];
    // poll passes over negative descriptors, so streams that have ended keep their place and the
    // index still matches sinks. revents starts at 0, so after an interrupted poll nothing is
    // taken for readable.
    for (int i = 0; i < 3; ++i) watched[i] = {watchedFds[i], POLLIN, 0};
    // Waits 100 ms at most, so the deadline is looked at again even while the program is silent.
    if (poll(watched, 3, 100) < 0 && errno != EINTR) break;
    for (int i = 0; i < 3; ++i) {
      // Any event leads to a read, not POLLIN alone: a closed pipe may report just POLLHUP, and
      // the read is what finds its end.
      if (watchedFds[i] < 0 || watched[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(watchedFds[i], buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // The terminal's last byte is read before its EIO.
        if (i != 2) close(watchedFds[i]);
        // Marks the stream as finished. The master is marked but stays open, because the
        // terminal's modes are still to be read from it after the program has ended.
        watchedFds[i] = -1;
      }
    }
  }
  // Closes the pipes still open when the loop was left early; after a normal end both are already
  // -1.
  for (const int fd : {watchedFds[0], watchedFds[1]}) {
    if (fd >= 0) close(fd);
  }
  // Collects the child, so that no zombie is left, and stores the raw wait status that exitedWith
  // and describeStatus take.
  waitpid(child, &outcome.status, 0);
  termios modesAfter{};
  // Asked of the master, since the parent's slave is closed by now. The local, input and output
  // flags are compared, which is where raw mode and switched-off echo would show.
  outcome.modesKept =
      tcgetattr(master, &modesAfter) == 0 && modesAfter.c_lflag == modesBefore.c_lflag &&
      modesAfter.c_iflag == modesBefore.c_iflag && modesAfter.c_oflag == modesBefore.c_oflag;
  close(master);
  return outcome;
}

// Quotes keep empty arguments and spaces visible in messages: {"--seed", "-1"} becomes " '--seed'
// '-1'", with a leading space.
std::string describeArguments(const std::vector<std::string>& arguments) {
  std::ostringstream text;
  for (const std::string& argument : arguments) text << " '" << argument << "'";
  return text.str();
}

// Hidden files are listed too, while . and .. are not. The order is unspecified, so a caller that
// compares names has to sort them first.
std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The program ended on its own without a trace outside its output.
void expectNoSideEffects(const Outcome& outcome, const WorkDir& dir, const std::string& what) {
  // These are EXPECT checks, so one run reports all its traces together. The tests send nothing to
  // the terminal, so bytes read there cannot be an echo of input. The folder has to be empty,
  // which is why callers put no configuration in it.
  EXPECT_FALSE(outcome.timedOut) << what << ": the program went on to run";
  EXPECT_EQ(outcome.terminalBytes, "") << what << ": the terminal was written to";
  EXPECT_TRUE(outcome.modesKept) << what << ": the terminal's modes changed";
  EXPECT_TRUE(folderEntries(dir.path()).empty()) << what << ": a file was created";
}

TEST(CommandLine, HelpDescribesTheProgramWithoutConfiguration) {
  WorkDir dir;  // no corvande.dat
  const Outcome outcome = runProgram(dir.path(), {"--help"});
  EXPECT_TRUE(exitedWith(outcome.status, 0)) << describeStatus(outcome.status);
  EXPECT_EQ(outcome.standardError, "");
  expectNoSideEffects(outcome, dir, "--help");

  // The topics below are looked for as substrings, so wording and order may change freely as long
  // as the options, file names and statuses stay mentioned.
  const std::string& usage = outcome.standardOutput;
  EXPECT_TRUE(usage.starts_with("Usage: corvander [OPTION]...\n")) << usage;
  EXPECT_TRUE(usage.ends_with("\n")) << usage;
  for (const char* topic : {"--help",
                            "--version",
                            "--seed=N",
                            "--record=FILE",
                            "--worlds=N",
                            "--subsector",
                            "--sector",
                            "--density=D",
                            "--nature=NATURE",
                            "--starport=PORT",
                            "--format=FORMAT",
                            "--map=FILE",
                            "corvander --seed 1234",
                            "corvander --record campaign.tsv",
                            "corvande.dat",
                            "never creates",
                            "standard output",
                            "standard input is not a terminal",
                            "standard error",
                            "\"Runtime error NNN at UUUU:LLLL.\"",
                            "exit status NNN",
                            "200"}) {
    EXPECT_NE(usage.find(topic), std::string::npos) << "the usage tells of " << topic << ":\n"
                                                    << usage;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    // 79 rather than 80 keeps the last column free, where some terminals would wrap. The size is
    // counted in bytes, without the line feed that getline removes.
    EXPECT_LE(line.size(), 79u) << "fits an 80-column terminal: " << line;
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  WorkDir dir;
  const Outcome outcome = runProgram(dir.path(), {"--version"});
  EXPECT_TRUE(exitedWith(outcome.status, 0)) << describeStatus(outcome.status);
  EXPECT_EQ(outcome.standardOutput, kVersionLine);
  EXPECT_EQ(outcome.standardError, "");
  expectNoSideEffects(outcome, dir, "--version");
}

TEST(CommandLine, ShortFlagsActAsLongOnesAndTheFirstOfTwoDecides) {
  WorkDir dir;
  // Run first because its output is the expected text of the cases below. They check that it is
  // the same text; what it says is checked by the test of --help.
  const Outcome help = runProgram(dir.path(), {"--help"});
  struct Case {
    std::vector<std::string> arguments;
    std::string standardOutput;
  };
  const Case cases[] = {
      {{"--version", "--help"}, kVersionLine},
      {{"--help", "--version"}, help.standardOutput},
      {{"-h"}, help.standardOutput},
      {{"-V"}, kVersionLine},
      {{"-V", "--help"}, kVersionLine},
      {{"-h", "-V"}, help.standardOutput},
      // As getopt_long reads them: short flags together, unique abbreviations,
      // and -- ending the options.
      {{"-hV"}, help.standardOutput},
      {{"-Vh"}, kVersionLine},
      {{"--vers"}, kVersionLine},
      {{"--he"}, help.standardOutput},
      {{"--version", "--"}, kVersionLine},
      {{"--seed", "12", "--record=t.tsv", "-V"}, kVersionLine},
  };
  // The folder is shared by the cases and must be empty after each run. So the case with
  // --record=t.tsv and -V also shows that a recording named beside a version request is not
  // created.
  for (const Case& c : cases) {
    const std::string what = describeArguments(c.arguments);
    const Outcome outcome = runProgram(dir.path(), c.arguments);
    EXPECT_TRUE(exitedWith(outcome.status, 0)) << what << ": " << describeStatus(outcome.status);
    EXPECT_EQ(outcome.standardOutput, c.standardOutput) << what;
    EXPECT_EQ(outcome.standardError, "") << what;
    expectNoSideEffects(outcome, dir, what);
  }
}

TEST(CommandLine, RefusedArgumentsAndValuesAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    // Holds just the part that differs between cases; the test adds the prefix, the hint and the
    // line feed.
    std::string message;  // after "corvander: ", before "; see 'corvander --help'"
  };
  // Takes the argument as it is shown, not as it was passed: for a line feed between a and b the
  // case gives a, the four characters \x0A, and b.
  const auto unknown = [](const std::string& shown) { return "unknown argument '" + shown + "'"; };
  // The subsector cases follow from the grid: 8 columns by 10 rows each, so A is 0101 to 0810 and
  // P, the last of sixteen, 2531 to 3240. With p, 3240 is inside and 0101 is the hex named; the
  // letter is shown as a capital. For --se, two options fit, so the ambiguity is reported and its
  // oversized number is not.
  const Case cases[] = {
      {{"x"}, unknown("x")},
      {{"-"}, unknown("-")},
      {{"--", "--help"}, unknown("--help")},
      {{""}, unknown("")},
      {{"-v"}, unknown("-v")},
      {{"-H"}, unknown("-H")},
      {{"-hx"}, unknown("-hx")},
      // A close known option is named; a value for one that takes none is told.
      {{"--HELP"}, unknown("--HELP") + " (did you mean '--help'?)"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--version=x"}, "option '--version' takes no value"},
      {{"--vers=x"}, "option '--version' takes no value"},
      {{"--versions"}, unknown("--versions") + " (did you mean '--version'?)"},
      {{"--seeds", "5"}, unknown("--seeds") + " (did you mean '--seed'?)"},
      {{"--fromat=json"}, unknown("--fromat=json") + " (did you mean '--format'?)"},
      {{"--xyz"}, unknown("--xyz")},
      {{"help"}, unknown("help")},
      {{"corvande.dat"}, unknown("corvande.dat")},
      // A refused argument is never passed over for a good one beside it.
      {{"--help", "x"}, unknown("x")},
      {{"x", "--version"}, unknown("x")},
      {{"--version", "--", "y"}, unknown("y")},
      // Bytes that would break the line or reach the terminal raw are escaped.
      {{"a\nb"}, unknown("a\\x0Ab")},
      {{"\x1b[2J"}, unknown("\\x1B[2J")},
      {{"caf\xc3\xa9"}, unknown("caf\\xC3\\xA9")},
      // Values: digits only for a seed, from 0 to the largest 64-bit number;
      // a refusal says what would be right.
      {{"--seed="}, "invalid value '' for --seed" + kSeedChoices},
      {{"--seed", "-1"}, "invalid value '-1' for --seed" + kSeedChoices},
      {{"--seed=+1"}, "invalid value '+1' for --seed" + kSeedChoices},
      {{"-s", "0x10"}, "invalid value '0x10' for --seed" + kSeedChoices},
      {{"--seed= 1"}, "invalid value ' 1' for --seed" + kSeedChoices},
      {{"--seed=1 "}, "invalid value '1 ' for --seed" + kSeedChoices},
      {{"-s1.5"}, "invalid value '1.5' for --seed" + kSeedChoices},
      {{"--seed=18446744073709551616"},
       "invalid value '18446744073709551616' for --seed" + kSeedChoices},
      {{"--sector", "--density", "7/6"},
       "invalid value '7/6' for --density (rift, sparse, standard, dense, or a whole percentage "
       "from 0 to 100)"},
      {{"--worlds", "0"}, "invalid value '0' for --worlds (a number from 1 to 1000000000)"},
      {{"--worlds", "2", "--format", "xml"},
       "invalid value 'xml' for --format (text, tab, json, column or report)"},
      {{"--worlds", "2", "--nature", "0"},
       "invalid value '0' for --nature (backwater, standard, mature, cluster, or 1 to 4)"},
      {{"--worlds", "2", "--nature", "5"},
       "invalid value '5' for --nature (backwater, standard, mature, cluster, or 1 to 4)"},
      {{"--worlds", "2", "--starport", "F"},
       "invalid value 'F' for --starport (A, B, C, D, E, X, or roll)"},
      {{"--subsector", "Q"}, "invalid value 'Q' for --subsector (a letter from A to P)"},
      {{"--subsector=AB"}, "invalid value 'AB' for --subsector (a letter from A to P)"},
      {{"--sector", "--map", "x.txt"},
       "invalid value 'x.txt' for --map (a file name ending in .svg, .pdf, .png or .html)"},
      // A value that is itself an option: the value was left out.
      {{"--sector", "--map", "--format", "json"},
       "option '--map' needs a value, not the option '--format'"},
      {{"--record", "-h"}, "option '--record' needs a value, not the option '-h'"},
      {{"--se=99999999999999999999999"},
       "ambiguous option '--se=99999999999999999999999' (--seed, --sector)"},
      {{"--seed"}, "option '--seed' needs a value"},
      {{"-s"}, "option '-s' needs a value"},
      {{"--record="}, "invalid value '' for --record (a file name)"},
      {{"--record"}, "option '--record' needs a value"},
      // An option given twice, but for --reroll, whose hexes add up.
      {{"--version", "--version"}, "option '--version' is given twice (once at most)"},
      {{"-hh"}, "option '--help' is given twice (once at most)"},
      {{"-s", "1", "--seed=2"}, "option '--seed' is given twice (once at most)"},
      {{"--sector", "--map", "a.svg", "--map", "b.svg"},
       "option '--map' is given twice (once at most)"},
      {{"--subsector", "A", "--subsector=B"}, "option '--subsector' is given twice (once at most)"},
      {{"--from", "s.tsv", "--reroll", "0101", "--reroll", "0201", "--from", "t.tsv"},
       "option '--from' is given twice (once at most)"},
      // A path that names a folder is no file's.
      {{"--sector", "--metadata", "x.xml/"}, "invalid value 'x.xml/' for --metadata (a file name)"},
      {{"--record", "t.tsv/"}, "invalid value 't.tsv/' for --record (a file name)"},
      {{"--sector", "--map", "m.svg/"},
       "invalid value 'm.svg/' for --map (a file name ending in .svg, .pdf, .png or .html)"},
      {{"--from", "sub/.."},
       "invalid value 'sub/..' for --from (a file name, or - for standard "
       "input)"},
      // A hex to reroll outside the subsector.
      {{"--from", "s.tsv", "--subsector", "--reroll", "0101,2532"},
       "--reroll hex 2532 is outside subsector A (hexes 0101 to 0810)"},
      {{"--from", "s.tsv", "--subsector", "p", "--reroll", "3240", "--reroll", "0101"},
       "--reroll hex 0101 is outside subsector P (hexes 2531 to 3240)"},
      // The first refusal decides, and nothing runs after it.
      {{"--seed=7", "--worlds", "x", "--help"},
       "invalid value 'x' for --worlds (a number from 1 to 1000000000)"},
  };
  WorkDir dir;
  for (const Case& c : cases) {
    const std::string what = describeArguments(c.arguments);
    const Outcome outcome = runProgram(dir.path(), c.arguments);
    // A refusal counts even beside --help or --version: the status is the refused one and standard
    // output stays empty, so a pipe never receives half an answer.
    EXPECT_TRUE(exitedWith(outcome.status, kRefusedStatus))
        << what << ": " << describeStatus(outcome.status);
    EXPECT_EQ(outcome.standardOutput, "") << what;
    // The whole of standard error is compared, so a second complaint after the first, or a raw
    // control byte from the argument, would fail the case.
    EXPECT_EQ(outcome.standardError, "corvander: " + c.message + "; see 'corvander --help'\n")
        << what;
    expectNoSideEffects(outcome, dir, what);
  }
}

TEST(CommandLine, UnwritableStandardOutputIsAWriteNotCompleted) {
  WorkDir dir;
  for (const char* flag : {"--help", "--version"}) {
    // Opening /dev/full succeeds, but writes to it fail with ENOSPC. Text as short as the version
    // line may sit in a buffer until it is flushed, so the program has to notice a failed flush,
    // not just a failed print.
    const Outcome outcome = runProgram(dir.path(), {flag}, "/dev/full");
    EXPECT_TRUE(exitedWith(outcome.status, kWriteNotCompletedStatus))
        << flag << ": " << describeStatus(outcome.status);
    // strerror supplies the system's own wording, so the test does not depend on how the C library
    // phrases a full device.
    EXPECT_EQ(outcome.standardError, std::string("corvander: cannot write to standard output: ") +
                                         std::strerror(ENOSPC) + "\n")
        << flag;
    expectNoSideEffects(outcome, dir, flag);
  }
}

}  // namespace
}  // namespace e2e
