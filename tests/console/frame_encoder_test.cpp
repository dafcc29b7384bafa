#include "console/frame_encoder.h"

#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "console/character_set.h"
#include "console/colours.h"
#include "console/erase_check.h"
#include "console/key_script.h"
#include "console/libvterm_terminal.h"
#include "console/text_console.h"
#include "control/screen_frame.h"

// The terminfo headers define many short macro names, so they come last.
#include <curses.h>
#include <term.h>

namespace {

// The capabilities of a terminal type, loaded as the program loads its own.
TerminalCapabilities capabilitiesOf(const char* name) {
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  const bool loaded = setupterm(name, fd, &status) == OK;
  close(fd);
  EXPECT_TRUE(loaded) << "no terminfo entry for " << name;
  if (!loaded) return {};
  TerminalCapabilities caps = readTerminalCapabilities();
  del_curterm(cur_term);
  return caps;
}

// ---- Screens as the program draws them (rows and columns 0-based)

void put(ScreenCells& cells, int row, int column, std::string_view text,
         std::uint8_t textColour = kBlack, std::uint8_t background = kLightGrey) {
  for (const char character : text) cells[row][column++] = {character, textColour, background};
}

// The program's own screens, drawn into the console model.
ScreenCells frame() {
  resetConsole();
  drawScreenFrame();
  return console.cells;
}

// The title as it waits for Return, with `typedText` typed after its prompt.
ScreenCells title(std::string_view typedText = "") {
  resetConsole();
  drawScreenFrame();
  scriptKeys(std::string(typedText) + "\r");
  showTitleScreen();
  stopScriptedKeys();
  return console.cells;
}

ScreenCells typed() { return title("x"); }

// Text over the whole panel, a white heading, a byte that is not printable,
// and red letter boxes one column wide and two rows high.
ScreenCells picker() {
  ScreenCells cells = frame();
  put(cells, 0, 3, "PORT", kWhite);
  put(cells, 0, 7, " TYPES :-");
  put(cells, 1, 3, " A.-Largest ,usually includes StarShip building yards.");
  put(cells, 2, 3, "    All repairs possible + Engine Overhaul.");
  put(cells, 4, 3, " B. 2nd largest ,SpaceShip building yards + StarShip repair dock.");
  put(cells, 7, 3, " C. Medium sized.Maybe SpaceShip construction.Minor-Major StS repairs.");
  put(cells, 9, 3, " D. Small. Minor repairs.Possibly refueling.");
  put(cells, 11, 3, " E. Tiny.Usually just a landing strip.Maybe refuelling.");
  put(cells, 13, 3, " X. None.Crash landings !!!.  \x01\xe9");
  put(cells, 16, 3, "Choose type..: [ DEFAULT = A ] Current choice :");
  for (int box = 1; box <= 7; ++box) {
    const int column = box <= 6 ? 9 + 2 * box : 39;
    put(cells, 17, column, std::string_view("ABCDEXA").substr(box - 1, 1), kBlack, kRed);
    put(cells, 18, column, " ", kBlack, kRed);
  }
  return cells;
}

// A UTF-8 character in a cell.
ConsoleCell utf8Cell(std::string_view bytes, std::uint8_t textColour = kBlack,
                     std::uint8_t background = kLightGrey) {
  ConsoleCell cell{bytes[0], textColour, background};
  for (std::size_t i = 1; i < bytes.size(); ++i) cell.trailing[i - 1] = bytes[i];
  return cell;
}

// The profile page of a name in UTF-8: "Zoë Prime", a run of ë, a euro sign
// in the last column, a cell whose bytes make no character (shown as '?'),
// and an ë in the screen's bottom-right corner.
ScreenCells named() {
  ScreenCells cells = title();
  put(cells, 3, 3, "Zo");
  cells[3][5] = utf8Cell("\xc3\xab");
  put(cells, 3, 6, " Prime");
  for (int column = 20; column < 30; ++column) cells[5][column] = utf8Cell("\xc3\xab", kWhite);
  cells[6][79] = utf8Cell("\xe2\x82\xac", kWhite, kBlue);
  cells[7][10] = utf8Cell(
      "\xc3"
      "A");
  cells[24][79] = utf8Cell("\xc3\xab", kWhite, kRed);
  return cells;
}

// The title with a letter in each corner of the screen and of the 77 x 22
// that fit a smaller terminal: the first and last rows and columns.
ScreenCells corners() {
  ScreenCells cells = title();
  for (const auto& [row, column] :
       {std::pair{0, 0}, {0, 76}, {0, 79}, {21, 0}, {21, 76}, {24, 0}, {24, 76}, {24, 79}}) {
    put(cells, row, column, "Z", kWhite, kRed);
  }
  return cells;
}

enum class Screen { Unknown, Frame, Title, Typed, Picker, Corners, Named };

ScreenCells cellsOf(Screen screen) {
  switch (screen) {
    case Screen::Frame: return frame();
    case Screen::Title: return title();
    case Screen::Typed: return typed();
    case Screen::Picker: return picker();
    case Screen::Corners: return corners();
    case Screen::Named: return named();
    case Screen::Unknown: break;
  }
  return {};
}

struct CursorCell {
  int row;
  int column;
};

CursorCell cursorOf(Screen screen) {
  switch (screen) {
    case Screen::Title: return {16, 18};
    case Screen::Typed: return {16, 19};
    case Screen::Picker: return {18, 39};
    default: return {0, 3};
  }
}

// ---- libvterm as the terminal

void feed(VTerm* vt, const std::string& bytes) {
  vterm_input_write(vt, bytes.data(), bytes.size());
}

bool isPalette(const VTermColor& colour, int index) {
  return VTERM_COLOR_IS_INDEXED(&colour) && !VTERM_COLOR_IS_DEFAULT_FG(&colour) &&
         !VTERM_COLOR_IS_DEFAULT_BG(&colour) && colour.indexed.idx == index;
}

// What is wrong with one cell as libvterm shows it, or "". Under the cursor
// a blank's text colour counts too.
std::string cellFault(const VTermScreenCell& cell, const ConsoleCell& want, bool underCursor,
                      const TerminalCapabilities& caps) {
  const auto byte = static_cast<unsigned char>(want.character);
  char32_t glyph = byte >= 32 && byte <= 126 ? byte : U'?';
  if (byte >= 0x80 && want.trailing[0] != 0) {
    const std::array<unsigned char, 4> bytes{byte, static_cast<unsigned char>(want.trailing[0]),
                                             static_cast<unsigned char>(want.trailing[1]),
                                             static_cast<unsigned char>(want.trailing[2])};
    const Utf8Sequence sequence = utf8SequenceAt(bytes);
    if (sequence.length > 0) glyph = sequence.character;
  }
  const char32_t shown = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  std::ostringstream fault;
  if (shown != glyph) {
    fault << "shows U+" << std::hex << static_cast<unsigned>(shown) << " for U+"
          << static_cast<unsigned>(glyph) << std::dec << " ";
  }
  if (caps.colours < 8) {
    if ((cell.attrs.reverse != 0) != (want.backgroundColour == kLightGrey)) {
      fault << "reverse " << cell.attrs.reverse;
    }
    return fault.str();
  }
  if (!isPalette(cell.bg, kTerminalColourIndex[want.backgroundColour])) fault << "background ";
  if (cell.attrs.reverse != 0) fault << "reverse ";
  const bool bright = want.textColour > 7;
  if (glyph != U' ' || underCursor) {
    const int index =
        kTerminalColourIndex[want.textColour & 7] + (bright && caps.colours >= 16 ? 8 : 0);
    if (!isPalette(cell.fg, index)) fault << "text colour ";
    if ((cell.attrs.bold != 0) != (bright && caps.colours < 16)) fault << "bold ";
  } else if (want.backgroundColour == kLightGrey &&
             !isPalette(cell.fg, kTerminalColourIndex[kBlack])) {
    fault << "blank not black on light grey";
  }
  return fault.str();
}

// Checks every cell and the cursor; a bottom-right cell that the terminal can
// neither write, nor fill by inserting a character, nor erase must stay as
// libvterm started it.
void expectShows(VTerm* vt, const ScreenCells& wanted, CursorCell cursor,
                 const TerminalCapabilities& caps) {
  const bool inserts = !caps[Cap::InsertCharacter].empty() || !caps[Cap::ParmInsert].empty() ||
                       !caps[Cap::EnterInsert].empty();
  const bool lastCellLeft = caps.autoMargins && !caps.newlineGlitch && !inserts &&
                            !(caps.backColourErase || caps.colours < 8);
  VTermScreen* screen = vterm_obtain_screen(vt);
  int faults = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      std::string fault;
      if (lastCellLeft && row == kScreenRows - 1 && column == kScreenColumns - 1) {
        if (cell.chars[0] != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) fault = "written";
      } else {
        const bool underCursor = row == cursor.row && column == cursor.column;
        fault = cellFault(cell, wanted[row][column], underCursor, caps);
      }
      if (!fault.empty() && ++faults <= 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": " << fault;
      }
    }
  }
  EXPECT_EQ(faults, 0) << "cells shown wrong";
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
  EXPECT_EQ(position.row, cursor.row);
  EXPECT_EQ(position.col, cursor.column);
}

// ---- The table

struct FrameCase {
  const char* terminal;
  Screen shown;
  Screen wanted;
  std::size_t budget;  // 0: none
  const char* name;
};

const FrameCase kFrameCases[] = {
    {"xterm-256color", Screen::Unknown, Screen::Title, 700, "Xterm256TitleFromUnknown"},
    {"xterm-256color", Screen::Unknown, Screen::Frame, 0, "Xterm256FrameFromUnknown"},
    {"xterm-256color", Screen::Frame, Screen::Title, 0, "Xterm256TitleOnFrame"},
    {"xterm-256color", Screen::Title, Screen::Picker, 0, "Xterm256PickerOnTitle"},
    {"xterm-256color", Screen::Picker, Screen::Title, 0, "Xterm256TitleOnPicker"},
    {"xterm-256color", Screen::Title, Screen::Typed, 1, "Xterm256TypedCharacter"},
    {"xterm-256color", Screen::Title, Screen::Corners, 0, "Xterm256CornersOnTitle"},
    {"linux", Screen::Unknown, Screen::Title, 0, "LinuxTitleFromUnknown"},
    {"linux", Screen::Unknown, Screen::Frame, 0, "LinuxFrameFromUnknown"},
    {"linux", Screen::Title, Screen::Picker, 0, "LinuxPickerOnTitle"},
    {"linux", Screen::Title, Screen::Typed, 1, "LinuxTypedCharacter"},
    {"vt100", Screen::Unknown, Screen::Title, 0, "Vt100TitleFromUnknown"},
    {"vt100", Screen::Unknown, Screen::Frame, 0, "Vt100FrameFromUnknown"},
    {"vt100", Screen::Title, Screen::Picker, 0, "Vt100PickerOnTitle"},
    {"vt100", Screen::Title, Screen::Typed, 1, "Vt100TypedCharacter"},
    {"vt220", Screen::Unknown, Screen::Picker, 0, "Vt220PickerFromUnknown"},
    {"vt220", Screen::Picker, Screen::Title, 0, "Vt220TitleOnPicker"},
    {"screen", Screen::Unknown, Screen::Title, 0, "ScreenTitleFromUnknown"},
    {"screen", Screen::Title, Screen::Picker, 0, "ScreenPickerOnTitle"},
    {"ansi", Screen::Unknown, Screen::Picker, 0, "AnsiPickerFromUnknown"},
    {"ansi", Screen::Picker, Screen::Title, 0, "AnsiTitleOnPicker"},
    {"ansi", Screen::Title, Screen::Corners, 0, "AnsiCornersOnTitle"},
    {"xterm-256color", Screen::Unknown, Screen::Named, 0, "Xterm256NamedFromUnknown"},
    {"xterm-256color", Screen::Title, Screen::Named, 0, "Xterm256NamedOnTitle"},
    {"xterm-256color", Screen::Named, Screen::Title, 0, "Xterm256TitleOnNamed"},
    {"linux", Screen::Title, Screen::Named, 0, "LinuxNamedOnTitle"},
    {"vt100", Screen::Title, Screen::Named, 0, "Vt100NamedOnTitle"},
    {"ansi", Screen::Title, Screen::Named, 0, "AnsiNamedOnTitle"},
};

class FrameEncoderTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameEncoderTable, TerminalShowsTheWantedFrame) {
  const FrameCase& test = GetParam();
  const TerminalCapabilities caps = capabilitiesOf(test.terminal);
  ASSERT_FALSE(caps[Cap::CursorAddress].empty());
  const bool named = test.shown == Screen::Named || test.wanted == Screen::Named;
  VTermPointer vt = newTerminal(std::string_view(test.terminal) == "xterm-256color" || named);
  TerminalPicture picture = unknownPicture();
  if (test.shown != Screen::Unknown) {
    const CursorCell cursor = cursorOf(test.shown);
    feed(vt.get(), encodeFrame(picture, cellsOf(test.shown), cursor.row, cursor.column, caps));
  }
  const ScreenCells wanted = cellsOf(test.wanted);
  const CursorCell cursor = cursorOf(test.wanted);
  // Told which rows changed since the frame before, the encoder sends the
  // same bytes as when it looks at every row.
  std::uint32_t changedRows = 0;
  if (test.shown != Screen::Unknown) {
    const ScreenCells before = cellsOf(test.shown);
    for (int row = 0; row < kScreenRows; ++row) {
      if (before[row] != wanted[row]) changedRows |= std::uint32_t{1} << row;
    }
    TerminalPicture told = picture;
    TerminalPicture looked = picture;
    EXPECT_EQ(encodeFrame(told, wanted, cursor.row, cursor.column, caps, {}, changedRows),
              encodeFrame(looked, wanted, cursor.row, cursor.column, caps));
  }
  const std::string bytes = encodeFrame(picture, wanted, cursor.row, cursor.column, caps);
  std::printf("[  bytes   ] %s: %zu\n", test.name, bytes.size());
  feed(vt.get(), bytes);
  expectShows(vt.get(), wanted, cursor, caps);
  if (test.budget > 0) {
    EXPECT_LE(bytes.size(), test.budget);
  }
  EXPECT_EQ(bytes.find('\n'), std::string::npos) << "a line feed may reach the terminal as CR LF";
  if (!caps.backColourErase) {
    bool defaultPen = false;
    EXPECT_EQ(eraseOutsideDefaultPen(bytes, defaultPen), std::string::npos)
        << "erases in the wrong colours";
  }
  EXPECT_EQ(encodeFrame(picture, wanted, cursor.row, cursor.column, caps), "")
      << "the picture is not what the terminal shows";
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameEncoderTable, ::testing::ValuesIn(kFrameCases),
                         [](const auto& each) { return std::string(each.param.name); });

// ---- The model shown at a place on a terminal of another size

struct PlacedCase {
  const char* terminal;
  FramePlacement placement;
  Screen shown;
  Screen wanted;
  const char* name;
};

// Centred on 100 x 30, and clipped to the 77 x 22 that fit (with a
// bottom-right cell that am without xenl forbids writing on ansi).
constexpr FramePlacement kCentred{30, 100, 2, 10, kScreenRows, kScreenColumns};
constexpr FramePlacement kClipped{22, 77, 0, 0, 22, 77};

const PlacedCase kPlacedCases[] = {
    {"xterm-256color", kCentred, Screen::Unknown, Screen::Title, "Xterm256CentredTitle"},
    {"xterm-256color", kCentred, Screen::Title, Screen::Picker, "Xterm256CentredPicker"},
    {"xterm-256color", kClipped, Screen::Unknown, Screen::Title, "Xterm256ClippedTitle"},
    {"xterm-256color", kClipped, Screen::Picker, Screen::Title, "Xterm256ClippedTitleOnPicker"},
    {"xterm-256color", kClipped, Screen::Title, Screen::Corners, "Xterm256ClippedCornersOnTitle"},
    {"linux", kCentred, Screen::Unknown, Screen::Picker, "LinuxCentredPicker"},
    {"vt100", kClipped, Screen::Unknown, Screen::Title, "Vt100ClippedTitle"},
    {"ansi", kCentred, Screen::Unknown, Screen::Title, "AnsiCentredTitle"},
    {"ansi", kClipped, Screen::Unknown, Screen::Title, "AnsiClippedTitle"},
    {"ansi", kClipped, Screen::Title, Screen::Picker, "AnsiClippedPickerOnTitle"},
    {"ansi", kClipped, Screen::Title, Screen::Corners, "AnsiClippedCornersOnTitle"},
};

class PlacedFrameTable : public ::testing::TestWithParam<PlacedCase> {};

// Every shown model cell at its place, every other cell as libvterm started
// it, and the cursor in the shown part.
TEST_P(PlacedFrameTable, ShowsThePlacedPartAndPaintsNothingElse) {
  const PlacedCase& test = GetParam();
  const FramePlacement& at = test.placement;
  // term.h defines `columns` as a macro: the fields by position.
  const auto [terminalRows, terminalColumns, top, left, shownRows, shownColumns] = at;
  const TerminalCapabilities caps = capabilitiesOf(test.terminal);
  VTermPointer vt = newTerminalOfSize(terminalRows, terminalColumns,
                                      std::string_view(test.terminal) == "xterm-256color");
  TerminalPicture picture = unknownPicture();
  if (test.shown != Screen::Unknown) {
    const CursorCell cursor = cursorOf(test.shown);
    feed(vt.get(), encodeFrame(picture, cellsOf(test.shown), cursor.row, cursor.column, caps, at));
  }
  const ScreenCells wanted = cellsOf(test.wanted);
  const CursorCell cursor = cursorOf(test.wanted);
  const std::string bytes = encodeFrame(picture, wanted, cursor.row, cursor.column, caps, at);
  std::printf("[  bytes   ] %s: %zu\n", test.name, bytes.size());
  feed(vt.get(), bytes);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  int faults = 0;
  for (int row = 0; row < terminalRows; ++row) {
    for (int column = 0; column < terminalColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const int r = row - top;
      const int c = column - left;
      std::string fault;
      if (r >= 0 && r < shownRows && c >= 0 && c < shownColumns) {
        const bool underCursor = r == std::min(cursor.row, shownRows - 1) &&
                                 c == std::min(cursor.column, shownColumns - 1);
        fault = cellFault(cell, wanted[r][c], underCursor, caps);
      } else if (cell.chars[0] != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        fault = "painted outside";
      }
      if (!fault.empty() && ++faults <= 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": " << fault;
      }
    }
  }
  EXPECT_EQ(faults, 0);
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt.get()), &position);
  EXPECT_EQ(position.row, top + std::min(cursor.row, shownRows - 1));
  EXPECT_EQ(position.col, left + std::min(cursor.column, shownColumns - 1));
  EXPECT_EQ(encodeFrame(picture, wanted, cursor.row, cursor.column, caps, at), "")
      << "the picture is not what the terminal shows";
}

INSTANTIATE_TEST_SUITE_P(Placed, PlacedFrameTable, ::testing::ValuesIn(kPlacedCases),
                         [](const auto& each) { return std::string(each.param.name); });

// ---- Each saving in use: a change that only the capability makes cheapest

struct SavingCase {
  const char* terminal;
  void (*shownChange)(ScreenCells& cells);   // the title changed, shown first
  CursorCell before;                         // with the cursor here
  void (*wantedChange)(ScreenCells& cells);  // the title changed, wanted
  CursorCell after;
  std::string (*expected)(const TerminalCapabilities& caps);  // found in the bytes
  const char* name;
};

void none(ScreenCells&) {}

void zOnDesktop(ScreenCells& cells, int row, int column) {
  cells[row][column] = {'Z', kLightGrey, kBlue};
}

const SavingCase kSavingCases[] = {
    // Forty letters in the panel taken away, a word after them kept.
    {"xterm-256color",
     [](ScreenCells& cells) { put(cells, 14, 10, std::string(40, 'A') + "end"); },
     {16, 18},
     [](ScreenCells& cells) { put(cells, 14, 50, "end"); },
     {16, 18},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::EraseChars], 40); },
     "EraseCharacters"},
    {"xterm-256color",
     [](ScreenCells& cells) { put(cells, 22, 60, std::string(20, '#'), kLightGrey, kBlue); },
     {16, 18},
     none,
     {16, 18},
     [](const TerminalCapabilities& c) { return c[Cap::ClearToEol]; },
     "EraseToEndOfLine"},
    // Four letters taken away: the erase goes on over the blanks after them.
    {"xterm-256color",
     [](ScreenCells& cells) { put(cells, 22, 60, "XXXX", kLightGrey, kBlue); },
     {16, 18},
     none,
     {16, 18},
     [](const TerminalCapabilities& c) { return c[Cap::ClearToEol]; },
     "EraseToEndOfLinePastTheChange"},
    {"xterm-256color",
     none,
     {16, 18},
     [](ScreenCells& cells) { put(cells, 14, 10, std::string(30, '=')); },
     {16, 18},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::RepeatChar], '=', 30); },
     "RepeatCharacter"},
    {"xterm-256color",
     none,
     {16, 18},
     [](ScreenCells& cells) { zOnDesktop(cells, 20, 60); },
     {20, 61},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::CursorAddress], 20, 60); },
     "CursorAddress"},
    {"xterm-256color",
     none,
     {16, 70},
     [](ScreenCells& cells) { put(cells, 16, 5, "Z"); },
     {16, 6},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::ColumnAddress], 5); },
     "ColumnAddress"},
    {"xterm-256color",
     none,
     {20, 60},
     [](ScreenCells& cells) { zOnDesktop(cells, 2, 60); },
     {2, 61},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::RowAddress], 2); },
     "RowAddress"},
    {"xterm-256color",
     none,
     {5, 60},
     [](ScreenCells& cells) { zOnDesktop(cells, 5, 0); },
     {5, 1},
     [](const TerminalCapabilities& c) { return c[Cap::CarriageReturn] + "Z"; },
     "CarriageReturn"},
    {"xterm-256color",
     none,
     {5, 11},
     [](ScreenCells& cells) { put(cells, 5, 10, "Z"); },
     {5, 11},
     [](const TerminalCapabilities& c) { return c[Cap::CursorLeft] + "Z"; },
     "CursorLeftOnce"},
    {"xterm-256color",
     none,
     {22, 79},
     [](ScreenCells& cells) { zOnDesktop(cells, 22, 70); },
     {22, 71},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::ParmLeft], 9) + "Z"; },
     "CursorLeft"},
    // Over the shadow, which the desktop's pen may not write over.
    {"xterm-256color",
     none,
     {5, 74},
     [](ScreenCells& cells) { zOnDesktop(cells, 5, 75); },
     {5, 76},
     [](const TerminalCapabilities& c) { return c[Cap::CursorRight] + "Z"; },
     "CursorRightOnce"},
    {"xterm-256color",
     none,
     {5, 74},
     [](ScreenCells& cells) { zOnDesktop(cells, 5, 78); },
     {5, 79},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::ParmRight], 4) + "Z"; },
     "CursorRight"},
    {"xterm-256color",
     none,
     {6, 10},
     [](ScreenCells& cells) { put(cells, 5, 10, "Z"); },
     {5, 11},
     [](const TerminalCapabilities& c) { return c[Cap::CursorUp]; },
     "CursorUpOnce"},
    {"xterm-256color",
     none,
     {15, 10},
     [](ScreenCells& cells) { put(cells, 10, 10, "Z"); },
     {10, 11},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::ParmUp], 5); },
     "CursorUp"},
    // xterm's cud1 is a line feed, which no motion relies on; ansi's is not.
    {"ansi",
     none,
     {5, 10},
     [](ScreenCells& cells) { put(cells, 6, 10, "Z"); },
     {6, 11},
     [](const TerminalCapabilities& c) { return c[Cap::CursorDown]; },
     "CursorDownOnce"},
    {"xterm-256color",
     none,
     {10, 10},
     [](ScreenCells& cells) { put(cells, 15, 10, "Z"); },
     {15, 11},
     [](const TerminalCapabilities& c) { return expandCapability(c[Cap::ParmDown], 5); },
     "CursorDown"},
};

// Shows the title as `shownChange` changes it, with the cursor at `before`,
// then as `wantedChange` does, with it at `after`; checks that the terminal
// shows that and the picture is what it shows. The bytes of that frame.
std::string showChange(const char* terminal, void (*shownChange)(ScreenCells& cells),
                       CursorCell before, void (*wantedChange)(ScreenCells& cells),
                       CursorCell after) {
  const TerminalCapabilities caps = capabilitiesOf(terminal);
  VTermPointer vt = newTerminal(std::string_view(terminal) == "xterm-256color");
  TerminalPicture picture = unknownPicture();
  ScreenCells shown = title();
  shownChange(shown);
  feed(vt.get(), encodeFrame(picture, shown, before.row, before.column, caps));
  ScreenCells wanted = title();
  wantedChange(wanted);
  const std::string bytes = encodeFrame(picture, wanted, after.row, after.column, caps);
  feed(vt.get(), bytes);
  expectShows(vt.get(), wanted, after, caps);
  EXPECT_EQ(encodeFrame(picture, wanted, after.row, after.column, caps), "")
      << "the picture is not what the terminal shows";
  return bytes;
}

class SavingTable : public ::testing::TestWithParam<SavingCase> {};

TEST_P(SavingTable, UsesTheCapability) {
  const SavingCase& test = GetParam();
  const std::string expected = test.expected(capabilitiesOf(test.terminal));
  ASSERT_FALSE(expected.empty());
  const std::string bytes =
      showChange(test.terminal, test.shownChange, test.before, test.wantedChange, test.after);
  EXPECT_NE(bytes.find(expected), std::string::npos) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Savings, SavingTable, ::testing::ValuesIn(kSavingCases),
                         [](const auto& each) { return std::string(each.param.name); });

// ---- Changes beside cells that stay as they are

struct ChangeCase {
  const char* terminal;
  void (*shownChange)(ScreenCells& cells);
  CursorCell before;
  void (*wantedChange)(ScreenCells& cells);
  CursorCell after;
  const char* name;
};

const ChangeCase kChangeCases[] = {
    // A key echoed after "ab", with a desktop cell and a red letter in the
    // same row changed since: three pens in one row.
    {"xterm-256color",
     [](ScreenCells& cells) { put(cells, 16, 18, "ab"); },
     {16, 20},
     [](ScreenCells& cells) {
       put(cells, 16, 18, "abc");
       zOnDesktop(cells, 16, 1);
       put(cells, 16, 70, "Q", kRed);
     },
     {16, 21},
     "EchoInARowChangedElsewhere"},
    // The blank under the cursor shows its own text colour already; an erase
    // of the letters around it must leave it so.
    {"linux",
     [](ScreenCells& cells) {
       put(cells, 14, 30, std::string(20, 'A'));
       cells[14][40] = {' ', kLightGrey, kLightGrey};
     },
     {14, 40},
     [](ScreenCells& cells) { cells[14][40].textColour = kLightGrey; },
     {14, 40},
     "EraseAroundTheCursorCell"},
};

class ChangeTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTable, TerminalShowsTheChange) {
  const ChangeCase& test = GetParam();
  showChange(test.terminal, test.shownChange, test.before, test.wantedChange, test.after);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTable, ::testing::ValuesIn(kChangeCases),
                         [](const auto& each) { return std::string(each.param.name); });

// Each byte of a cell counts, wherever in the row it lies (rows are compared
// eight bytes at a time, from both ends): in a row of letters, the
// character, the text colour and the background of one.
TEST(FrameEncoder, EveryByteOfACellCounts) {
  const TerminalCapabilities caps = capabilitiesOf("xterm-256color");
  ScreenCells letters = title();
  for (int column = 0; column < kScreenColumns; ++column) {
    put(letters, 8, column, std::string(1, static_cast<char>('a' + column % 26)));
  }
  for (const int column : {0, 1, 2, 5, 7, 8, 13, 40, 74, 77, 78, 79}) {
    for (const int byte : {0, 1, 2, 3}) {
      SCOPED_TRACE("column " + std::to_string(column) + ", byte " + std::to_string(byte));
      TerminalPicture picture = unknownPicture();
      VTermPointer vt = newTerminal(true);
      feed(vt.get(), encodeFrame(picture, letters, 16, 18, caps));
      ScreenCells wanted = letters;
      ConsoleCell& cell = wanted[8][column];
      if (byte == 0) cell.character = 'Z';
      if (byte == 1) cell.textColour = kRed;
      if (byte == 2) cell.backgroundColour = kRed;
      if (byte == 3) cell = utf8Cell("\xc3\xab");
      const std::string bytes = encodeFrame(picture, wanted, 16, 18, caps);
      EXPECT_FALSE(bytes.empty());
      feed(vt.get(), bytes);
      expectShows(vt.get(), wanted, {16, 18}, caps);
    }
  }
}

// Under bce a frame from nothing known starts with a clear in the desktop's
// blue, not in the default colours, nor in the panel's grey, which has more
// blanks but would leave the desktop in two stretches a row.
TEST(FrameEncoder, ClearsInTheDesktopsBlue) {
  const TerminalCapabilities caps = capabilitiesOf("xterm-256color");
  TerminalPicture picture = unknownPicture();
  const std::string bytes = encodeFrame(picture, title(), 16, 18, caps);
  EXPECT_LT(bytes.find("37;44m" + caps[Cap::ClearScreen]), 16u) << bytes;
}

// A clear is sent where it leaves fewer cells to send than the terminal
// shows now, and only there.
TEST(FrameEncoder, ClearsWhereThatLeavesFewerCells) {
  const TerminalCapabilities caps = capabilitiesOf("xterm-256color");
  TerminalPicture picture = unknownPicture();
  VTermPointer vt = newTerminal(true);
  feed(vt.get(), encodeFrame(picture, picker(), 18, 39, caps));
  ScreenCells desktop;
  for (auto& row : desktop) row.fill(ConsoleCell{' ', kLightGrey, kBlue});
  put(desktop, 12, 35, "Goodbye", kWhite, kBlue);
  std::string bytes = encodeFrame(picture, desktop, 12, 42, caps);
  EXPECT_NE(bytes.find(caps[Cap::ClearScreen]), std::string::npos) << bytes;
  feed(vt.get(), bytes);
  expectShows(vt.get(), desktop, {12, 42}, caps);
  put(desktop, 12, 35, "Farewell", kWhite, kBlue);
  bytes = encodeFrame(picture, desktop, 12, 43, caps);
  EXPECT_EQ(bytes.find(caps[Cap::ClearScreen]), std::string::npos) << bytes;
  feed(vt.get(), bytes);
  expectShows(vt.get(), desktop, {12, 43}, caps);
}

TEST(FrameEncoder, ReadsCapabilitiesWithoutPadding) {
  const TerminalCapabilities vt100 = capabilitiesOf("vt100");
  EXPECT_EQ(vt100[Cap::CursorAddress], "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(vt100[Cap::ClearScreen], "\x1b[H\x1b[J");
  EXPECT_EQ(vt100[Cap::EraseChars], "");
  EXPECT_EQ(vt100.colours, 0);
  EXPECT_TRUE(vt100.autoMargins && vt100.newlineGlitch && !vt100.backColourErase);
  const TerminalCapabilities xterm = capabilitiesOf("xterm-256color");
  EXPECT_EQ(xterm.colours, 256);
  EXPECT_TRUE(xterm.backColourErase);
  EXPECT_EQ(xterm[Cap::CursorDown], "\n");
  const TerminalCapabilities ansi = capabilitiesOf("ansi");
  EXPECT_TRUE(ansi.autoMargins && !ansi.newlineGlitch);
}

TEST(FrameEncoder, OneSequenceSetsBothColours) {
  const TerminalCapabilities caps = capabilitiesOf("xterm-256color");
  TerminalPicture picture = unknownPicture();
  VTermPointer vt = newTerminal(true);
  feed(vt.get(), encodeFrame(picture, frame(), 0, 3, caps));
  ScreenCells wanted = frame();
  put(wanted, 22, 40, "Z", kWhite, kRed);
  const std::string bytes = encodeFrame(picture, wanted, 0, 3, caps);
  EXPECT_NE(bytes.find("\x1b[97;41m"), std::string::npos) << bytes;
  feed(vt.get(), bytes);
  expectShows(vt.get(), wanted, {0, 3}, caps);
}

// The Linux console draws its cursor in the text colour of the cell under it.
TEST(FrameEncoder, CellUnderTheCursorKeepsItsTextColour) {
  const TerminalCapabilities caps = capabilitiesOf("linux");
  TerminalPicture picture = unknownPicture();
  VTermPointer vt = newTerminal(true);
  ScreenCells lightGreyBlank = frame();
  lightGreyBlank[5][10].textColour = kLightGrey;
  feed(vt.get(), encodeFrame(picture, lightGreyBlank, 5, 10, caps));

  // Elsewhere its text colour does not count: only the cursor moves.
  feed(vt.get(), encodeFrame(picture, frame(), 0, 3, caps));
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(vt.get()), VTermPos{5, 10}, &cell);
  EXPECT_TRUE(isPalette(cell.fg, kTerminalColourIndex[kLightGrey]));
  feed(vt.get(), encodeFrame(picture, frame(), 5, 10, caps));
  expectShows(vt.get(), frame(), {5, 10}, caps);
}

// With am and no xenl the cursor has already wrapped after the last column:
// only an absolute motion may follow.
TEST(FrameEncoder, AbsoluteMotionAfterTheLastColumn) {
  const TerminalCapabilities caps = capabilitiesOf("ansi");
  TerminalPicture picture = unknownPicture();
  encodeFrame(picture, frame(), 0, 3, caps);
  ScreenCells wanted = frame();
  put(wanted, 3, 79, "Z", kLightGrey, kBlue);
  put(wanted, 4, 0, "Y", kLightGrey, kBlue);
  const std::string bytes = encodeFrame(picture, wanted, 0, 3, caps);
  const std::size_t written = bytes.find('Z');
  ASSERT_NE(written, std::string::npos);
  const std::size_t after = written + 1;
  const std::size_t final = bytes.find_first_not_of("0123456789;", after + 2);
  EXPECT_TRUE(bytes.compare(after, 2, "\x1b[") == 0 && final != std::string::npos &&
              bytes[final] == 'H')
      << bytes.substr(after);
}

}  // namespace
