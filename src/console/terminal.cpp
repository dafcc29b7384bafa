#include "console/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/runtime_error.h"
#include "console/text_console.h"
#include "console/text_file.h"

namespace {

constexpr int kEscapeWaitMs = 30;     // an Esc alone, unless more follows at once
constexpr int kSequenceWaitMs = 200;  // the rest of a sequence already begun

int ttyDescriptor = -1;
FILE* ttyOutput = nullptr;
FILE* ttyInput = nullptr;
SCREEN* terminalScreen = nullptr;
bool active = false;
termios originalModes{};
bool tooSmall = false;
int colourCount = 0;

// Signals reach the main flow through a pipe that wakes the wait for input.
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t pendingEnd = 0;
volatile sig_atomic_t pendingSuspend = 0;
volatile sig_atomic_t pendingResize = 0;
volatile sig_atomic_t pendingContinue = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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

void catchSignal(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void defaultSignal(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

// The console's colours 0-7 are black, blue, green, cyan, red, magenta,
// brown and light grey; the terminal's are in another order.
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
bool pairReady[129] = {};

chtype attributesFor(const ConsoleCell& cell) {
  if (colourCount < 8) return cell.backgroundColour == 7 ? A_REVERSE : A_NORMAL;
  const int foreground = cell.textColour & 15;
  const int background = cell.backgroundColour & 7;
  const bool bright = colourCount >= 16;
  const short pair = static_cast<short>(1 + background * 16 + (bright ? foreground : foreground & 7));
  if (pair >= COLOR_PAIRS) return A_NORMAL;
  if (!pairReady[pair]) {
    const short terminalForeground =
        static_cast<short>(kTerminalColour[foreground & 7] + (bright && foreground > 7 ? 8 : 0));
    init_pair(pair, terminalForeground, kTerminalColour[background]);
    pairReady[pair] = true;
  }
  chtype attributes = COLOR_PAIR(pair);
  if (!bright && foreground > 7) attributes |= A_BOLD;
  return attributes;
}

// Bytes that are not printable ASCII are shown as '?', never sent raw.
chtype glyphFor(const ConsoleCell& cell) {
  const auto byte = static_cast<unsigned char>(cell.character);
  return (byte >= 32 && byte <= 126) ? byte : '?';
}

void showSizeNotice() {
  erase();
  const int rows = LINES;
  const int columns = COLS;
  char size[64];
  std::snprintf(size, sizeof size, "(now %d x %d)", columns, rows);
  const char* lines[] = {"Please enlarge the terminal", "to at least 80 x 25.", size};
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(std::strlen(lines[i]));
    const int y = rows / 2 - 1 + i;
    const int x = columns > length ? (columns - length) / 2 : 0;
    if (y >= 0 && y < rows) mvaddnstr(y, x, lines[i], columns);
  }
  move(0, 0);
}

void presentScreen() {
  if (tooSmall) {
    showSizeNotice();
  } else {
    for (int row = 0; row < kScreenRows; ++row) {
      if ((console.changedRows & (1u << row)) == 0) continue;
      for (int column = 0; column < kScreenColumns; ++column) {
        const ConsoleCell& cell = console.cells[row][column];
        mvaddch(row, column, glyphFor(cell) | attributesFor(cell));
      }
    }
    console.changedRows = 0;
    move(console.window.y1 + console.cursorY - 2, console.window.x1 + console.cursorX - 2);
  }
  refresh();
}

void repaintAll() {
  console.changedRows = (1u << kScreenRows) - 1;
  clearok(curscr, TRUE);
  presentScreen();
}

void takeNewSize() {
  winsize size{};
  if (ioctl(ttyDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  const bool wasTooSmall = tooSmall;
  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  if (wasTooSmall && !tooSmall) erase();
  repaintAll();
}

void suspend() {
  endwin();
  defaultSignal(SIGTSTP);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  kill(getpid(), SIGTSTP);
  // Here again after fg.
  catchSignal(SIGTSTP);
  pendingContinue = 0;
  takeNewSize();
}

void handleSignals() {
  while (true) {
    char drained[32];
    const ssize_t got = read(signalPipe[0], drained, sizeof drained);
    if (got <= 0) break;
  }
  if (pendingEnd != 0) {
    const int signalNumber = pendingEnd;
    restoreBeforeExit();
    defaultSignal(signalNumber);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    std::_Exit(128 + signalNumber);
  }
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    suspend();
  }
  if (pendingContinue != 0) reset_prog_mode();  // stopped from outside and now back
  if (pendingResize != 0 || pendingContinue != 0) {
    pendingResize = 0;
    pendingContinue = 0;
    takeNewSize();
  }
}

// Waits for one byte of the terminal, at most timeoutMs (-1 for ever).
// Gives the byte, -1 when the time ran out, -2 when the terminal has gone.
int nextByte(int timeoutMs) {
  while (inputPosition == inputLength) {
    pollfd watched[2] = {{ttyDescriptor, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) return -2;
    if (watched[1].revents & POLLIN) handleSignals();
    if (ready == 0) return -1;
    if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t got = read(ttyDescriptor, inputBytes, sizeof inputBytes);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return -2;
      inputLength = static_cast<int>(got);
      inputPosition = 0;
    }
  }
  return inputBytes[inputPosition++];
}

// The rest of an escape sequence, which is swallowed whole.
void skipSequence() {
  const int introducer = nextByte(kSequenceWaitMs);
  if (introducer < 0) return;
  if (introducer == '[') {
    int byte = nextByte(kSequenceWaitMs);
    if (byte == '[') {  // the Linux console's function keys: ESC [ [ A
      nextByte(kSequenceWaitMs);
      return;
    }
    while (byte >= 0x20 && byte < 0x40) byte = nextByte(kSequenceWaitMs);
  } else if (introducer == 'O') {
    int byte = nextByte(kSequenceWaitMs);
    while (byte >= 0x20 && byte < 0x40) byte = nextByte(kSequenceWaitMs);
  }
  // Any other byte after Esc is an Alt chord, dropped with it.
}

}  // namespace

bool startTerminal() {
  if (!isatty(STDIN_FILENO)) return false;
  ttyDescriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ttyDescriptor < 0) return false;
  if (tcgetattr(ttyDescriptor, &originalModes) != 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(ttyDescriptor);
    ttyDescriptor = -1;
    return false;
  }
  ttyOutput = fdopen(ttyDescriptor, "w");
  ttyInput = fdopen(dup(ttyDescriptor), "r");
  // Our own handlers first, so that the library installs none of its own.
  for (const int signalNumber : kEndingSignals) catchSignal(signalNumber);
  catchSignal(SIGTSTP);
  catchSignal(SIGCONT);
  catchSignal(SIGWINCH);
  terminalScreen = newterm(nullptr, ttyOutput, ttyInput);
  if (terminalScreen == nullptr) terminalScreen = newterm("xterm", ttyOutput, ttyInput);
  if (terminalScreen == nullptr) {
    for (const int signalNumber : kEndingSignals) defaultSignal(signalNumber);
    defaultSignal(SIGTSTP);
    defaultSignal(SIGCONT);
    defaultSignal(SIGWINCH);
    return false;
  }
  set_term(terminalScreen);
  active = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    colourCount = COLORS;
  }
  curs_set(1);
  deferStandardOutput(isatty(STDOUT_FILENO) != 0);
  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  repaintAll();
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
  endwin();
  if (ttyOutput != nullptr) fflush(ttyOutput);
  tcsetattr(ttyDescriptor, TCSADRAIN, &originalModes);
}
