#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/runtime_error.h"
#include "console/text_console.h"
#include "console/text_file.h"

// The terminal description comes from terminfo; its header defines many short
// macro names, so it comes last.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kEscapeWaitMs = 30;     // an Esc alone, unless more follows at once
constexpr int kSequenceWaitMs = 200;  // the rest of a sequence already begun

int ttyDescriptor = -1;
bool active = false;
termios originalModes{};
int terminalRows = 0;
int terminalColumns = 0;
bool tooSmall = false;

// Capabilities of the terminal, or nullptr where it has none.
struct Capabilities {
  const char* enterScreen = nullptr;  // alternate screen
  const char* leaveScreen = nullptr;
  const char* clearAll = nullptr;
  const char* moveTo = nullptr;
  const char* moveLeft = nullptr;
  const char* plain = nullptr;  // all attributes off
  const char* bold = nullptr;
  const char* foreground = nullptr;
  const char* background = nullptr;
  int colours = 0;
};
Capabilities caps;

// What the terminal shows now, so that only changes are sent.
std::array<std::array<ConsoleCell, kScreenColumns>, kScreenRows> shown{};
int shownRow = -1;  // terminal cursor, -1 when not known
int shownColumn = -1;
int shownTextColour = -1;  // -1 when not known
int shownBackground = -1;
bool shownBold = false;

std::string output;

// Signals reach the main flow through a pipe that wakes the wait for input.
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t pendingEnd = 0;
volatile sig_atomic_t pendingSuspend = 0;
volatile sig_atomic_t pendingResize = 0;
volatile sig_atomic_t pendingContinue = 0;

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};

unsigned char inputBytes[256];
int inputLength = 0;
int inputPosition = 0;

void onSignal(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGWINCH: pendingResize = 1; break;
    case SIGTSTP: pendingSuspend = 1; break;
    case SIGCONT: pendingContinue = 1; break;
    default: pendingEnd = signalNumber; break;
  }
  const char wake = 1;
  (void)!write(signalPipe[1], &wake, 1);
  errno = savedErrno;
}

void setSignal(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void unblockSignal(int signalNumber) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int appendByte(int byte) {
  output.push_back(static_cast<char>(byte));
  return byte;
}

void send(const char* sequence) {
  if (sequence != nullptr) tputs(sequence, 1, appendByte);
}

void flushOutput() {
  std::size_t done = 0;
  while (done < output.size()) {
    const ssize_t written = write(ttyDescriptor, output.data() + done, output.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // a terminal that has gone shows up as the end of input
    done += static_cast<std::size_t>(written);
  }
  output.clear();
}

const char* capability(const char* name) {
  char* value = tigetstr(name);
  return (value == nullptr || value == reinterpret_cast<char*>(-1)) ? nullptr : value;
}

void readCapabilities() {
  caps.enterScreen = capability("smcup");
  caps.leaveScreen = capability("rmcup");
  caps.clearAll = capability("clear");
  caps.moveTo = capability("cup");
  caps.moveLeft = capability("cub1");
  caps.plain = capability("sgr0");
  caps.bold = capability("bold");
  caps.foreground = capability("setaf");
  caps.background = capability("setab");
  caps.colours = tigetnum("colors");
  if (caps.foreground == nullptr || caps.background == nullptr) caps.colours = 0;
}

void forgetShown() {
  for (auto& row : shown) row.fill(ConsoleCell{0, 255, 255});
  shownRow = shownColumn = -1;
  shownTextColour = shownBackground = -1;
  shownBold = false;
}

void sendPlain() {
  send(caps.plain);
  shownTextColour = shownBackground = -1;
  shownBold = false;
}

void moveTerminalCursor(int row, int column) {
  if (row == shownRow && column == shownColumn) return;
  if (row == shownRow && column == shownColumn - 1 && caps.moveLeft != nullptr) {
    send(caps.moveLeft);
  } else {
    send(tiparm(caps.moveTo, row, column));
  }
  shownRow = row;
  shownColumn = column;
}

// The console's colours 0-7 are black, blue, green, cyan, red, magenta, brown
// and light grey; the terminal numbers them in another order.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void setColours(int textColour, int backgroundColour) {
  if (caps.colours < 8) return;
  const bool bright = textColour > 7;
  const bool wantBold = bright && caps.colours < 16;
  if (shownBold && !wantBold) sendPlain();
  if (wantBold && !shownBold) {
    send(caps.bold);
    shownBold = true;
  }
  if (textColour != shownTextColour) {
    const int index = kTerminalColour[textColour & 7] + (bright && caps.colours >= 16 ? 8 : 0);
    send(tiparm(caps.foreground, index));
    shownTextColour = textColour;
  }
  if (backgroundColour != shownBackground) {
    send(tiparm(caps.background, kTerminalColour[backgroundColour & 7]));
    shownBackground = backgroundColour;
  }
}

// Bytes that are not printable ASCII are shown as '?', never sent raw.
char glyphFor(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return (byte >= 32 && byte <= 126) ? character : '?';
}

// On a cleared terminal, in its default colours.
void drawSizeNotice() {
  char size[64];
  std::snprintf(size, sizeof size, "(now %d x %d)", terminalColumns, terminalRows);
  const char* notice[] = {"Please enlarge the terminal", "to at least 80 x 25.", size};
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(std::strlen(notice[i]));
    const int row = terminalRows / 2 - 1 + i;
    if (row < 0 || row >= terminalRows) continue;
    send(tiparm(caps.moveTo, row, terminalColumns > length ? (terminalColumns - length) / 2 : 0));
    output.append(notice[i], static_cast<std::size_t>(std::min(length, terminalColumns)));
  }
  send(tiparm(caps.moveTo, 0, 0));
  shownRow = shownColumn = -1;
}

// Sends what changed in the model since the last time, then puts the
// terminal's cursor at the console's cursor.
void presentScreen() {
  if (tooSmall) return;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const ConsoleCell& cell = console.cells[row][column];
      if (cell == shown[row][column]) continue;
      moveTerminalCursor(row, column);
      setColours(cell.textColour, cell.backgroundColour);
      output.push_back(glyphFor(cell.character));
      shown[row][column] = cell;
      // In the last column the terminal's cursor waits to wrap: not known.
      shownColumn = column + 1 < terminalColumns ? column + 1 : -1;
    }
  }
  moveTerminalCursor(console.window.y1 + console.cursorY - 2,
                     console.window.x1 + console.cursorX - 2);
  flushOutput();
}

void takeSize() {
  winsize size{};
  if (ioctl(ttyDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminalRows = size.ws_row;
    terminalColumns = size.ws_col;
  } else {
    terminalRows = kScreenRows;
    terminalColumns = kScreenColumns;
  }
  tooSmall = terminalRows < kScreenRows || terminalColumns < kScreenColumns;
}

// Clears the terminal and draws everything again from the model.
void repaintAll() {
  takeSize();
  forgetShown();
  sendPlain();
  send(caps.clearAll);
  if (tooSmall) {
    drawSizeNotice();
    flushOutput();
  } else {
    presentScreen();
  }
}

void setProgramModes() {
  termios modes = originalModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP | IXON));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(ttyDescriptor, TCSADRAIN, &modes);
}

void enterFullScreen() {
  setProgramModes();
  send(caps.enterScreen);
  repaintAll();
}

void leaveFullScreen() {
  sendPlain();
  send(caps.leaveScreen);
  flushOutput();
  tcsetattr(ttyDescriptor, TCSADRAIN, &originalModes);
}

void suspend() {
  leaveFullScreen();
  setSignal(SIGTSTP, SIG_DFL);
  unblockSignal(SIGTSTP);
  raise(SIGTSTP);
  // Here again after fg.
  setSignal(SIGTSTP, onSignal);
  pendingContinue = 0;
  enterFullScreen();
}

void handleSignals() {
  char drained[32];
  while (read(signalPipe[0], drained, sizeof drained) > 0) {
  }
  if (pendingEnd != 0) {
    const int signalNumber = pendingEnd;
    restoreBeforeExit();
    setSignal(signalNumber, SIG_DFL);
    unblockSignal(signalNumber);
    raise(signalNumber);
    std::_Exit(128 + signalNumber);
  }
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    suspend();
  }
  if (pendingContinue != 0) {  // stopped from outside and now back
    pendingContinue = 0;
    pendingResize = 0;
    enterFullScreen();
  }
  if (pendingResize != 0) {
    pendingResize = 0;
    repaintAll();
  }
}

// Waits for one byte of the terminal, at most timeoutMs (-1 for ever).
// Gives the byte, -1 when the time ran out, -2 when the terminal has gone.
int nextByte(int timeoutMs) {
  while (inputPosition == inputLength) {
    pollfd watched[2] = {{ttyDescriptor, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) return -2;
    if (ready > 0 && (watched[1].revents & POLLIN)) handleSignals();
    if (ready == 0) return -1;
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t got = read(ttyDescriptor, inputBytes, sizeof inputBytes);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return -2;
      inputLength = static_cast<int>(got);
      inputPosition = 0;
    }
  }
  return inputBytes[inputPosition++];
}

// The rest of an escape sequence, swallowed whole.
void skipSequence() {
  const int introducer = nextByte(kSequenceWaitMs);
  int byte = -1;
  if (introducer == '[') {
    byte = nextByte(kSequenceWaitMs);
    if (byte == '[') {  // the Linux console's function keys: ESC [ [ A
      nextByte(kSequenceWaitMs);
      return;
    }
  } else if (introducer == 'O') {
    byte = nextByte(kSequenceWaitMs);
  }
  // Parameters and intermediates, up to the final byte.
  while (byte >= 0x20 && byte < 0x40) byte = nextByte(kSequenceWaitMs);
  // Any other byte after Esc is an Alt chord, dropped with it.
}

}  // namespace

bool startTerminal() {
  if (!isatty(STDIN_FILENO)) return false;
  ttyDescriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ttyDescriptor < 0) return false;
  int status = 0;
  if (tcgetattr(ttyDescriptor, &originalModes) != 0 ||
      (setupterm(nullptr, ttyDescriptor, &status) != OK &&
       setupterm("xterm", ttyDescriptor, &status) != OK)) {
    close(ttyDescriptor);
    ttyDescriptor = -1;
    return false;
  }
  readCapabilities();
  if (caps.moveTo == nullptr || caps.clearAll == nullptr ||
      pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(ttyDescriptor);
    ttyDescriptor = -1;
    return false;
  }
  for (const int signalNumber : kWatchedSignals) setSignal(signalNumber, onSignal);
  active = true;
  deferStandardOutput(isatty(STDOUT_FILENO) != 0);
  enterFullScreen();
  return true;
}

bool terminalActive() { return active; }

int terminalReadKey(Key& key) {
  presentScreen();
  for (;;) {
    const int byte = nextByte(-1);
    if (byte == -2) return kEndOfConsoleInput;
    if (byte < 0) continue;
    if (byte == 27) {
      const int next = nextByte(kEscapeWaitMs);
      if (next == -2) return kEndOfConsoleInput;
      if (next < 0) {
        key = Key{KeyKind::Escape, 0};
        return kResultOk;
      }
      --inputPosition;  // the sequence reader takes it again
      skipSequence();
      continue;
    }
    key = keyForByte(static_cast<unsigned char>(byte));
    if (key.kind != KeyKind::Other) return kResultOk;
  }
}

void restoreTerminal() {
  if (!active) return;
  active = false;
  leaveFullScreen();
  for (const int signalNumber : kWatchedSignals) setSignal(signalNumber, SIG_DFL);
}
