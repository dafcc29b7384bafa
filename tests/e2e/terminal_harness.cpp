/*
 * Runs a program on a pseudo-terminal and replays its output into a libvterm screen model that
 * tests can query. The TerminalSession constructor forks the child, and from then on pump() is
 * what moves bytes from the master side into the model; the wait functions call it in a loop and
 * test their condition between reads. With underShell a small job-control process sits in between
 * and talks to the session over two pipes, so exited_, status_ and shellSawStop_ are then filled
 * from its reports instead of from waitpid. The line mode functions at the end use pipes instead
 * of a terminal and return the collected output once the child has ended.
 */
#include "e2e/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The kinds of ShellReport. Each gives the report's value another meaning: the program's pid, the
// signal that stopped it, or its raw wait status.
constexpr int kShellStarted = 1;
constexpr int kShellStopped = 2;
constexpr int kShellEnded = 3;

// Sent through the pipe as raw bytes, which works because both ends are forks of one process. It
// is far smaller than PIPE_BUF, so a write is atomic and the reader gets a whole report or none.
struct ShellReport {
  int kind;
  int value;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The environment of the child: ours, with the terminal's type fixed, the
// locale where one is given, and no size hints that could override the
// terminal's own.
struct ChildEnvironment {
  // The pointers lead into the strings of entries, so entries must not change once they are taken,
  // and a copy of the struct would still point into the original.
  std::vector<std::string> entries;
  std::vector<char*> pointers;

  explicit ChildEnvironment(const char* terminalType, const std::string& locale = {}) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      // These are dropped even when no TERM is added below, so a null terminalType leaves the
      // child with no TERM at all.
      if (text.starts_with("TERM=") || text.starts_with("LINES=") || text.starts_with("COLUMNS="))
        continue;
      // Without a given locale the inherited LC_ALL stays; with one it must go, or the child would
      // get two entries of the same name.
      if (!locale.empty() && text.starts_with("LC_ALL=")) continue;
      entries.emplace_back(text);
    }
    if (terminalType != nullptr) entries.push_back(std::string("TERM=") + terminalType);
    if (!locale.empty()) entries.push_back("LC_ALL=" + locale);
    // Taken after the last push_back: growing the vector moves the strings, and short ones hold
    // their text inside the object itself.
    for (std::string& entry : entries) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
  }
};

// The command line of the child, made before fork: the path run and its
// words, the first of them its name.
struct ChildCommand {
  // As in ChildEnvironment, the pointers lead into words, which must stay unchanged until exec.
  std::string path;
  std::vector<std::string> words;
  std::vector<char*> pointers;

  ChildCommand(std::string commandPath, std::vector<std::string> commandWords)
      : path(std::move(commandPath)), words(std::move(commandWords)) {
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
};

// The program and its arguments, started by the wrapper's command if any.
ChildCommand programCommand(const std::vector<std::string>& wrapper,
                            const std::vector<std::string>& arguments) {
  // With the wrapper {"/usr/bin/env", "A=1"} and the argument "x", the words are /usr/bin/env,
  // A=1, the binary's path and x, and the path run is /usr/bin/env. With no wrapper the binary is
  // run under the name corvander. execve does not search PATH, so a wrapper's first word must be a
  // usable path.
  std::vector<std::string> words = wrapper;
  words.emplace_back(wrapper.empty() ? "corvander" : CORVANDER_BINARY);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return ChildCommand(wrapper.empty() ? CORVANDER_BINARY : wrapper.front(), std::move(words));
}

// Only async-signal-safe calls from here on: this runs between fork and exec.
[[noreturn]] void execProgram(char* const* environment, const ChildCommand& command,
                              const std::vector<int>& ignoredSignals,
                              const std::vector<int>& blockedSignals = {}) {
  // Ignored signals and the signal mask survive exec, so both are set explicitly here rather than
  // left to what the test process or runShell had. SIGTTOU matters most, since runShell ignores it
  // before it forks.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : {SIGPIPE, SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signalNumber, &action, nullptr);
  }
  // Comes after the defaults, so a signal in both lists ends up ignored.
  action.sa_handler = SIG_IGN;
  for (const int signalNumber : ignoredSignals) sigaction(signalNumber, &action, nullptr);
  // Starts empty and then takes in blockedSignals; setting it as the whole mask also unblocks
  // whatever was inherited as blocked.
  sigset_t none;
  sigemptyset(&none);
  for (const int signalNumber : blockedSignals) sigaddset(&none, signalNumber);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(command.path.c_str(), command.pointers.data(), environment);
  // _exit and not exit: the forked copy must not run the test process's exit handlers or flush its
  // copied stdio buffers.
  _exit(127);
}

// The result of the write is dropped on purpose; the cast with the negation keeps the compiler
// from warning about it.
void writeReport(int fd, int kind, int value) {
  const ShellReport report{kind, value};
  (void)!write(fd, &report, sizeof report);
}

// The session leader of the terminal: starts the program in a process group
// of its own in the foreground, takes the terminal back when it stops, gives
// it back on command, and reports what happens.
[[noreturn]] void runShell(int reports, int commands, char* const* environment,
                           const ChildCommand& command, const std::vector<int>& ignoredSignals,
                           const std::vector<int>& blockedSignals) {
  // While the program holds the foreground, this process is in a background group, and tcsetpgrp
  // from there raises SIGTTOU, which would stop it at the moment it takes the terminal back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, nullptr);
  const pid_t program = fork();
  if (program < 0) _exit(126);
  if (program == 0) {
    // Both sides of the fork set the group and the foreground, so neither depends on which runs
    // first. The child must do it before execProgram, which puts SIGTTOU back to its default.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    close(reports);
    close(commands);
    execProgram(environment, command, ignoredSignals, blockedSignals);
  }
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  writeReport(reports, kShellStarted, program);
  for (;;) {
    int status = 0;
    // WUNTRACED makes waitpid return for a stop as well as for the end; without it a suspended
    // program would go unnoticed.
    if (waitpid(program, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      _exit(125);
    }
    if (WIFSTOPPED(status)) {
      // The terminal is taken back before the report goes out, so a test that has seen the stop
      // also finds the shell's group in the foreground.
      tcsetpgrp(STDIN_FILENO, getpgrp());
      writeReport(reports, kShellStopped, WSTOPSIG(status));
      char resume = 0;
      // Waits here until resumeProgram sends its byte; the value of the byte is not looked at.
      if (read(commands, &resume, 1) != 1) _exit(0);
      // The foreground comes first, then SIGCONT: a program continued in the background could be
      // stopped again by its first terminal read or mode change. The negative pid reaches its
      // whole process group.
      tcsetpgrp(STDIN_FILENO, program);
      kill(-program, SIGCONT);
      continue;
    }
    writeReport(reports, kShellEnded, status);
    _exit(0);
  }
}

// Compares field by field, since a memcmp of whole structs could trip over padding. The line
// discipline, c_line, is not compared.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace

// The low three bits pick the hue from the table and bit 8, brightness, passes through: 12 looks
// up entry 4 and gets the 8 back.
int terminalColour(int consoleColourNumber) {
  return kTerminalColourIndex[consoleColourNumber & 7] | (consoleColourNumber & 8);
}

// Uses the forward mapping as its own inverse, which holds only while kTerminalColourIndex undoes
// itself when applied twice. Indices outside 0 to 15 move out of the console range, so -1 gives 99
// and 16 gives 116, and a failed comparison still shows the index.
int consoleColour(int terminalIndex) {
  if (terminalIndex < 0 || terminalIndex > 15) return 100 + terminalIndex;  // no console colour
  return terminalColour(terminalIndex);
}

std::ostream& operator<<(std::ostream& out, const Position& position) {
  return out << "(column " << position.column << ", row " << position.row << ")";
}

// Takes a raw wait status, not an exit code: on Linux 256 reads as "exited with 1" and 9 as
// "killed by signal 9".
std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// A program killed by a signal matches no code, since WEXITSTATUS means something only after
// WIFEXITED.
bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// ---- WorkDir

std::string WorkDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

// Replaces whatever the file held. A failure is recorded without ending the test, so the caller
// goes on.
void WorkDir::write(std::string_view name, std::string_view content) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file(name);
}

// A missing file reads as empty; use exists() to tell the two apart.
std::string WorkDir::read(std::string_view name) const { return readWholeFile(file(name)); }

bool WorkDir::exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

// ---- TerminalSession

struct VTermHooks {
  // libvterm takes plain C callbacks, so the session arrives through the user pointer given at
  // registration. Returning 1 accepts properties that are not tracked here too.
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  // Answers to the program's queries go back to it, as from a real terminal.
  static void output(const char* bytes, std::size_t length, void* user) {
    // Runs inside vterm_input_write, so within pump(). It is registered before the pty is opened,
    // hence the check of master_.
    auto* session = static_cast<TerminalSession*>(user);
    if (session->master_ >= 0) (void)!::write(session->master_, bytes, length);
  }
};

namespace {
VTermScreenCallbacks screenCallbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = VTermHooks::setTermProp;
  return callbacks;
}
// libvterm keeps the pointer to this table rather than a copy, so the table must outlive every
// session.
const VTermScreenCallbacks kScreenCallbacks = screenCallbacks();
}  // namespace

// Sets up the model, the capture files, the pty and the pipes before the fork, because the child
// may only make async-signal-safe calls afterwards. When a step fails, the failure is recorded and
// the constructor returns early, leaving an object with no running program.
TerminalSession::TerminalSession(const SessionOptions& options)
    : rows_(options.rows), columns_(options.columns) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, VTermHooks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without this libvterm has no second buffer and refuses the switch, so altScreen_ would stay
  // false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  captureDir_ = makeTempFolder("corvander-e2e-out-").string();
  const std::string outPath = captureDir_ + "/stdout";
  const std::string errPath = captureDir_ + "/stderr";
  // -1 leaves standard output on the terminal. O_CLOEXEC affects just this descriptor: the dup2
  // copy made in the child does not inherit the flag and stays open across exec.
  const int outFd = options.captureStdout
                        ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                        : -1;
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

  // Passed to openpty so that the size is right from the program's first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  slaveName_ = ptsname(master_) != nullptr ? ptsname(master_) : "";
  // The baseline for modesNow(), read before the fork, while no program can have changed it. On
  // Linux the master gives access to the slave's modes.
  tcgetattr(master_, &modesBefore_);

  int reportPipe[2] = {-1, -1};
  int commandPipe[2] = {-1, -1};
  if (options.underShell &&
      (pipe2(reportPipe, O_CLOEXEC) != 0 || pipe2(commandPipe, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }

  ChildEnvironment environment(options.terminalTypeUnset ? nullptr : options.terminalType.c_str(),
                               options.locale);
  const ChildCommand command = programCommand(options.wrapper, options.arguments);
  const std::vector<int> ignoredSignals = options.ignoredSignals;
  const std::string workDir = options.workDir;
  child_ = fork();
  if (child_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
  if (child_ == 0) {
    close(master_);
    // login_tty starts a new session, makes the slave its controlling terminal and puts it on
    // descriptors 0, 1 and 2, so the redirections below have to follow it.
    if (login_tty(slave) != 0) _exit(124);
    if (chdir(workDir.c_str()) != 0) _exit(123);
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    if (errFd >= 0 && !options.standardErrorToTerminal) dup2(errFd, STDERR_FILENO);
    if (options.underShell) {
      runShell(reportPipe[1], commandPipe[0], environment.pointers.data(), command, ignoredSignals,
               options.blockedSignals);
    }
    execProgram(environment.pointers.data(), command, ignoredSignals, options.blockedSignals);
  }
  // The test must not hold the slave open: pump() learns that the program is gone from the
  // master's read failing, which happens once no slave descriptor is left.
  close(slave);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  program_ = child_;
  if (options.underShell) {
    close(reportPipe[1]);
    close(commandPipe[0]);
    shellReports_ = reportPipe[0];
    shellCommands_ = commandPipe[1];
    // This first read blocks until the shell has forked, which is why O_NONBLOCK is set only
    // afterwards. If the shell dies before reporting, the read returns 0, because the parent has
    // closed its own copy of the write end.
    ShellReport report{};
    if (read(shellReports_, &report, sizeof report) == sizeof report &&
        report.kind == kShellStarted) {
      // From here program_ is the program and child_ the shell; without a shell both are the same
      // pid.
      program_ = report.value;
    } else {
      ADD_FAILURE() << "the shell did not start the program";
    }
    fcntl(shellReports_, F_SETFL, O_NONBLOCK);
  }
}

TerminalSession::~TerminalSession() {
  // After exited_ the pid may already have been reaped and reused, so nothing is killed then. The
  // program is killed as well as the shell, since it would otherwise outlive its parent.
  if (child_ > 0 && !exited_) {
    if (program_ > 0) kill(program_, SIGKILL);
    kill(child_, SIGKILL);
  }
  if (child_ > 0) {
    int ignored = 0;
    // Returns at once with an error if waitForExit or waitForStop has reaped the child already.
    waitpid(child_, &ignored, 0);
  }
  if (master_ >= 0) close(master_);
  if (shellReports_ >= 0) close(shellReports_);
  if (shellCommands_ >= 0) close(shellCommands_);
  if (vt_ != nullptr) vterm_free(vt_);
  removeTempFolder(captureDir_);
}

void TerminalSession::send(std::string_view bytes) {
  // A write may take just part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    const ssize_t done = ::write(master_, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      ADD_FAILURE() << "cannot send to the terminal: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

// Drains all waiting reports; the descriptor is non-blocking, so the loop ends when the pipe is
// empty. A stop sets shellSawStop_, which stays set until resumeProgram clears it.
void TerminalSession::readShellReports() {
  if (shellReports_ < 0) return;
  ShellReport report{};
  while (read(shellReports_, &report, sizeof report) == sizeof report) {
    if (report.kind == kShellStopped) shellSawStop_ = true;
    if (report.kind == kShellEnded) {
      exited_ = true;
      status_ = report.value;
    }
  }
}

// Waits up to timeoutMs and handles at most one read of terminal output. It returns false once the
// terminal has closed; true also covers a timeout with nothing read.
bool TerminalSession::pump(int timeoutMs) {
  if (terminalClosed_) {
    // The shell's last report can arrive after the terminal has closed, so reports are still
    // collected.
    readShellReports();
    return false;
  }
  pollfd watched[2] = {{master_, POLLIN, 0}, {shellReports_, POLLIN, 0}};
  // Without a shell the second entry is left out of the poll, and its revents stays 0.
  const int ready = poll(watched, shellReports_ >= 0 ? 2 : 1, timeoutMs);
  if (ready <= 0) return true;
  if (watched[1].revents != 0) readShellReports();
  // A hangup can come with output still unread, so the decision is left to read(), which fails
  // only when that output is used up.
  if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char buffer[65536];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {  // every slave side closed: the program and its shell are gone
      terminalClosed_ = true;
      readShellReports();
      return false;
    }
    // The raw bytes are kept beside the model, which holds just the resulting screen.
    received_.append(buffer, static_cast<std::size_t>(got));
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(got));
  }
  return true;
}

testing::AssertionResult TerminalSession::waitUntil(const std::function<bool()>& holds,
                                                    std::string_view what,
                                                    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Everything already sent is read first, so the screen is current.
    while (pump(0) && !terminalClosed_) {
      // pump() returns true even when it read nothing, so this probe is what ends the loop once
      // the terminal has no more to give.
      pollfd probe{master_, POLLIN, 0};
      if (poll(&probe, 1, 0) <= 0) break;
    }
    // Tested before the deadline and before the closed terminal, so a condition met by the
    // program's last output still counts, and a zero timeout still gets one test.
    if (holds()) return testing::AssertionSuccess();
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure() << "timed out waiting for " << what << "\n" << dump();
    }
    if (terminalClosed_) {
      return testing::AssertionFailure() << "the terminal closed while waiting for " << what << "\n"
                                         << dump();
    }
    // Returns early on output and after 20 ms otherwise, so conditions that do not show on the
    // terminal, such as a process state in /proc, are tested again about 50 times a second.
    pump(20);
  }
}

testing::AssertionResult TerminalSession::waitForText(std::string_view text) {
  return waitUntil([&] { return screenContains(text); },
                   "\"" + std::string(text) + "\" on the screen");
}

testing::AssertionResult TerminalSession::waitForTextAt(int column, int row,
                                                        std::string_view text) {
  // The text must be ASCII and fit in the row: text() stops at the right edge, so four characters
  // wanted at column 78 of 80 are compared with three and never match.
  std::ostringstream what;
  what << "\"" << text << "\" at column " << column << " row " << row;
  return waitUntil([&] { return this->text(column, row, static_cast<int>(text.size())) == text; },
                   what.str());
}

testing::AssertionResult TerminalSession::waitForCursor(Position position) {
  std::ostringstream what;
  what << "the cursor at " << position;
  return waitUntil([&] { return cursor() == position; }, what.str());
}

// Columns and rows count from 1 here and from 0 in libvterm. A position off the screen gives a
// default ScreenCell, not a failure.
ScreenCell TerminalSession::cell(int column, int row) const {
  ScreenCell result;
  VTermScreenCell raw{};
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw) == 0) return result;
  // An empty cell holds 0 and reads as a space. Combining characters after the first code point
  // are dropped.
  result.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  if (VTERM_COLOR_IS_INDEXED(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg))
    result.terminalForeground = raw.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&raw.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&raw.bg))
    result.terminalBackground = raw.bg.indexed.idx;
  // A direct RGB colour has no palette index; 1000 lies beyond the 256 indices, so it equals none
  // of them.
  if (VTERM_COLOR_IS_RGB(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg))
    result.terminalForeground = 1000;
  if (VTERM_COLOR_IS_RGB(&raw.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&raw.bg))
    result.terminalBackground = 1000;
  // Reverse video swaps what is seen.
  result.reverse = raw.attrs.reverse != 0;
  // After the swap the two colours are those seen on the screen, while the reverse flag still
  // tells how they came about.
  if (raw.attrs.reverse) std::swap(result.terminalForeground, result.terminalBackground);
  return result;
}

std::string TerminalSession::text(int column, int row, int length) const {
  std::string result;
  // Yields one char per cell, with '?' for anything beyond ASCII, so an offset in the result is
  // also a column offset.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    const char32_t character = cell(c, row).character;
    result.push_back(character < 128 ? static_cast<char>(character) : '?');
  }
  return result;
}

std::string TerminalSession::rowText(int row) const { return text(1, row, columns_); }

bool TerminalSession::screenContains(std::string_view wanted) const {
  // Searches row by row, so text that wraps onto the next row is not found.
  for (int row = 1; row <= rows_; ++row) {
    if (rowText(row).find(wanted) != std::string::npos) return true;
  }
  return false;
}

Position TerminalSession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return Position{position.col + 1, position.row + 1};
}

void TerminalSession::resize(int rows, int columns) {
  // Output already sent was laid out for the old size, so it goes into the model before the model
  // changes.
  while (pump(0) && !terminalClosed_) {
    pollfd probe{master_, POLLIN, 0};
    if (poll(&probe, 1, 0) <= 0) break;
  }
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  setKernelWindowSize(rows, columns);
}

// Changes the kernel's size alone; rows_, columns_ and the model keep theirs, unlike in resize().
// Linux sends SIGWINCH to the foreground group when the size differs from the one before.
void TerminalSession::setKernelWindowSize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0)
    ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
}

void TerminalSession::writeToTerminal(std::string_view bytes) {
  // Writing to the slave makes the bytes appear as output, as if another process had printed them,
  // whereas send() acts as typing. O_NOCTTY keeps the test process from acquiring the terminal.
  const int slave = open(slaveName_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    ADD_FAILURE() << "open " << slaveName_ << ": " << std::strerror(errno);
    return;
  }
  (void)!::write(slave, bytes.data(), bytes.size());
  close(slave);
}

void TerminalSession::signal(int signalNumber) const {
  // Goes to the program alone, not to its process group and not to the shell.
  if (program_ > 0) kill(program_, signalNumber);
}

testing::AssertionResult TerminalSession::waitForStop() {
  // Succeeds when the program ends as well, so a crash does not use up the whole timeout.
  if (shellReports_ >= 0) {
    return waitUntil([&] { return shellSawStop_ || exited_; }, "the program to stop");
  }
  return waitUntil(
      [&] {
        int status = 0;
        const pid_t got = waitpid(child_, &status, WUNTRACED | WNOHANG);
        if (got == child_ && WIFSTOPPED(status)) return true;
        if (got == child_) {
          // This waitpid has reaped the child, so the status must be kept now; waitForExit could
          // not get it again.
          exited_ = true;
          status_ = status;
          return true;
        }
        return false;
      },
      "the program to stop");
}

void TerminalSession::resumeProgram() {
  if (shellCommands_ >= 0) {
    // Cleared so that the next waitForStop waits for a new stop instead of seeing this one.
    shellSawStop_ = false;
    const char command = 'C';
    (void)!::write(shellCommands_, &command, 1);
  } else {
    kill(program_, SIGCONT);
  }
}

testing::AssertionResult TerminalSession::waitForExit(int& status) {
  const auto deadline = Clock::now() + kWaitTimeout;
  // Both are needed: the end alone could leave the last output unread, and a closed terminal alone
  // gives no exit status. On a timeout the caller's status is left as it was.
  while (!(exited_ && terminalClosed_)) {
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure() << "timed out waiting for the program to end\n" << dump();
    }
    pump(20);
    if (!exited_ && shellReports_ < 0) {
      int got = 0;
      if (waitpid(child_, &got, WNOHANG) == child_) {
        exited_ = true;
        status_ = got;
      }
    }
  }
  // The status came by report, so the shell itself still has to be reaped; it exits right after
  // sending that report.
  if (shellReports_ >= 0) {
    int ignored = 0;
    waitpid(child_, &ignored, 0);
  }
  status = status_;
  return testing::AssertionSuccess();
}

std::string TerminalSession::standardOutput() const {
  // Empty unless the session was started with captureStdout.
  return readWholeFile(captureDir_ + "/stdout");
}

std::string TerminalSession::standardError() const {
  return readWholeFile(captureDir_ + "/stderr");
}

// Fills modes and succeeds if they equal those from before the program started, so one call both
// reads and checks them.
testing::AssertionResult TerminalSession::modesNow(termios& modes) const {
  if (tcgetattr(master_, &modes) != 0) {
    return testing::AssertionFailure() << "tcgetattr: " << std::strerror(errno);
  }
  if (!sameModes(modes, modesBefore_)) {
    // Lists the four flag words; when they all look equal here, the difference is in the control
    // characters or the speeds.
    std::ostringstream out;
    out << std::hex << "terminal modes differ: iflag " << modesBefore_.c_iflag << " -> "
        << modes.c_iflag << ", oflag " << modesBefore_.c_oflag << " -> " << modes.c_oflag
        << ", cflag " << modesBefore_.c_cflag << " -> " << modes.c_cflag << ", lflag "
        << modesBefore_.c_lflag << " -> " << modes.c_lflag;
    return testing::AssertionFailure() << out.str();
  }
  return testing::AssertionSuccess();
}

// Shows the model as it stands, without reading more from the terminal. The failure messages of
// the wait functions end with it.
std::string TerminalSession::dump() const {
  std::ostringstream out;
  out << "--- screen " << columns_ << "x" << rows_ << ", cursor " << cursor()
      << (altScreen_ ? ", alt screen" : ", normal screen") << ", " << received_.size()
      << " bytes received" << (exited_ ? ", program ended: " + describeStatus(status_) : "")
      << "\n";
  for (int row = 1; row <= rows_; ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d", row);
    out << number << " |" << rowText(row) << "|\n";
  }
  out << "--- backgrounds as console colours (hex digit, '.' default)\n";
  for (int row = 1; row <= rows_; ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d", row);
    out << number << " |";
    for (int column = 1; column <= columns_; ++column) {
      const int colour = cell(column, row).background();
      // One character per cell keeps this picture aligned with the text above: 12 prints as 'c',
      // and colours from 16 up as '?'.
      out << (colour < 0 ? '.' : colour < 16 ? "0123456789abcdef"[colour] : '?');
    }
    out << "|\n";
  }
  const std::string errors = standardError();
  if (!errors.empty()) out << "--- standard error\n" << errors << "\n";
  return out.str();
}

// ---- line mode

namespace {

// The child, which leads a session of its own, and what it started there:
// a shell's commands go with it.
void killGroup(pid_t child) {
  // The group exists only once the child has run setsid, so the child is also killed by its own
  // pid.
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
}

// The child in workDir with standard input from `input`, no controlling
// terminal, standard output and error captured; standard output is closed
// after `lines` line feeds when lines >= 0, as by `| head -n lines`.
LineModeResult runWithoutTerminal(const std::string& workDir, const ChildCommand& command,
                                  std::string_view input, int lines,
                                  std::chrono::milliseconds timeout = kWaitTimeout) {
  // Feeds input and collects both outputs in a single poll loop, so neither side can block the
  // other on a full pipe. One deadline covers the output and the wait for the end.
  LineModeResult result;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  ChildEnvironment environment(nullptr);
  const std::vector<int> noIgnoredSignals;
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (child == 0) {
    setsid();  // no controlling terminal
    if (chdir(workDir.c_str()) != 0) _exit(123);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execProgram(environment.pointers.data(), command, noIgnoredSignals);
  }
  // The child's ends must be closed here, or the reads below would not see the end of output after
  // the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program that stops reading early must not take the test down with it.
  struct sigaction ignore {};
  // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE, and the loop then just closes
  // the writer.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  sigaction(SIGPIPE, &ignore, &previous);
  // A blocking write of a long input could hang while the child itself waits for its output to be
  // read.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  int writer = in[1];
  // Closed at once, so the child sees end of file on its first read.
  if (input.empty()) {
    close(writer);
    writer = -1;
  }
  // -1 marks a closed descriptor, which poll passes over. The loop ends when both outputs are
  // closed, even if some input was not taken.
  int readers[2] = {out[0], err[0]};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  const auto deadline = Clock::now() + timeout;
  while (readers[0] >= 0 || readers[1] >= 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      killGroup(child);
      break;
    }
    pollfd watched[3] = {{readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}, {writer, POLLOUT, 0}};
    // The 50 ms limit makes the loop look at the deadline even while the child is silent.
    if (poll(watched, 3, 50) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (readers[i] < 0 || watched[i].revents == 0) continue;
      char buffer[65536];
      // Byte by byte where the reader is to stop at a line.
      const ssize_t got = read(readers[i], buffer, i == 0 && lines >= 0 ? 1 : sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
        if (i == 0 && lines >= 0 &&
            std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n') == lines) {
          close(readers[0]);
          readers[0] = -1;
        }
      } else if (got == 0 || errno != EINTR) {
        close(readers[i]);
        readers[i] = -1;
      }
    }
    if (writer >= 0 && watched[2].revents != 0) {
      const ssize_t done = ::write(writer, input.data(), input.size());
      if (done > 0) input.remove_prefix(static_cast<std::size_t>(done));
      // A full pipe or an interrupted call is tried again; on other errors, or when all is
      // written, closing gives the child its end of file.
      if ((done < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
        close(writer);
        writer = -1;
      }
    }
  }
  // Also reached after a timeout, with some of these still open. Closing them before the wait
  // keeps the child from blocking on a pipe nobody reads.
  for (const int fd : {readers[0], readers[1], writer}) {
    if (fd >= 0) close(fd);
  }
  // The program may still be writing after its reader left; it must end by
  // itself, within the deadline.
  while (waitpid(child, &result.status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      killGroup(child);
      waitpid(child, &result.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The disposition belongs to the whole test process, so the earlier one is put back.
  sigaction(SIGPIPE, &previous, nullptr);
  return result;
}

}  // namespace

LineModeResult runLineMode(const std::string& workDir, std::string_view input,
                           const std::vector<std::string>& arguments) {
  // -1 sets no line limit, so both outputs are read to their end.
  return runWithoutTerminal(workDir, programCommand({}, arguments), input, -1);
}

LineModeResult runLineModeClosedAfter(const std::string& workDir,
                                      const std::vector<std::string>& arguments, int lines) {
  return runWithoutTerminal(workDir, programCommand({}, arguments), {}, lines);
}

LineModeResult runShell(const std::string& workDir, const std::string& command,
                        std::chrono::milliseconds timeout) {
  // The command is one string for sh to parse, so pipes and quoting work in it. Background
  // commands that keep the output open hold up the return until they end or the timeout kills the
  // group.
  return runWithoutTerminal(workDir, ChildCommand("/bin/sh", {"sh", "-c", command}), {}, -1,
                            timeout);
}

std::string sourceFile(std::string_view name) {
  // A name that does not exist gives an empty string, without a failure.
  std::ifstream in(std::string(CORVANDER_SOURCE_DIR) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string argumentText(const std::vector<std::string>& arguments) {
  std::string text;
  // Joined without quoting, so {"a", "b c"} becomes "a b c" and the word boundaries are lost.
  for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
  return text;
}

std::vector<std::string> folderNames(const std::string& path) {
  std::vector<std::string> names;
  // Lists files and folders of this level alone, and throws if the path cannot be opened. The
  // order of the iterator is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
