#!/usr/bin/env python3
"""Figures for the full-screen program in an 80 x 25 pseudo-terminal and in line mode.

Drives passes of the real program and reports:
  - the bytes of the title frame: everything sent from the start until the
    title screen ("Press Return..." with the cursor after it) is complete and
    the program waits,
  - the time from the start to that complete title frame,
  - the bytes sent to the terminal for one whole pass, from the start up to
    the another-world prompt,
  - the bytes sent per echoed key (characters typed one at a time at a prompt),
  - the program's peak resident memory,
  - line mode: the wall time of a batch of 2000 worlds through a pipe, with
    standard output to /dev/null and once to a pipe that is read (medians).

Goals: title frame within 700 bytes, title within 20 ms, a pass within 3,500
bytes, at most 16 bytes per echoed key, peak resident memory under 8 MiB, the
line-mode batch at least twice as fast as the baseline's (give the baseline
program with --baseline-binary to compare). The figures are printed; the
script never fails on them.

    python3 bench/terminal_bench.py [--binary build/corvander] [--runs 5]
        [--baseline-binary /path/to/older/corvander] [--term xterm-256color]
        [--check-emulator]
"""

import argparse
import codecs
import fcntl
import os
import resource
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata

ROWS, COLUMNS = 25, 80
WAIT_SECONDS = 10.0
TYPED = "xbcdefghijklmnopqrst"  # 20 keys; x keeps the another-world prompt asking

# The prompt before the cursor, and what to type at it. The page 3 wait has
# no prompt: it is found by the profile line's title two rows up.
TITLE_PROMPT = b"Press Return..."
ANOTHER_WORLD = b"Do you wish to create another world ?"
ANSWERS = [
    (ANOTHER_WORLD, None),  # the end of the pass
    (TITLE_PROMPT, b"\r"),
    (b"Do you wish to change path ?", b"n\r"),
    (b":4-Cluster      .:", b"2\r"),
    (b"[else comp. will do so]...>", b"n\r"),  # the starport is rolled
    (b"Press Enter", b"\r"),
    (b"Enter name ...", b"Okoro\r"),
    (b"Enter Hex Location ...", b"0304\r"),
]
PROFILE_TITLE = b"UNIVERSAL WORLD PROFILE"

# Line mode: one pass as typed lines (title, path, nature, starport rolled,
# page 1, name, hex location, page 3), "y" between worlds, "n" at the end.
LINE_MODE_WORLDS = 2000
LINE_MODE_PASS = b"\nn\n2\nn\n\nOkoro\n0304\n\n"

# DEC special graphics ("ESC ( 0" and the like), as the characters they show.
DEC_GRAPHICS = dict(zip(
    "_`abcdefghijklmnopqrstuvwxyz{|}~",
    "\u00a0\u25c6\u2592\u2409\u240c\u240d\u240a\u00b0\u00b1\u2424\u240b\u2518\u2510\u250c"
    "\u2514\u253c\u23ba\u23bb\u2500\u23bc\u23bd\u251c\u2524\u2534\u252c\u2502\u2264\u2265"
    "\u03c0\u2260\u00a3\u00b7"))

GROUND, ESCAPE, ESCAPE_INTERMEDIATE, CSI, STRING, STRING_ESCAPE, OSC_PALETTE, SKIP_ONE = range(8)


class Screen:
    """A terminal for text and cursor, colours ignored: what an xterm-like
    terminal, the Linux console or a VT100 shows for the bytes it is sent.

    Handles printable text (UTF-8, DEC special graphics through G0 to G3 and
    SO/SI), autowrap with the pending wrap in the last column, insert mode,
    CR, LF/VT/FF, BS, HT and tab stops, IND/NEL/RI, save and restore of the
    cursor, scrolling regions and origin mode, the alternate screen, and the
    control sequences for cursor motion (CUU CUD CUF CUB CNL CPL CHA HPA HPR
    VPA VPR CUP HVP CHT CBT), erasing (ED EL ECH, and their selective forms),
    editing (ICH DCH IL DL SU SD), REP, and the status reports (DSR, DA),
    answered into `responses`. SGR, OSC (including the Linux console's
    palette forms), DCS and other strings, charset announcements and the
    other modes are read and ignored."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.height, self.width = rows, columns
        self.responses = bytearray()
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.reset()

    # ----- state -----

    def _blank_grid(self):
        return [[" "] * self.width for _ in range(self.height)]

    def reset(self):
        """Power-on state (also RIS, ESC c)."""
        self.main = self._blank_grid()
        self.alternate = self._blank_grid()
        self.grid = self.main
        self.on_alternate = False
        self.row = self.column = 0
        self.wrap_pending = False
        self.top, self.bottom = 0, self.height - 1
        self.origin_mode = False
        self.autowrap = True
        self.insert_mode = False
        self.newline_mode = False
        self.charsets = ["B", "B", "B", "B"]
        self.shift = 0           # G0 or G1 in GL (SI, SO)
        self.single_shift = None
        self.tabs = set(range(8, self.width, 8))
        self.saved = None
        self.saved_main = None   # the cursor saved by mode 1049
        self.last_graphic = None
        self.cursor_visible = True
        self.state = GROUND
        self.sequence = bytearray()
        self.intermediates = bytearray()
        self.string_kind = None
        self.palette_left = 0
        self._decoder.reset()

    def line(self, row):
        return "".join(self.grid[row])

    def text(self):
        return "\n".join(self.line(r).rstrip() for r in range(self.height))

    # ----- input -----

    def feed(self, data):
        for byte in bytes(data):
            state = self.state
            if state == GROUND:
                if byte >= 0x20 and byte != 0x7F:
                    if byte < 0x80:
                        self._flush_utf8()
                        self._print(chr(byte))
                    else:
                        for character in self._decoder.decode(bytes([byte])):
                            self._print(character)
                    continue
                self._flush_utf8()
                self._control(byte)
            elif byte == 0x18 or byte == 0x1A:  # CAN, SUB: abandon the sequence
                self.state = GROUND
            elif byte == 0x1B and state not in (STRING, STRING_ESCAPE):
                self._enter_escape()
            elif state == ESCAPE:
                self._escape_byte(byte)
            elif state == ESCAPE_INTERMEDIATE:
                if byte < 0x20:
                    self._control(byte)
                elif byte < 0x30:
                    self.intermediates.append(byte)
                elif byte < 0x7F:
                    self.state = GROUND
                    self._escape_dispatch(bytes(self.intermediates), byte)
            elif state == CSI:
                if byte < 0x20:
                    self._control(byte)  # executed inside the sequence
                elif byte < 0x30:
                    self.intermediates.append(byte)
                elif byte < 0x40:
                    if self.intermediates:
                        self.sequence = None  # a parameter after an intermediate: malformed
                    elif self.sequence is not None:
                        self.sequence.append(byte)
                elif byte < 0x7F:
                    self.state = GROUND
                    if self.sequence is not None:
                        self._csi_dispatch(bytes(self.sequence), bytes(self.intermediates), byte)
            elif state == STRING:
                if byte == 0x07 and self.string_kind == "]":
                    self.state = GROUND
                elif byte == 0x1B:
                    self.state = STRING_ESCAPE
                elif self.string_kind == "]" and not self.sequence and byte in b"PR":
                    # The Linux console: ESC ] R resets the palette, ESC ] P
                    # nrrggbb sets one entry; neither has a terminator.
                    if byte == ord("R"):
                        self.state = GROUND
                    else:
                        self.state, self.palette_left = OSC_PALETTE, 7
                else:
                    self.sequence.append(byte)
            elif state == STRING_ESCAPE:
                if byte == ord("\\"):
                    self.state = GROUND
                elif byte == 0x1B:
                    pass
                else:  # ESC ends the string and starts something new
                    self._enter_escape()
                    self._escape_byte(byte)
            elif state == OSC_PALETTE:
                self.palette_left -= 1
                if self.palette_left <= 0:
                    self.state = GROUND
            elif state == SKIP_ONE:
                self.state = GROUND

    def _flush_utf8(self):
        for character in self._decoder.decode(b"", final=True):
            self._print(character)
        self._decoder.reset()

    def _enter_escape(self):
        self.state = ESCAPE
        self.intermediates = bytearray()

    def _escape_byte(self, byte):
        if byte < 0x20:
            self._control(byte)
        elif byte < 0x30:
            self.intermediates.append(byte)
            self.state = ESCAPE_INTERMEDIATE
        elif byte == ord("["):
            self.state, self.sequence = CSI, bytearray()
        elif byte in b"]PX^_":  # OSC, DCS, SOS, PM, APC: strings to ignore
            self.state, self.sequence, self.string_kind = STRING, bytearray(), chr(byte)
        elif byte < 0x7F:
            self.state = GROUND
            self._escape_dispatch(b"", byte)

    # ----- C0 controls -----

    def _control(self, byte):
        if byte == 0x1B:
            self._enter_escape()
        elif byte == 0x08:  # BS
            self.wrap_pending = False
            self.column = max(0, self.column - 1)
        elif byte == 0x09:  # HT; in the last column it stays, and so does a pending wrap
            self.column = self._next_tab(self.column)
        elif byte in (0x0A, 0x0B, 0x0C):  # LF, VT, FF
            self.wrap_pending = False
            self._index()
            if self.newline_mode:
                self.column = 0
        elif byte == 0x0D:  # CR
            self.wrap_pending = False
            self.column = 0
        elif byte == 0x0E:  # SO
            self.shift = 1
        elif byte == 0x0F:  # SI
            self.shift = 0
        # NUL (padding), BEL and the rest show nothing

    # ----- text -----

    def _print(self, character):
        charset = self.charsets[self.single_shift if self.single_shift is not None else self.shift]
        self.single_shift = None
        if charset == "0":
            character = DEC_GRAPHICS.get(character, character)
        elif charset == "A" and character == "#":
            character = "\u00a3"
        if unicodedata.combining(character):
            return
        width = 2 if unicodedata.east_asian_width(character) in "WF" else 1
        self._put(character, width)
        self.last_graphic = (character, width)

    def _put(self, character, width):
        if self.wrap_pending and self.autowrap:
            self.column = 0
            self._index()
        self.wrap_pending = False
        if width == 2 and self.column == self.width - 1:
            if not self.autowrap:
                return
            self.column = 0
            self._index()
        cells = self.grid[self.row]
        if self.insert_mode:
            cells[self.column:self.column] = [" "] * width
            del cells[self.width:]
        cells[self.column] = character
        if width == 2:
            cells[self.column + 1] = ""
        if self.column + width >= self.width:
            self.column = self.width - 1
            self.wrap_pending = self.autowrap
        else:
            self.column += width

    # ----- cursor -----

    def _index(self):
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.height - 1:
            self.row += 1

    def _reverse_index(self):
        if self.row == self.top:
            self._scroll_down(1)
        elif self.row > 0:
            self.row -= 1

    def _scroll_up(self, count, top=None):
        top = self.top if top is None else top
        count = min(count, self.bottom - top + 1)
        del self.grid[top:top + count]
        for _ in range(count):
            self.grid.insert(self.bottom - count + 1, [" "] * self.width)

    def _scroll_down(self, count, top=None):
        top = self.top if top is None else top
        count = min(count, self.bottom - top + 1)
        del self.grid[self.bottom - count + 1:self.bottom + 1]
        for _ in range(count):
            self.grid.insert(top, [" "] * self.width)

    def _next_tab(self, column):
        later = [t for t in self.tabs if t > column]
        return min(later) if later else self.width - 1

    def _previous_tab(self, column):
        earlier = [t for t in self.tabs if t < column]
        return max(earlier) if earlier else 0

    def _go_row(self, row):
        """Absolute row, 0-based, relative to the top margin in origin mode."""
        if self.origin_mode:
            self.row = min(max(self.top + row, self.top), self.bottom)
        else:
            self.row = min(max(row, 0), self.height - 1)

    def _go_column(self, column):
        self.column = min(max(column, 0), self.width - 1)

    def _up(self, count):
        limit = self.top if self.row >= self.top else 0
        self.row = max(limit, self.row - count)

    def _down(self, count):
        limit = self.bottom if self.row <= self.bottom else self.height - 1
        self.row = min(limit, self.row + count)

    def _save_cursor(self):
        self.saved = (self.row, self.column, self.origin_mode, list(self.charsets), self.shift)

    def _restore_cursor(self):
        self.wrap_pending = False
        if self.saved is None:
            self.row = self.column = 0
            self.origin_mode = False
            self.charsets, self.shift = ["B", "B", "B", "B"], 0
            return
        self.row, self.column, self.origin_mode, charsets, self.shift = self.saved
        self.charsets = list(charsets)
        self.row = min(self.row, self.height - 1)
        self.column = min(self.column, self.width - 1)

    # ----- erasing and editing -----

    def _erase(self, row, start, end):
        cells = self.grid[row]
        for c in range(max(0, start), min(end, self.width)):
            cells[c] = " "

    def _erase_display(self, mode):
        self.wrap_pending = False
        if mode == 0:
            self._erase(self.row, self.column, self.width)
            for r in range(self.row + 1, self.height):
                self._erase(r, 0, self.width)
        elif mode == 1:
            for r in range(self.row):
                self._erase(r, 0, self.width)
            self._erase(self.row, 0, self.column + 1)
        elif mode == 2:
            for r in range(self.height):
                self._erase(r, 0, self.width)
        # 3 clears the saved lines, which are not shown

    def _erase_line(self, mode):
        self.wrap_pending = False
        if mode == 0:
            self._erase(self.row, self.column, self.width)
        elif mode == 1:
            self._erase(self.row, 0, self.column + 1)
        elif mode == 2:
            self._erase(self.row, 0, self.width)

    def _insert_lines(self, count, delete=False):
        if not self.top <= self.row <= self.bottom:
            return
        self.wrap_pending = False
        (self._scroll_up if delete else self._scroll_down)(count, top=self.row)
        self.column = 0

    # ----- ESC and CSI -----

    def _escape_dispatch(self, intermediates, final):
        final = chr(final)
        if intermediates:
            first = chr(intermediates[0])
            if first in "()*+" and len(intermediates) == 1:
                self.charsets["()*+".index(first)] = final
            elif first in "-./" and len(intermediates) == 1:
                self.charsets["-./".index(first) + 1] = final
            elif intermediates == b"#" and final == "8":  # DECALN
                self.grid[:] = [["E"] * self.width for _ in range(self.height)]
                self.top, self.bottom, self.origin_mode = 0, self.height - 1, False
                self.row = self.column = 0
                self.wrap_pending = False
            # ESC % G and the other announcements change nothing shown
            return
        if final == "7":
            self._save_cursor()
        elif final == "8":
            self._restore_cursor()
        elif final == "D":
            self.wrap_pending = False
            self._index()
        elif final == "E":
            self.wrap_pending = False
            self._index()
            self.column = 0
        elif final == "M":
            self.wrap_pending = False
            self._reverse_index()
        elif final == "H":
            self.tabs.add(self.column)
        elif final == "c":
            self.reset()
        elif final == "N":
            self.single_shift = 2
        elif final == "O":
            self.single_shift = 3
        elif final == "n":
            self.shift = 2
        elif final == "o":
            self.shift = 3
        # ESC = ESC > (keypad), ESC < (leave VT52), ESC \ (a lone ST): nothing shown

    def _csi_dispatch(self, raw, intermediates, final):
        final = chr(final)
        private = ""
        if raw[:1] in (b"?", b">", b"=", b"<"):
            private, raw = chr(raw[0]), raw[1:]
        numbers = []
        for field in raw.split(b";") if raw else []:
            field = field.split(b":")[0]
            if field and not field.isdigit():
                return  # malformed
            numbers.append(int(field) if field else 0)

        def number(index, default):
            value = numbers[index] if index < len(numbers) else 0
            return value if value else default

        if intermediates:
            if intermediates == b"!" and final == "p" and not private:  # DECSTR
                self.insert_mode = self.origin_mode = self.wrap_pending = False
                self.top, self.bottom = 0, self.height - 1
                self.charsets, self.shift, self.single_shift = ["B", "B", "B", "B"], 0, None
                self.saved = None
                self.cursor_visible = True
            return  # cursor styles and the like
        if private == "?":
            if final in "hl":
                for mode in numbers:
                    self._private_mode(mode, final == "h")
            elif final == "J":
                self._erase_display(number(0, 0) if numbers else 0)
            elif final == "K":
                self._erase_line(number(0, 0) if numbers else 0)
            return  # ?s ?r (saved modes), ?c (Linux cursor shape), ?n and the rest
        if private:
            return  # CSI > c, CSI > 4;1 m, ...

        count = number(0, 1)
        if final == "A":
            self.wrap_pending = False
            self._up(count)
        elif final in "Be":
            self.wrap_pending = False
            self._down(count)
        elif final in "Ca":
            self.wrap_pending = False
            self._go_column(self.column + count)
        elif final == "D":
            self.wrap_pending = False
            self._go_column(self.column - count)
        elif final == "E":
            self.wrap_pending = False
            self._down(count)
            self.column = 0
        elif final == "F":
            self.wrap_pending = False
            self._up(count)
            self.column = 0
        elif final in "G`":
            self.wrap_pending = False
            self._go_column(count - 1)
        elif final in "Hf":
            self.wrap_pending = False
            self._go_row(number(0, 1) - 1)
            self._go_column(number(1, 1) - 1)
        elif final == "d":
            self.wrap_pending = False
            self._go_row(count - 1)
        elif final == "I":
            self.wrap_pending = False
            for _ in range(count):
                self.column = self._next_tab(self.column)
        elif final == "Z":
            self.wrap_pending = False
            for _ in range(count):
                self.column = self._previous_tab(self.column)
        elif final == "J":
            self._erase_display(number(0, 0))
        elif final == "K":
            self._erase_line(number(0, 0))
        elif final == "X":
            self.wrap_pending = False
            self._erase(self.row, self.column, self.column + count)
        elif final == "@":
            self.wrap_pending = False
            cells = self.grid[self.row]
            count = min(count, self.width - self.column)
            cells[self.column:self.column] = [" "] * count
            del cells[self.width:]
        elif final == "P":
            self.wrap_pending = False
            cells = self.grid[self.row]
            count = min(count, self.width - self.column)
            del cells[self.column:self.column + count]
            cells.extend([" "] * count)
        elif final == "L":
            self._insert_lines(count)
        elif final == "M":
            self._insert_lines(count, delete=True)
        elif final == "S":
            self._scroll_up(count)
        elif final == "T" and len(numbers) <= 1:  # five parameters: mouse tracking
            self._scroll_down(count)
        elif final == "b":
            if self.last_graphic is not None:
                character, width = self.last_graphic
                for _ in range(min(count, self.width * self.height)):
                    self._put(character, width)
        elif final == "g":
            mode = number(0, 0)
            if mode == 0:
                self.tabs.discard(self.column)
            elif mode == 3:
                self.tabs.clear()
        elif final in "hl":
            for mode in numbers:
                if mode == 4:
                    self.insert_mode = final == "h"
                elif mode == 20:
                    self.newline_mode = final == "h"
        elif final == "r":
            top, bottom = number(0, 1) - 1, min(number(1, self.height), self.height) - 1
            if top < bottom:
                self.top, self.bottom = top, bottom
                self.wrap_pending = False
                self._go_row(0)
                self.column = 0
        elif final == "s" and not numbers:
            self._save_cursor()
        elif final == "u" and not numbers:
            self._restore_cursor()
        elif final == "n":
            mode = number(0, 0)
            if mode == 5:
                self.responses += b"\x1b[0n"
            elif mode == 6:
                row = self.row - self.top if self.origin_mode else self.row
                self.responses += b"\x1b[%d;%dR" % (row + 1, self.column + 1)
        elif final == "c" and number(0, 0) == 0:
            self.responses += b"\x1b[?1;2c"
        elif final == "[" and not numbers:
            self.state = SKIP_ONE  # the Linux console ignores the next byte
        # m (SGR), t (window), q (LEDs) and the rest: nothing shown

    def _private_mode(self, mode, on):
        if mode == 6:
            self.origin_mode = on
            self.wrap_pending = False
            self._go_row(0)
            self.column = 0
        elif mode == 7:
            self.autowrap = on
            if not on:
                self.wrap_pending = False
        elif mode == 25:
            self.cursor_visible = on
        elif mode in (47, 1047, 1049):
            if mode == 1049 and on:
                self._save_cursor()
                self.saved_main = self.saved
            if on and not self.on_alternate:
                self.grid, self.on_alternate = self.alternate, True
                if mode == 1049:
                    self.grid[:] = self._blank_grid()
            elif not on and self.on_alternate:
                if mode == 1047:
                    self.grid[:] = self._blank_grid()
                self.grid, self.on_alternate = self.main, False
            if mode == 1049 and not on:
                self.saved = self.saved_main
                self._restore_cursor()
        elif mode == 1048:
            (self._save_cursor if on else self._restore_cursor)()

    # ----- questions for the benchmark -----

    def cursor_column(self):
        """Where the next character goes: past the last column while a wrap is pending."""
        return self.column + 1 if self.wrap_pending else self.column

    def before_cursor(self, text):
        if isinstance(text, bytes):
            text = text.decode("latin-1")
        column = self.cursor_column()
        start = column - len(text)
        return start >= 0 and "".join(self.grid[self.row][start:column]) == text

    def profile_waiting(self):
        """Page 3: the title on row 3, the cursor after the profile line on row 4."""
        column = self.cursor_column()
        return (self.row == 3 and column >= 3 + 42 and PROFILE_TITLE.decode() in self.line(2)
                and self.line(3)[column:].strip() == "")


def check_emulator():
    """The emulator against hand-made byte strings; returns the failures."""
    failures = []

    def expect(name, data, lines=None, cursor=None, pending=None):
        screen = Screen()
        screen.feed(data)
        for row, wanted in (lines or {}).items():
            got = screen.line(row).rstrip()
            if got != wanted:
                failures.append("%s: row %d is %r, not %r" % (name, row, got, wanted))
        if cursor is not None and (screen.row, screen.column) != cursor:
            failures.append("%s: cursor at %r, not %r" % (name, (screen.row, screen.column), cursor))
        if pending is not None and screen.wrap_pending != pending:
            failures.append("%s: pending wrap %r" % (name, screen.wrap_pending))
        return screen

    full = b"x" * 79 + b"Y"
    expect("pending wrap", full, {0: "x" * 79 + "Y", 1: ""}, (0, 79), True)
    expect("wrap on the next character", full + b"Z", {1: "Z"}, (1, 1), False)
    expect("CR cancels", full + b"\rA", {0: "A" + "x" * 78 + "Y", 1: ""}, (0, 1))
    expect("BS cancels", full + b"\bQ", {0: "x" * 78 + "QY", 1: ""}, (0, 79), False)
    expect("CUP cancels", full + b"\x1b[1;80HZ", {0: "x" * 79 + "Z", 1: ""}, (0, 79), True)
    expect("HPA cancels", full + b"\x1b[3GZ", {0: "xxZ" + "x" * 76 + "Y"}, (0, 3))
    expect("CUF cancels", full + b"\x1b[CZ", {0: "x" * 79 + "Z", 1: ""}, (0, 79), True)
    expect("EL cancels", full + b"\x1b[KZ", {0: "x" * 79 + "Z", 1: ""})
    expect("SGR keeps", full + b"\x1b[1;37;44mZ", {1: "Z"}, (1, 1))
    expect("no autowrap", b"\x1b[?7l" + full + b"Z", {0: "x" * 79 + "Z", 1: ""}, (0, 79), False)
    expect("last cell", b"\x1b[25;80HQ", {24: " " * 79 + "Q"}, (24, 79), True)
    expect("scroll at the bottom", b"top\x1b[25;80HQR", {0: "", 23: " " * 79 + "Q", 24: "R"}, (24, 1))
    expect("REP", b"ab\x1b[4b", {0: "abbbbb"}, (0, 6))
    expect("REP wraps", b"\x1b[1;79H-\x1b[3b", {0: " " * 78 + "--", 1: "--"}, (1, 2))
    expect("ECH", b"abcdef\x1b[3G\x1b[2X", {0: "ab  ef"}, (0, 2))
    expect("EL modes", b"abcdef\x1b[3G\x1b[1K", {0: "   def"})
    expect("EL 2", b"abcdef\x1b[3G\x1b[2K", {0: ""}, (0, 2))
    expect("EL 0", b"abcdef\x1b[3G\x1b[0K", {0: "ab"})
    expect("ED 0", b"aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[J", {0: "aaa", 1: "b", 2: ""})
    expect("ED 1", b"aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[1J", {0: "", 1: "  b", 2: "ccc"})
    expect("ED 2 keeps the cursor", b"aaa\x1b[2J", {0: ""}, (0, 3))
    expect("VPA HPA CHA", b"\x1b[5d\x1b[7`A\x1b[3GB", {4: "  B   A"}, (4, 3))
    expect("CUU CUD CUF CUB", b"\x1b[10;10H\x1b[2A\x1b[3B\x1b[4C\x1b[6DX\x1b[AY", {10: "       X", 9: "        Y"})
    expect("CUP f and defaults", b"\x1b[3;4fA\x1b[HB\x1b[;5HC", {0: "B   C", 2: "   A"})
    expect("motion clamps", b"\x1b[99;99HA\x1b[99DB\x1b[99AC", {0: " C", 24: "B" + " " * 78 + "A"})
    expect("charset selects", b"\x1b(0qx\x1b(Bq\x1b)0\x0eq\x0fq", {0: "\u2500\u2502q\u2500q"})
    expect("private modes", b"\x1b[?25l\x1b[?1h\x1b=A\x1b[?12;25h", {0: "A"}, (0, 1))
    expect("alternate screen", b"main\x1b[?1049h\x1b[22;0;0talt\x1b[?1049l\x1b[23;0;0t",
           {0: "main"}, (0, 4))
    expect("alternate clears", b"main\x1b[?1049hX", {0: "    X"})
    expect("LF keeps the column", b"ab\ncd", {0: "ab", 1: "  cd"})
    expect("HT", b"a\tb\x1b[3g\tc", {0: "a       b" + " " * 70 + "c"})
    expect("CHT CBT", b"\x1b[2Ia\x1b[Zb\x1b[2Zc", {0: "        c       b"}, (0, 9))
    expect("IL DL", b"1\r\n2\r\n3\x1b[2;1H\x1b[L", {0: "1", 1: "", 2: "2", 3: "3"})
    expect("DL", b"1\r\n2\r\n3\x1b[1;1H\x1b[M", {0: "2", 1: "3", 2: ""})
    expect("ICH DCH", b"abcdef\x1b[2G\x1b[2@\x1b[5G\x1b[P", {0: "a  bdef"})
    expect("insert mode", b"abc\x1b[G\x1b[4hXY\x1b[4lZ", {0: "XYZbc"})
    expect("scrolling region", b"\x1b[2;4r\x1b[4;1HA\nB\nC", {0: "", 1: "A", 2: " B", 3: "  C", 4: ""}, (3, 3))
    expect("region LF stops inside", b"\x1b[2;4r\x1b[4HA\n\n", {1: "A", 2: "", 3: "", 4: ""}, (3, 1))
    expect("origin mode", b"\x1b[5;10r\x1b[?6h\x1b[2;3HA", {5: "  A"})
    expect("RI at the top", b"one\x1b[H\x1bMtwo", {0: "two", 1: "one"})
    expect("save and restore", b"\x1b[3;3H\x1b7\x1b[10;10H\x1b8X\x1b[s\x1b[1;1H\x1b[uY", {2: "  XY"})
    expect("OSC", b"\x1b]0;title\x07A\x1b]2;t\x1b\\B", {0: "AB"})
    expect("Linux palette", b"\x1b]P0000000A\x1b]RB", {0: "AB"})
    expect("DCS", b"\x1bP1$r0m\x1b\\A", {0: "A"})
    expect("UTF-8", "h\u00e9\u2500x".encode(), {0: "h\u00e9\u2500x"}, (0, 4))
    expect("split sequences", b"\x1b[1", None)
    screen = Screen()
    for byte in b"\x1b[3;5HA\x1b[2bB\xc3\xa9":
        screen.feed(bytes([byte]))
    if screen.line(2).rstrip() != "    AAAB\u00e9":
        failures.append("byte at a time: %r" % screen.line(2).rstrip())
    expect("NUL padding", b"\x1b[H\x1b[J\x00\x00A", {0: "A"})
    expect("CAN", b"\x1b[12\x18A", {0: "A"})
    expect("VT52 leave and keypad", b"\x1b<\x1b>A", {0: "A"})
    expect("DECSTR", b"\x1b[5;9r\x1b[!pA", {0: "A"})
    screen = expect("prompt before the cursor", b"\x1b[2;1HPress Return...")
    if not screen.before_cursor(b"Press Return..."):
        failures.append("before_cursor does not find the prompt")
    screen = expect("prompt in the last column", b"\x1b[2;66HPress Return...")
    if not screen.before_cursor(b"Press Return..."):
        failures.append("before_cursor misses a prompt ending in column 80")
    return failures


class Program:
    def __init__(self, binary, work_dir, term):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS")}
        environment["TERM"] = term
        self.started = time.perf_counter()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                os.chdir(work_dir)
                os.execve(binary, ["corvander"], environment)
            finally:
                os._exit(127)
        os.close(slave)
        self.master = master
        self.screen = Screen()
        self.received = bytearray()
        self.last_arrival = self.started
        self.closed = False

    def read(self, timeout):
        """Reads what arrives within timeout seconds; False once the terminal has closed."""
        if self.closed:
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            self.closed = True
            return False
        self.last_arrival = time.perf_counter()
        self.received += chunk
        self.screen.feed(chunk)
        if self.screen.responses:  # what a terminal answers to a status request
            self.send(bytes(self.screen.responses))
            self.screen.responses.clear()
        return True

    def wait_for(self, predicate):
        deadline = time.perf_counter() + WAIT_SECONDS
        while not predicate():
            if time.perf_counter() > deadline or not self.read(0.05):
                return predicate()
        return True

    def settle(self, quiet=0.05):
        """Reads until nothing has come for `quiet` seconds."""
        length = -1
        while length != len(self.received) and not self.closed:
            length = len(self.received)
            self.read(quiet)

    def send(self, data):
        os.write(self.master, data)

    def peak_kib(self):
        """The program's own peak resident set since its exec, from /proc."""
        try:
            with open("/proc/%d/status" % self.pid) as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def finish(self):
        deadline = time.perf_counter() + WAIT_SECONDS
        while not self.closed and time.perf_counter() < deadline:
            self.read(0.05)
        if not self.closed:
            os.kill(self.pid, 9)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.master)
        return status


def screen_dump(program):
    return "\n".join("  |%s|" % program.screen.line(r) for r in range(ROWS))


def run_pass(program):
    """Answers every step from the title to the another-world prompt."""
    def prompt():
        for text, answer in ANSWERS:
            if program.screen.before_cursor(text):
                return text, answer
        if program.screen.profile_waiting():
            return PROFILE_TITLE, b"\r"
        return None

    mark = 0
    while True:
        # A prompt counts once the program has drawn something after the last answer.
        if not program.wait_for(lambda: len(program.received) > mark and prompt() is not None):
            raise RuntimeError("no known prompt after byte %d:\n%r\n%s"
                               % (mark, bytes(program.received[mark:])[-400:], screen_dump(program)))
        program.settle(0.02)
        _, answer = prompt()
        if answer is None:
            return
        mark = len(program.received)
        program.send(answer)


def make_work_dir():
    work_dir = tempfile.mkdtemp(prefix="corvander-bench-")
    with open(os.path.join(work_dir, "corvande.dat"), "wb") as config:
        config.write(b"world.txt\r\n")
    return work_dir


def one_session(binary, term, measure_keys):
    work_dir = make_work_dir()
    try:
        program = Program(binary, work_dir, term)
        if not program.wait_for(lambda: program.screen.before_cursor(TITLE_PROMPT)):
            raise RuntimeError("no title screen:\n%r\n%s" % (bytes(program.received[-400:]), screen_dump(program)))
        program.settle()  # the frame is complete once nothing more comes
        title_ms = (program.last_arrival - program.started) * 1000.0
        title_bytes = len(program.received)

        run_pass(program)
        program.settle()
        pass_bytes = len(program.received)

        per_key = None
        if measure_keys:
            before = len(program.received)
            for count in range(1, len(TYPED) + 1):
                shown = ANOTHER_WORLD + TYPED[:count].encode()
                program.send(TYPED[count - 1].encode())
                if not program.wait_for(lambda: program.screen.before_cursor(shown)):
                    raise RuntimeError("no echo of %r:\n%s" % (TYPED[count - 1], screen_dump(program)))
            program.settle()
            per_key = (len(program.received) - before) / len(TYPED)
            program.send(b"\r")  # x...: asked again
            program.wait_for(lambda: program.screen.before_cursor(ANOTHER_WORLD))
            program.settle(0.02)
        peak_kib = program.peak_kib()
        program.send(b"n\r")
        status = program.finish()
        if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
            raise RuntimeError("the program ended with wait status %d" % status)
        return title_ms, title_bytes, pass_bytes, per_key, len(program.received), peak_kib
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def line_mode_input(worlds=LINE_MODE_WORLDS):
    return b"y\n".join([LINE_MODE_PASS] * worlds) + b"n\n"


def line_mode_batch(binary, work_dir, data, stdout_to_pipe, stderr=subprocess.DEVNULL):
    """One batch through a pipe; returns (wall seconds, exit status, stdout bytes, stderr)."""
    started = time.perf_counter()
    process = subprocess.Popen([binary], stdin=subprocess.PIPE, cwd=work_dir,
                               stdout=subprocess.PIPE if stdout_to_pipe else subprocess.DEVNULL,
                               stderr=stderr)
    out, err = process.communicate(data)
    seconds = time.perf_counter() - started
    return seconds, process.returncode, len(out or b""), err


def line_mode_figures(binary, runs):
    """Medians of the batch with stdout to /dev/null and to a pipe, and a check of the dialogue."""
    data = line_mode_input()
    work_dir = make_work_dir()
    try:
        _, status, _, err = line_mode_batch(binary, work_dir, data, False, stderr=subprocess.PIPE)
        prompts = err.count(ANOTHER_WORLD)
        note = None
        if status != 0 or prompts != LINE_MODE_WORLDS:
            note = "the check run ended with status %d after %d of %d worlds" % (status, prompts, LINE_MODE_WORLDS)
        null_times, pipe_times, piped_bytes = [], [], 0
        for _ in range(runs):
            null_times.append(line_mode_batch(binary, work_dir, data, False)[0])
            seconds, _, piped_bytes, _ = line_mode_batch(binary, work_dir, data, True)
            pipe_times.append(seconds)
        return null_times, pipe_times, piped_bytes, note
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "corvander"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline-binary", help="an older program to compare the line-mode batch with")
    parser.add_argument("--term", default="xterm-256color", help="TERM for the pseudo-terminal runs")
    parser.add_argument("--check-emulator", action="store_true",
                        help="only check the terminal model on hand-made bytes")
    arguments = parser.parse_args()
    if arguments.check_emulator:
        failures = check_emulator()
        for failure in failures:
            print("  " + failure)
        print("terminal model: %s" % ("%d failures" % len(failures) if failures else "all checks pass"))
        return 1 if failures else 0
    binary = os.path.abspath(arguments.binary)
    if not os.access(binary, os.X_OK):
        print("no program at %s: build it first" % binary, file=sys.stderr)
        return 0
    runs_wanted = max(1, arguments.runs)

    runs = [one_session(binary, arguments.term, measure_keys=(i == 0)) for i in range(runs_wanted)]
    title_times = [r[0] for r in runs]
    _, _, _, per_key, total_bytes, _ = runs[0]
    title_sizes = sorted(r[1] for r in runs)
    pass_sizes = sorted(r[2] for r in runs)  # the worlds differ, and so do their reports
    title_bytes, pass_bytes = statistics.median_low(title_sizes), statistics.median_low(pass_sizes)
    # ru_maxrss of the children counts the forked copy of this interpreter
    # before exec as well; /proc's VmHWM is the program's alone.
    children_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss  # KiB on Linux
    own_kib = max((r[5] for r in runs if r[5] is not None), default=None)
    launcher_kib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss

    null_times, pipe_times, piped_bytes, note = line_mode_figures(binary, runs_wanted)
    batch = statistics.median(null_times)
    baseline = None
    if arguments.baseline_binary:
        baseline_binary = os.path.abspath(arguments.baseline_binary)
        baseline_null, _, _, baseline_note = line_mode_figures(baseline_binary, runs_wanted)
        baseline = statistics.median(baseline_null)

    def verdict(ok):
        return "ok" if ok else "OVER GOAL"

    print("corvander terminal figures (%s, TERM=%s, %d runs)" % (binary, arguments.term, len(runs)))
    def spread(sizes):
        return "" if sizes[0] == sizes[-1] else ", %d to %d" % (sizes[0], sizes[-1])

    print("  bytes for the title frame %d%s  (start to the waiting title screen; goal <= 700: %s)"
          % (title_bytes, spread(title_sizes), verdict(title_bytes <= 700)))
    print("  start to title screen     median %.2f ms, min %.2f ms, max %.2f ms  (goal <= 20 ms: %s)"
          % (statistics.median(title_times), min(title_times), max(title_times),
             verdict(statistics.median(title_times) <= 20.0)))
    print("  bytes for one pass        %d%s  (median; start to the another-world prompt; goal <= 3500: %s)"
          % (pass_bytes, spread(pass_sizes), verdict(pass_bytes <= 3500)))
    print("  bytes per echoed key      %.2f  (%d keys typed one at a time; goal <= 16, ideally 1: %s)"
          % (per_key, len(TYPED), verdict(per_key <= 16.0)))
    print("  bytes for the session     %d  (the pass, the typing and the end)" % total_bytes)
    if own_kib is not None:
        print("  peak resident memory      %.2f MiB  (the program's VmHWM; goal < 8 MiB: %s)"
              % (own_kib / 1024.0, verdict(own_kib < 8 * 1024)))
    print("  children's ru_maxrss      %.2f MiB  (includes this interpreter's image, %.2f MiB, forked before exec)"
          % (children_kib / 1024.0, launcher_kib / 1024.0))
    if baseline is not None:
        goal = "baseline %.3f s, %.2f times as fast; goal >= 2: %s" % (
            baseline, baseline / batch, verdict(baseline / batch >= 2.0))
        if baseline_note:
            goal += "; baseline: " + baseline_note
    else:
        goal = "goal: at least twice as fast as the baseline; give --baseline-binary to compare"
    print("  line mode, %d worlds    median %.3f s, min %.3f s, max %.3f s  (stdout and stderr to /dev/null; %s)"
          % (LINE_MODE_WORLDS, batch, min(null_times), max(null_times), goal))
    print("  ... stdout to a pipe      median %.3f s, min %.3f s, max %.3f s  (%d bytes read from it)"
          % (statistics.median(pipe_times), min(pipe_times), max(pipe_times), piped_bytes))
    if note:
        print("  line mode: " + note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
