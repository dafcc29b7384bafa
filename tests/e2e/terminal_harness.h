// Drives the built program end to end: in an 80 x 25 pseudo-terminal read
// through libvterm, or in line mode with piped standard input.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"  // colours as the console names them
#include "temp_folder.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

// The terminal's palette index of a console colour, and back (the mapping is
// its own inverse: blue and red trade places, as do cyan and brown).
int terminalColour(int consoleColour);
int consoleColour(int terminalIndex);

// Generous, for sanitizer builds on a busy machine: a wait ends as soon as
// what it waits for has come, so only a failure takes this long.
constexpr std::chrono::milliseconds kWaitTimeout{60000};

// Keys as a terminal sends them.
namespace keys {
inline constexpr std::string_view kReturn = "\r";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kCtrlL = "\x0c";
inline constexpr std::string_view kCtrlZ = "\x1a";
}  // namespace keys

// A fresh directory of its own, removed with its contents at the end.
class WorkDir {
 public:
  WorkDir() = default;
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;
  void write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // corvande.dat holding the path and CR LF.
  void writeConfig(std::string_view worldPath) const {
    write("corvande.dat", std::string(worldPath) + "\r\n");
  }

 private:
  TempFolder folder_{"corvander-e2e-"};
  std::string path_ = folder_.path().string();
};

struct ScreenCell {
  char32_t character = ' ';
  int terminalForeground = -1;  // palette index, -1 for the terminal's default
  int terminalBackground = -1;
  bool reverse = false;  // reverse video (the colours above are already swapped)
  int foreground() const { return terminalForeground < 0 ? -1 : consoleColour(terminalForeground); }
  int background() const { return terminalBackground < 0 ? -1 : consoleColour(terminalBackground); }
};

struct Position {
  int column = 0;  // 1-based
  int row = 0;
  bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

struct SessionOptions {
  std::string workDir;
  // Standard output to a file instead of the terminal: the terminal then gets
  // only the screen traffic.
  bool captureStdout = false;
  // Start the program under a small job-control shell, in a process group of
  // its own, so that Ctrl-Z really stops it; resumeProgram() plays fg. Without
  // it the program leads the terminal's session, whose stop signals from the
  // terminal the kernel drops.
  bool underShell = false;
  int rows = 25;
  int columns = 80;
  std::string terminalType = "xterm-256color";  // TERM
  bool terminalTypeUnset = false;               // no TERM at all
  std::string locale;                           // LC_ALL, where not empty
  std::vector<std::string> arguments;           // the program's, after its name
  // A command that starts the program (its full path first), e.g. strace.
  std::vector<std::string> wrapper;
  // Ignored when the program starts, as under nohup or for a background job.
  std::vector<int> ignoredSignals;
  // Blocked when the program starts, as by env --block-signal.
  std::vector<int> blockedSignals;
  // Standard error on the terminal too, as in a shell; standardError() is then empty.
  bool standardErrorToTerminal = false;
};

class TerminalSession {
 public:
  explicit TerminalSession(const SessionOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void send(std::string_view bytes);

  // Reads the terminal until `holds` is true; on time-out the failure carries
  // `what` and a dump of the screen.
  testing::AssertionResult waitUntil(const std::function<bool()>& holds, std::string_view what,
                                     std::chrono::milliseconds timeout = kWaitTimeout);
  testing::AssertionResult waitForText(std::string_view text);  // anywhere on the screen
  testing::AssertionResult waitForTextAt(int column, int row, std::string_view text);
  testing::AssertionResult waitForCursor(Position position);

  // The screen as the terminal shows it; columns and rows from 1.
  ScreenCell cell(int column, int row) const;
  std::string rowText(int row) const;  // every column, non-ASCII as '?'
  std::string text(int column, int row, int length) const;
  bool screenContains(std::string_view text) const;
  Position cursor() const;
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // New window size for the pseudo-terminal (the kernel sends SIGWINCH).
  void resize(int rows, int columns);
  // Only the kernel's window size, without reading what the terminal holds
  // first: as seen by a program whose terminal has stopped reading.
  void setKernelWindowSize(int rows, int columns);
  // Bytes written to the terminal by another program, as if on the slave side.
  void writeToTerminal(std::string_view bytes);

  pid_t programPid() const { return program_; }
  void signal(int signalNumber) const;
  // Under the shell: waits until the program has stopped, then plays fg.
  testing::AssertionResult waitForStop();
  void resumeProgram();

  // Reads the terminal until the program has ended; its wait status.
  testing::AssertionResult waitForExit(int& status);
  bool exited() const { return exited_; }

  std::string standardOutput() const;  // only with captureStdout
  std::string standardError() const;   // always kept apart from the terminal

  // Everything the program sent to the terminal.
  const std::string& received() const { return received_; }
  std::size_t bytesReceived() const { return received_.size(); }

  termios modesBefore() const { return modesBefore_; }
  testing::AssertionResult modesNow(termios& modes) const;

  std::string dump() const;

 private:
  // Reads what the terminal has for at most timeoutMs; false once it has closed.
  bool pump(int timeoutMs);
  void readShellReports();
  friend struct VTermHooks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  std::string slaveName_;
  pid_t child_ = -1;    // the program, or the shell
  pid_t program_ = -1;  // the program
  int shellReports_ = -1;
  int shellCommands_ = -1;
  bool shellSawStop_ = false;
  bool terminalClosed_ = false;
  bool exited_ = false;
  int status_ = 0;
  std::string captureDir_;
  std::string received_;
  termios modesBefore_{};
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int rows_;
  int columns_;
};

struct LineModeResult {
  int status = -1;  // wait status
  std::string standardOutput;
  std::string standardError;
  bool timedOut = false;
};

// The program in workDir with the arguments after its name, standard input
// from `input`, no controlling terminal, standard output and error captured,
// as a batch is run from a script.
LineModeResult runLineMode(const std::string& workDir, std::string_view input,
                           const std::vector<std::string>& arguments = {});
// As runLineMode without input, but standard output is closed after `lines`
// line feeds have been read, as by `| head -n lines`.
LineModeResult runLineModeClosedAfter(const std::string& workDir,
                                      const std::vector<std::string>& arguments, int lines);
// `sh -c command` in workDir; its standard output and error kept apart. It
// is killed past the timeout.
LineModeResult runShell(const std::string& workDir, const std::string& command,
                        std::chrono::milliseconds timeout = kWaitTimeout);

// A file of the project's own source (README.md, doc/corvander.1), whole.
std::string sourceFile(std::string_view name);

// "--worlds 3 --seed 7", for messages.
std::string argumentText(const std::vector<std::string>& arguments);
// The names in the folder, sorted, without . and ..
std::vector<std::string> folderNames(const std::string& path);

// "exited with 3", "killed by signal 2", for messages.
std::string describeStatus(int status);
bool exitedWith(int status, int code);

}  // namespace e2e
