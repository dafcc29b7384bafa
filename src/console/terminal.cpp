#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/byte_io.h"
#include "console/frame_encoder.h"
#include "console/key_decoder.h"
#include "console/result_codes.h"
#include "console/standard_output.h"

// The terminal description comes from terminfo; its header defines many short
// macro names, so it comes last.
#include <curses.h>
#include <term.h>

namespace {

// How long the rest of a key sequence may take once its Esc has come.
constexpr int kEscapeWaitMs = 100;

// Signals that end or suspend the program are handled unless they were
// ignored when it started; the others always.
constexpr int kIgnorableSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr int kOtherSignals[] = {SIGCONT, SIGWINCH};
constexpr int kSignalCount = 7;

struct TerminalState {
  bool active = false;
  int descriptor = -1;
  termios originalModes{};
  TerminalCapabilities caps;
  int height = kScreenRows;  // the terminal's size
  int width = kScreenColumns;
  bool tooSmall = false;
  TerminalPicture shown;  // what the terminal shows now
  ByteReader input;
  bool escapeWaitOver = false;  // the rest of a sequence did not come in time
  // Signals reach the key wait through a pipe.
  int signalPipe[2] = {-1, -1};
  int handledSignals[kSignalCount] = {};
  struct sigaction foundActions[kSignalCount] = {};
  int handledCount = 0;
};

TerminalState tty;

volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResize = 0;
volatile std::sig_atomic_t pendingContinue = 0;

void onSignal(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGWINCH: pendingResize = 1; break;
    case SIGTSTP: pendingSuspend = 1; break;
    case SIGCONT: pendingContinue = 1; break;
    default:
      if (terminationSignal == 0) terminationSignal = signalNumber;
      break;
  }
  const char wake = 1;
  (void)!write(tty.signalPipe[1], &wake, 1);
  errno = savedErrno;
}

// Without SA_RESTART, so that a signal interrupts whatever call is waiting.
void handleSignal(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

void installSignalHandlers() {
  tty.handledCount = 0;
  const auto take = [](int signalNumber, bool keepIgnored) {
    struct sigaction found {};
    sigaction(signalNumber, nullptr, &found);
    if (keepIgnored && found.sa_handler == SIG_IGN) return;
    tty.handledSignals[tty.handledCount] = signalNumber;
    tty.foundActions[tty.handledCount] = found;
    ++tty.handledCount;
    handleSignal(signalNumber, onSignal);
  };
  for (const int signalNumber : kIgnorableSignals) take(signalNumber, true);
  for (const int signalNumber : kOtherSignals) take(signalNumber, false);
}

void restoreSignalHandlers() {
  for (int i = 0; i < tty.handledCount; ++i) {
    sigaction(tty.handledSignals[i], &tty.foundActions[i], nullptr);
  }
  tty.handledCount = 0;
}

void unblockSignal(int signalNumber) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int send(std::string_view bytes) {
  const int result = writeAll(tty.descriptor, bytes);
  // A terminal that has gone shows up as the end of its input.
  return result == kWriteNotCompleted ? kEndOfConsoleInput : result;
}

std::string cursorTo(int row, int column) {
  return tiparm(tty.caps.cursorAddress.c_str(), row, column);
}

// On a cleared terminal, in its default colours.
std::string sizeNotice() {
  char size[64];
  std::snprintf(size, sizeof size, "(now %d x %d)", tty.width, tty.height);
  const std::string_view notice[] = {"Please enlarge the terminal", "to at least 80 x 25.", size};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(notice[i].size());
    const int row = tty.height / 2 - 1 + i;
    if (row < 0 || row >= tty.height) continue;
    out += cursorTo(row, tty.width > length ? (tty.width - length) / 2 : 0);
    out += notice[i].substr(0, static_cast<std::size_t>(std::min(length, tty.width)));
  }
  return out + cursorTo(0, 0);
}

void takeSize() {
  winsize size{};
  if (ioctl(tty.descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    tty.height = size.ws_row;
    tty.width = size.ws_col;
  } else {
    tty.height = kScreenRows;
    tty.width = kScreenColumns;
  }
  tty.tooSmall = tty.height < kScreenRows || tty.width < kScreenColumns;
}

int present(const ScreenView& screen) {
  if (tty.tooSmall) return kResultOk;
  return send(
      encodeFrame(tty.shown, screen.cells, screen.cursorRow, screen.cursorColumn, tty.caps));
}

// Forgets what the terminal shows; the next presentation sends it all.
int repaint(const ScreenView& screen) {
  takeSize();
  tty.shown = unknownPicture();
  if (!tty.tooSmall) return present(screen);
  return send(tty.caps.exitAttributes + tty.caps.clearScreen + sizeNotice());
}

void setProgramModes() {
  termios modes = tty.originalModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP | IXON));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(tty.descriptor, TCSANOW, &modes);
}

// Plain attributes, and the user's own screen back, or a cleared one where
// the terminal has no alternate screen.
std::string plainScreen() {
  const TerminalCapabilities& caps = tty.caps;
  return caps.exitAttributes +
         (caps.leaveAltScreen.empty() ? caps.clearScreen : caps.leaveAltScreen);
}

int enterFullScreen(const ScreenView& screen) {
  setProgramModes();
  if (const int result = send(tty.caps.enterAltScreen); result != kResultOk) return result;
  return repaint(screen);
}

// The terminal as it was found, for a suspension or the end. Output it has
// not taken is dropped first when a signal ends the program, so that giving
// the terminal back cannot wait on a terminal that no longer reads.
void leaveFullScreen(std::string_view lastBytes) {
  if (terminationSignal != 0) tcflush(tty.descriptor, TCOFLUSH);
  if (send(lastBytes) == kStoppedBySignal) {
    tcflush(tty.descriptor, TCOFLUSH);
    (void)send(plainScreen());
  }
  tcsetattr(tty.descriptor, TCSANOW, &tty.originalModes);
}

int suspend(const ScreenView& screen) {
  leaveFullScreen(plainScreen());
  handleSignal(SIGTSTP, SIG_DFL);
  unblockSignal(SIGTSTP);
  raise(SIGTSTP);
  // Here again after fg.
  handleSignal(SIGTSTP, onSignal);
  pendingContinue = 0;
  return enterFullScreen(screen);
}

int serveSignals(const ScreenView& screen) {
  char drained[32];
  while (read(tty.signalPipe[0], drained, sizeof drained) > 0) {
  }
  if (terminationSignal != 0) return kStoppedBySignal;
  int result = kResultOk;
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    result = suspend(screen);
  }
  if (result == kResultOk && pendingContinue != 0) {  // stopped from outside and now back
    pendingContinue = 0;
    pendingResize = 0;
    result = enterFullScreen(screen);
  }
  if (result == kResultOk && pendingResize != 0) {
    pendingResize = 0;
    result = repaint(screen);
  }
  return result;
}

// Waits for more bytes of the terminal, or for a signal; at most timeoutMs
// (-1 for ever). Sets escapeWaitOver when the time ran out.
int waitForBytes(int timeoutMs) {
  pollfd watched[2] = {{tty.descriptor, POLLIN, 0}, {tty.signalPipe[0], POLLIN, 0}};
  const int ready = poll(watched, 2, timeoutMs);
  if (ready < 0) return errno == EINTR ? kResultOk : kEndOfConsoleInput;
  if (ready == 0) {
    tty.escapeWaitOver = true;
    return kResultOk;
  }
  if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return kResultOk;
  const int result = fillReader(tty.input);
  if (result == kStoppedBySignal) return result;
  if (result != kResultOk || tty.input.ended) return kEndOfConsoleInput;
  tty.escapeWaitOver = false;
  return kResultOk;
}

}  // namespace

bool startTerminal() {
  if (!isatty(STDIN_FILENO)) return false;
  const int descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int status = 0;
  if (tcgetattr(descriptor, &tty.originalModes) != 0 ||
      (setupterm(nullptr, descriptor, &status) != OK &&
       setupterm("xterm", descriptor, &status) != OK)) {
    close(descriptor);
    return false;
  }
  tty.caps = readTerminalCapabilities();
  if (tty.caps.cursorAddress.empty() || pipe2(tty.signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(descriptor);
    return false;
  }
  tty.descriptor = descriptor;
  tty.input.descriptor = descriptor;
  installSignalHandlers();
  tty.active = true;
  noteSessionTerminal(descriptor);
  // Nothing is drawn yet: the first wait for a key shows the screen.
  setProgramModes();
  (void)send(tty.caps.enterAltScreen);
  takeSize();
  tty.shown = unknownPicture();
  return true;
}

bool terminalActive() { return tty.active; }

int terminalReadKey(const ScreenView& screen, Key& key) {
  for (;;) {
    if (const int result = serveSignals(screen); result != kResultOk) return result;
    if (const int result = present(screen); result != kResultOk) return result;
    if (hasUnreadBytes(tty.input)) {
      const DecodedKey decoded = decodeKey(unreadBytes(tty.input), tty.escapeWaitOver);
      if (!decoded.needMoreBytes) {
        tty.input.start += decoded.used;
        tty.escapeWaitOver = false;
        if (decoded.key.kind == KeyKind::Other) continue;
        key = decoded.key;
        return kResultOk;
      }
    }
    const int timeoutMs = hasUnreadBytes(tty.input) ? kEscapeWaitMs : -1;
    if (const int result = waitForBytes(timeoutMs); result != kResultOk) return result;
  }
}

void restoreTerminal(TerminalEnding ending, const ScreenView& screen) {
  if (!tty.active) return;
  tty.active = false;
  const bool finalScreenStays = tty.caps.leaveAltScreen.empty() && !tty.tooSmall &&
                                ending == TerminalEnding::Finished && terminationSignal == 0;
  // Where no screen of the user's own comes back, the final screen stays,
  // with the cursor at its top left.
  leaveFullScreen(finalScreenStays ? encodeFrame(tty.shown, screen.cells, 0, 0, tty.caps) +
                                         tty.caps.exitAttributes
                                   : plainScreen());
  restoreSignalHandlers();
}
