// encodeFrame from the encoder's own picture of one screen to another, on a
// few terminal types, with libvterm as the terminal.
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/erase_check.h"
#include "console/frame_encoder.h"
#include "console/libvterm_terminal.h"
#include "fuzz_check.h"

// The terminfo headers define many short macro names, so they come last.
#include <curses.h>
#include <term.h>

namespace {

constexpr const char* kTerminals[] = {"xterm-256color", "linux", "vt100", "screen", "ansi"};
constexpr std::size_t kTerminalCount = std::size(kTerminals);
constexpr int kMostRectangles = 5;

const std::array<TerminalCapabilities, kTerminalCount>& capabilities() {
  static const std::array<TerminalCapabilities, kTerminalCount> all = [] {
    std::array<TerminalCapabilities, kTerminalCount> caps;
    const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    for (std::size_t i = 0; i < kTerminalCount; ++i) {
      int status = 0;
      FUZZ_CHECK(setupterm(kTerminals[i], fd, &status) == OK);
      caps[i] = readTerminalCapabilities();
      FUZZ_CHECK(!caps[i][Cap::CursorAddress].empty());
      del_curterm(cur_term);
    }
    close(fd);
    return caps;
  }();
  return all;
}

// The input's bytes in order, zeros once they have run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// UTF-8 characters of one cell, as the console model holds them where the
// locale's character set is UTF-8, and what each is.
struct Utf8Character {
  std::string_view bytes;
  char32_t character;
};
constexpr Utf8Character kUtf8Characters[] = {{"\xc3\xab", U'\u00EB'},
                                             {"\xe2\x82\xac", U'\u20AC'},
                                             {"\xce\xa9", U'\u03A9'},
                                             {"\xd0\x96", U'\u0416'}};

// A rectangle of one character, or of text taken from the input (0x7F then
// a byte: a UTF-8 character), in one pair of colours or over the colours
// already there.
void paintRectangle(Bytes& in, ScreenCells& cells) {
  const int row = in.next() % kScreenRows;
  const int column = in.next() % kScreenColumns;
  const int height = 1 + in.next() % (kScreenRows - row);
  const int width = 1 + in.next() % (kScreenColumns - column);
  const std::uint8_t colours = in.next();
  const std::uint8_t fill = in.next();
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c) {
      ConsoleCell& cell = cells[r][c];
      const std::uint8_t chosen = fill < 0x80 ? fill : in.next();
      cell.character = static_cast<char>(chosen);
      cell.trailing = {};
      if (chosen == 0x7F) {
        const std::string_view bytes =
            kUtf8Characters[in.next() % std::size(kUtf8Characters)].bytes;
        cell.character = bytes[0];
        for (std::size_t i = 1; i < bytes.size(); ++i) cell.trailing[i - 1] = bytes[i];
      }
      if ((colours & 0x80) == 0) {
        cell.textColour = colours & 15;
        cell.backgroundColour = (colours >> 4) & 7;
      }
    }
  }
}

struct Frame {
  ScreenCells cells;
  int cursorRow = 0;
  int cursorColumn = 0;
};

void readCursor(Bytes& in, Frame& frame) {
  frame.cursorRow = in.next() % kScreenRows;
  frame.cursorColumn = in.next() % kScreenColumns;
}

void paint(Bytes& in, Frame& frame) {
  const int rectangles = in.next() % (kMostRectangles + 1);
  for (int i = 0; i < rectangles; ++i) paintRectangle(in, frame.cells);
}

// ---- libvterm as the terminal

bool isPalette(const VTermColor& colour, int index) {
  return VTERM_COLOR_IS_INDEXED(&colour) && !VTERM_COLOR_IS_DEFAULT_FG(&colour) &&
         !VTERM_COLOR_IS_DEFAULT_BG(&colour) && colour.indexed.idx == index;
}

// Whether libvterm's cell shows the wanted one; its text colour counts where
// there is a character and, on colour terminals, under the cursor.
bool showsCell(const VTermScreenCell& cell, const ConsoleCell& want, bool underCursor,
               const TerminalCapabilities& caps) {
  const auto byte = static_cast<unsigned char>(want.character);
  char32_t glyph = byte >= 32 && byte <= 126 ? byte : U'?';
  for (const Utf8Character& utf8 : kUtf8Characters) {
    if (want.character == utf8.bytes[0] && want.trailing[0] == utf8.bytes[1] &&
        (utf8.bytes.size() < 3 || want.trailing[1] == utf8.bytes[2])) {
      glyph = utf8.character;
    }
  }
  const char32_t shown = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  if (shown != glyph) return false;
  if (caps.colours < 8) return (cell.attrs.reverse != 0) == (want.backgroundColour == kLightGrey);
  if (!isPalette(cell.bg, kTerminalColourIndex[want.backgroundColour]) || cell.attrs.reverse != 0) {
    return false;
  }
  if (glyph == U' ' && !underCursor) return true;
  const bool bright = want.textColour > 7;
  const int index =
      kTerminalColourIndex[want.textColour & 7] + (bright && caps.colours >= 16 ? 8 : 0);
  const bool bold = bright && caps.colours < 16 && !caps[Cap::EnterBold].empty();
  return isPalette(cell.fg, index) && (cell.attrs.bold != 0) == bold;
}

// Every cell and the cursor; with am and no xenl, a bottom-right cell that
// can neither be written, nor filled by inserting a character, nor erased
// stays as libvterm started it.
void checkShows(VTerm* vt, const Frame& frame, const TerminalCapabilities& caps) {
  const bool inserts = !caps[Cap::InsertCharacter].empty() || !caps[Cap::ParmInsert].empty() ||
                       !caps[Cap::EnterInsert].empty();
  const bool lastCellLeft = caps.autoMargins && !caps.newlineGlitch && !inserts &&
                            !(caps.backColourErase || caps.colours < 8);
  VTermScreen* screen = vterm_obtain_screen(vt);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      if (lastCellLeft && row == kScreenRows - 1 && column == kScreenColumns - 1) {
        FUZZ_CHECK(cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
        continue;
      }
      const bool underCursor = row == frame.cursorRow && column == frame.cursorColumn;
      const ConsoleCell& want = frame.cells[row][column];
      if (!showsCell(cell, want, underCursor, caps)) {
        std::fprintf(stderr,
                     "row %d column %d: wanted 0x%02x in %d on %d; shown 0x%02x, fg %s%d, bg "
                     "%s%d, bold %d, reverse %d\n",
                     row, column, static_cast<unsigned char>(want.character), want.textColour,
                     want.backgroundColour, cell.chars[0],
                     VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? "default " : "", cell.fg.indexed.idx,
                     VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? "default " : "", cell.bg.indexed.idx,
                     cell.attrs.bold, cell.attrs.reverse);
        FUZZ_CHECK(showsCell(cell, want, underCursor, caps));
      }
    }
  }
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
  FUZZ_CHECK(position.row == frame.cursorRow && position.col == frame.cursorColumn);
}

// The bytes with each repeat (rep: a character, then CSI n b) written out as
// the n copies it stands for: libvterm 0.1.4 takes a repeat that leaves the
// cursor on the last column as if it had written that column too.
std::string withRepeatsSpelledOut(std::string_view bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes.compare(at, 2, "\x1b[") == 0 && !out.empty() &&
        static_cast<unsigned char>(out.back()) >= 32 && out.back() != 127) {
      const std::size_t final = bytes.find_first_not_of("0123456789", at + 2);
      if (final != std::string_view::npos && bytes[final] == 'b') {
        std::size_t count = 0;
        for (std::size_t i = at + 2; i < final; ++i) count = count * 10 + (bytes[i] - '0');
        out.append(std::max<std::size_t>(count, 1), out.back());
        at = final;
        continue;
      }
    }
    out += bytes[at];
  }
  return out;
}

void sendFrame(VTerm* vt, TerminalPicture& picture, bool& defaultPen, const Frame& frame,
               const TerminalCapabilities& caps) {
  const std::string bytes =
      encodeFrame(picture, frame.cells, frame.cursorRow, frame.cursorColumn, caps);
  if (std::getenv("FUZZ_SHOW_BYTES") != nullptr) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 32 && byte < 127) {
        std::fputc(c, stderr);
      } else {
        std::fprintf(stderr, "\\x%02x", byte);
      }
    }
    std::fputc('\n', stderr);
  }
  // A line feed may reach the terminal as CR LF.
  FUZZ_CHECK(bytes.find('\n') == std::string::npos);
  if (!caps.backColourErase)
    FUZZ_CHECK(eraseOutsideDefaultPen(bytes, defaultPen) == std::string_view::npos);
  const std::string shown = withRepeatsSpelledOut(bytes);
  vterm_input_write(vt, shown.data(), shown.size());
  checkShows(vt, frame, caps);
  // The picture is what the terminal shows: nothing is left to send.
  FUZZ_CHECK(encodeFrame(picture, frame.cells, frame.cursorRow, frame.cursorColumn, caps).empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  capabilities();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  const std::size_t terminal = in.next() % kTerminalCount;
  const TerminalCapabilities& caps = capabilities()[terminal];
  Frame shown;
  const std::uint8_t base = in.next();
  for (auto& row : shown.cells) {
    row.fill(ConsoleCell{' ', static_cast<std::uint8_t>(base & 15),
                         static_cast<std::uint8_t>((base >> 4) & 7)});
  }
  readCursor(in, shown);
  paint(in, shown);
  Frame wanted = shown;
  readCursor(in, wanted);
  paint(in, wanted);

  // UTF-8, as the terminal of a locale whose character set is.
  VTermPointer vt = newTerminal(true);
  TerminalPicture picture = unknownPicture();
  bool defaultPen = false;  // not known at first
  sendFrame(vt.get(), picture, defaultPen, shown, caps);
  sendFrame(vt.get(), picture, defaultPen, wanted, caps);
  return 0;
}
