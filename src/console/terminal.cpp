// The life of a key: waitForBytes reads the terminal's bytes into input.bytes;
// terminalReadKey hands the unread ones to decodeKey, which takes one key off
// the front, or asks for more within kEscapeWaitMs of an Esc; a key that adds
// nothing (kind Other) is dropped, Ctrl-L having the next frame sent whole
// first, and any other goes to the line editor.
//
// The life of a frame: the line editor hands the console model's screen to
// terminalReadKey, which calls present once no input is waiting; present
// keeps it as the frame last presented and has encodeFrame turn the change
// from what the terminal shows (display.shown) into bytes, which send
// writes. After a resize, a suspension or Ctrl-L, redraw sends the whole
// frame again.
//
// What a signal asks for (signals.cpp notes it) is served at the next wait
// for a key, or at once during a wait that is not for one.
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
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/byte_io.h"
#include "console/character_set.h"
#include "console/frame_encoder.h"
#include "console/key_decoder.h"
#include "console/result_codes.h"
#include "console/signals.h"
#include "console/standard_output.h"

// The terminal description comes from terminfo; its header defines many short
// macro names, so it comes last.
#include <curses.h>
#include <term.h>

namespace {

// The least terminal that shows the screen: the panel and its shadow. A
// smaller one shows the notice to enlarge it; a larger one the screen centred.
constexpr int kLeastRows = 20;
constexpr int kLeastColumns = 75;

// How long each further byte of a key may take once its Esc has come; a
// person typing is slower.
constexpr int kEscapeWaitMs = 25;

// Ctrl-L: the terminal is cleared and the whole screen sent again.
constexpr unsigned char kRedrawByte = 12;

// What the terminal shows of the program's.
enum class Shows {
  Unknown,     // nothing known: the next frame goes out whole
  SizeNotice,  // the notice to enlarge a terminal too small
  Screen,      // the screen, as `shown` holds it
};

// A screen and its cursor (0-based), as present() was handed them.
struct Frame {
  ScreenCells cells{};
  int cursorRow = 0;
  int cursorColumn = 0;
  RowRevisions revisions{};  // of the rows copied, where the screen gave them; else 0
};

// The session: the terminal taken over, how it was found, and where a
// suspension or a failure during a wait stands.
struct TerminalSession {
  bool active = false;
  int descriptor = -1;
  termios originalModes{};
  bool suspending = false;
  int failure = kResultOk;     // of a redraw during a wait that is not for a key
  std::string substituteNote;  // told at the end when TERM named no terminal known
};

// What the terminal can do and shows, and the frames sent to it.
struct TerminalDisplay {
  TerminalCapabilities caps;
  int height = kScreenRows;  // the terminal's size
  int width = kScreenColumns;
  Shows shows = Shows::Unknown;
  TerminalPicture shown;  // with Shows::Screen, what the terminal shows
  // The frame last presented, to tell whether anything changed since and to
  // send again; none before the first.
  std::optional<Frame> presented;
  bool sending = false;     // a write to the terminal is under way
  bool redrawOwed = false;  // a suspension cut a frame short: all goes out again
};

// The terminal's bytes on their way to keys.
struct TerminalInput {
  ByteReader bytes;
  std::vector<KeyString> keyStrings;  // what its keys send, from terminfo
  bool escapeWaitOver = false;        // the rest of a sequence did not come in time
  bool utf8 = false;                  // characters come as UTF-8
};

TerminalSession tty;
TerminalDisplay display;
TerminalInput input;

std::string cursorTo(int row, int column) {
  return expandCapability(display.caps[Cap::CursorAddress], row, column);
}

bool tooSmall() { return display.height < kLeastRows || display.width < kLeastColumns; }
// Larger than the screen: the rest stays cleared.
bool hasMargins() { return display.height > kScreenRows || display.width > kScreenColumns; }

// Where the screen stands on the terminal: centred where there is room, else
// from the top left with the rest left out.
FramePlacement placement() {
  return FramePlacement{display.height,
                        display.width,
                        std::max(0, (display.height - kScreenRows) / 2),
                        std::max(0, (display.width - kScreenColumns) / 2),
                        std::min(display.height, kScreenRows),
                        std::min(display.width, kScreenColumns)};
}

// On a cleared terminal, in its default colours.
std::string sizeNotice() {
  char least[64];
  std::snprintf(least, sizeof least, "to at least %d x %d.", kLeastColumns, kLeastRows);
  char size[64];
  std::snprintf(size, sizeof size, "(now %d x %d)", display.width, display.height);
  const std::string_view notice[] = {"Please enlarge the terminal", least, size};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(notice[i].size());
    const int row = display.height / 2 - 1 + i;
    if (row < 0 || row >= display.height) continue;
    out += cursorTo(row, display.width > length ? (display.width - length) / 2 : 0);
    out += notice[i].substr(0, static_cast<std::size_t>(std::min(length, display.width)));
  }
  return out + cursorTo(0, 0);
}

void takeSize() {
  winsize size{};
  if (ioctl(tty.descriptor, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    display.height = size.ws_row;
    display.width = size.ws_col;
  } else {
    display.height = kScreenRows;
    display.width = kScreenColumns;
  }
}

// What the terminal shows is no longer known: the next frame goes out whole.
void forgetShown() {
  display.shows = Shows::Unknown;
  forgetPicture(display.shown);
}

// The frame last presented, sent whole on a cleared terminal of the size it
// has now: after a resize, a suspension or Ctrl-L. Before the first frame
// there is nothing to send; the first wait for a key shows it.
std::string redrawBytes() {
  takeSize();
  forgetShown();
  const std::string cleared = display.caps[Cap::ExitAttributes] + display.caps[Cap::ClearScreen];
  if (tooSmall()) {
    display.shows = Shows::SizeNotice;
    return cleared + sizeNotice();
  }
  if (!display.presented) return {};
  display.shows = Shows::Screen;
  // Around the screen the terminal keeps its own default colours.
  const Frame& frame = *display.presented;
  return (hasMargins() ? cleared : std::string()) + encodeFrame(display.shown, frame.cells,
                                                                frame.cursorRow, frame.cursorColumn,
                                                                display.caps, placement());
}

int send(std::string_view bytes) {
  const bool nested = display.sending;
  display.sending = true;
  int result = writeAll(tty.descriptor, bytes);
  // A suspension cut the bytes short: once back, the screen goes out whole.
  while (!nested && result == kResultOk && display.redrawOwed) {
    display.redrawOwed = false;
    result = writeAll(tty.descriptor, display.caps[Cap::EnterAltScreen] + redrawBytes());
  }
  display.sending = nested;
  // A terminal that has gone shows up as the end of its input.
  return result == kWriteNotCompleted ? kEndOfConsoleInput : result;
}

int redraw() { return send(redrawBytes()); }

// Shows what changed since the frame last presented, if anything did; all of
// it where what the terminal shows is not known.
int present(const ScreenView& screen) {
  // Kept in place, row by row: most rows are as they were, and a new Frame
  // would copy the cells twice.
  bool same = display.presented.has_value();
  Frame& frame = same ? *display.presented : display.presented.emplace();
  same = same && screen.cursorRow == frame.cursorRow && screen.cursorColumn == frame.cursorColumn;
  frame.cursorRow = screen.cursorRow;
  frame.cursorColumn = screen.cursorColumn;
  std::uint32_t changedRows = 0;
  for (std::size_t row = 0; row < kScreenRows; ++row) {
    // A row of the same revision is as it was; only rows reached since are
    // compared.
    const std::uint32_t revision = screen.revisions != nullptr ? (*screen.revisions)[row] : 0;
    if (revision != 0 && frame.revisions[row] == revision) continue;
    frame.revisions[row] = revision;
    if (std::memcmp(frame.cells[row].data(), screen.cells[row].data(), sizeof frame.cells[row]) ==
        0) {
      continue;
    }
    frame.cells[row] = screen.cells[row];
    changedRows |= std::uint32_t{1} << row;
    same = false;
  }
  if (takeScreenWrittenOver()) forgetShown();
  if (same && display.shows != Shows::Unknown) return kResultOk;
  switch (display.shows) {
    case Shows::Unknown: return redraw();
    case Shows::SizeNotice: return kResultOk;
    case Shows::Screen: break;
  }
  // The terminal shows the frame presented before: only the rows changed
  // since are looked at.
  return send(encodeFrame(display.shown, screen.cells, screen.cursorRow, screen.cursorColumn,
                          display.caps, placement(), changedRows));
}

void setProgramModes() {
  termios modes = tty.originalModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP | IXON));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(tty.descriptor, TCSANOW, &modes);
}

// Plain attributes, a cleared screen, and the user's own screen back where
// the terminal has an alternate one. Clearing first leaves a terminal that
// does not act on its alternate screen (GNU screen by default) cleared, as
// one without.
std::string plainScreen() {
  const TerminalCapabilities& caps = display.caps;
  return caps[Cap::ExitAttributes] + caps[Cap::ClearScreen] + caps[Cap::LeaveAltScreen];
}

int enterFullScreen() {
  setProgramModes();
  const int result = send(display.caps[Cap::EnterAltScreen]);
  return result != kResultOk ? result : redraw();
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

// Gives the terminal back and stops, until fg.
void suspend() {
  tty.suspending = true;
  leaveFullScreen(plainScreen());
  forgetShown();
  stopUntilContinued();
  tty.suspending = false;
}

// What Ctrl-Z, fg and a resize asked for: Ctrl-Z suspends at once; back
// from a suspension (ours, or a stop from outside) the full screen is
// entered again, and after a resize the screen is redrawn. While a frame is
// being sent, a suspension cuts it short: it is dropped and the screen owed
// whole once back (redrawOwed); fg and a resize wait until it has gone out.
int serveSuspendAndResize() {
  if (signalNotes.suspend != 0) {
    signalNotes.suspend = 0;
    const bool frameCut = display.sending;
    if (frameCut) tcflush(tty.descriptor, TCOFLUSH);
    suspend();
    if (frameCut) {
      setProgramModes();
      display.redrawOwed = true;
      return kResultOk;
    }
    signalNotes.resumed = 1;
  }
  if (display.sending) return kResultOk;
  int result = kResultOk;
  if (signalNotes.resumed != 0) {
    signalNotes.resumed = 0;
    signalNotes.resize = 0;
    result = enterFullScreen();
  }
  if (result == kResultOk && signalNotes.resize != 0) {
    signalNotes.resize = 0;
    result = redraw();
  }
  return result;
}

// Signals before the wait for a key.
int serveSignals() {
  if (terminationSignal != 0) return kStoppedBySignal;
  return serveSuspendAndResize();
}

// Signals during a wait that is not for a key (the open of a FIFO, a
// terminal that stopped reading, a frame being written): false drops the
// rest of a frame cut short. A failure is given at the next wait for a key.
bool serveSignalsDuringWait() {
  if (tty.suspending) return true;
  const int result = serveSuspendAndResize();
  if (display.sending && display.redrawOwed) return false;  // the screen goes out whole anyway
  if (result != kResultOk && result != kStoppedBySignal) tty.failure = result;
  return true;
}

// Waits for more bytes of the terminal, or for a signal; at most timeoutMs
// (-1 for ever). Sets escapeWaitOver when the time ran out.
int waitForBytes(int timeoutMs) {
  pollfd watched[2] = {{tty.descriptor, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  const int ready = poll(watched, 2, timeoutMs);
  if (ready < 0) return errno == EINTR ? kResultOk : kEndOfConsoleInput;
  if (ready == 0) {
    input.escapeWaitOver = true;
    return kResultOk;
  }
  if (watched[1].revents != 0) drainSignalWake();  // what the signals asked for is served next
  if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return kResultOk;
  const int result = fillReader(input.bytes);
  if (result == kStoppedBySignal) return result;
  if (result != kResultOk || input.bytes.ended) return kEndOfConsoleInput;
  input.escapeWaitOver = false;
  return kResultOk;
}

// Whether the terminal or a signal has something for the program now.
bool inputWaiting() {
  pollfd watched[2] = {{tty.descriptor, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  return poll(watched, 2, 0) > 0;
}

}  // namespace

bool startTerminal() {
  if (!isatty(STDIN_FILENO)) return false;
  const int descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int status = 0;
  if (tcgetattr(descriptor, &tty.originalModes) != 0) {
    close(descriptor);
    return false;
  }
  if (setupterm(nullptr, descriptor, &status) != OK) {
    // Without an entry of its own the terminal is taken for an xterm, and
    // told so at the end.
    const char* name = std::getenv("TERM");
    if (name == nullptr) {
      tty.substituteNote = "corvander: TERM is not set; the screen was drawn for an xterm\n";
    } else {
      tty.substituteNote = "corvander: no terminfo entry for TERM '" + escapedText(name) +
                           "'; the screen was drawn for an xterm\n";
    }
    if (setupterm("xterm", descriptor, &status) != OK) {
      close(descriptor);
      return false;
    }
  }
  display.caps = readTerminalCapabilities();
  input.keyStrings = readKeyStrings();
  input.utf8 = charactersAreUtf8();
  if (display.caps[Cap::CursorAddress].empty() || !takeTerminalSignals()) {
    close(descriptor);
    return false;
  }
  tty.descriptor = descriptor;
  input.bytes.descriptor = descriptor;
  onInterruptedWait = serveSignalsDuringWait;
  tty.active = true;
  noteSessionTerminal(descriptor);
  // Nothing is drawn yet: the first wait for a key shows the screen.
  setProgramModes();
  // The leave sequence and the modes found, for a fault's handler.
  armFaultExit(descriptor, plainScreen(), tty.originalModes);
  (void)send(display.caps[Cap::EnterAltScreen]);
  takeSize();
  forgetShown();
  return true;
}

bool terminalActive() { return tty.active; }

int terminalReadKey(const ScreenView& screen, Key& key) {
  if (tty.failure != kResultOk) return tty.failure;
  for (;;) {
    // One flag for every signal, so that a key of a paste costs no call here.
    if (signalNotes.arrived != 0) {
      signalNotes.arrived = 0;
      if (const int result = serveSignals(); result != kResultOk) return result;
    }
    if (hasUnreadBytes(input.bytes)) {
      // A key longer than the buffer is not waited for.
      const bool full = input.bytes.start == 0 && input.bytes.end == kReadAheadSize;
      const DecodedKey decoded = decodeKey(unreadBytes(input.bytes), input.escapeWaitOver || full,
                                           input.keyStrings, input.utf8);
      if (!decoded.needMoreBytes) {
        const bool redrawAsked = decoded.used == 1 && unreadBytes(input.bytes)[0] == kRedrawByte;
        input.bytes.start += decoded.used;
        input.escapeWaitOver = false;
        // Shown whole at the wait for the next key that has not come.
        if (redrawAsked) forgetShown();
        if (decoded.key.kind == KeyKind::Other) continue;
        key = decoded.key;
        return kResultOk;
      }
    }
    // The screen is shown when the program is about to wait for input that
    // has not come yet, not for every key of a burst.
    if (!inputWaiting()) {
      if (const int result = present(screen); result != kResultOk) return result;
    }
    const int timeoutMs = hasUnreadBytes(input.bytes) ? kEscapeWaitMs : -1;
    if (const int result = waitForBytes(timeoutMs); result != kResultOk) return result;
  }
}

void restoreTerminal(TerminalEnding ending, const ScreenView& screen) {
  if (!tty.active) return;
  tty.active = false;
  disarmFaultExit();
  noteSessionEnded();
  onInterruptedWait = nullptr;
  const bool finalScreenStays = display.caps[Cap::LeaveAltScreen].empty() && !tooSmall() &&
                                !hasMargins() && ending == TerminalEnding::Finished &&
                                terminationSignal == 0;
  // Where no screen of the user's own comes back, the final screen stays,
  // with the cursor at its top left; a larger terminal is cleared whole.
  leaveFullScreen(finalScreenStays
                      ? encodeFrame(display.shown, screen.cells, 0, 0, display.caps, placement()) +
                            display.caps[Cap::ExitAttributes]
                      : plainScreen());
  restoreSignals();
  // For a person; a standard error that is gone is no matter.
  if (!tty.substituteNote.empty()) (void)writeAll(STDERR_FILENO, tty.substituteNote);
}
