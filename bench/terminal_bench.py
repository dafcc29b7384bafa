#!/usr/bin/env python3
"""Figures for the full-screen program in an 80 x 25 pseudo-terminal.

Drives passes of the real program and reports:
  - the time from start to the title screen (the first "Press Return..."),
  - the bytes sent to the terminal for one whole pass,
  - the bytes sent per echoed key (characters typed one at a time at a prompt),
  - the program's peak resident memory.

Goals: title within 20 ms, at most 16 bytes per echoed key, peak resident
memory under 8 MiB. The figures are printed; the script never fails on them.

    python3 bench/terminal_bench.py [--binary build/corvander] [--runs 5]
"""

import argparse
import fcntl
import os
import resource
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
WAIT_SECONDS = 10.0
TYPED = "xbcdefghijklmnopqrst"  # 20 keys; x keeps the another-world prompt asking

# The prompt before the cursor, and what to type at it. The page 3 wait has
# no prompt: it is found by the profile line's title two rows up.
ANSWERS = [
    (b"Do you wish to create another world ?", None),  # the end of the pass
    (b"Press Return...", b"\r"),
    (b"Do you wish to change path ?", b"n\r"),
    (b":4-Cluster      .:", b"2\r"),
    (b"[else comp. will do so]...>", b"n\r"),  # the starport is rolled
    (b"Press Enter", b"\r"),
    (b"Enter name ...", b"Okoro\r"),
    (b"Enter Hex Location ...", b"0304\r"),
]
PROFILE_TITLE = b"UNIVERSAL WORLD PROFILE"


class Screen:
    """Just enough of a terminal for what the program sends: text, cursor
    addressing, backspace, line ends and clearing; colours are ignored."""

    def __init__(self):
        self.rows = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        self.row = self.column = 0
        self.pending = bytearray()

    def feed(self, data):
        data = bytes(self.pending) + bytes(data)
        self.pending = bytearray()
        i = 0
        while i < len(data):
            byte = data[i]
            if byte == 0x1B:
                end = self._escape(data, i)
                if end is None:  # the rest comes with the next read
                    self.pending = bytearray(data[i:])
                    return
                i = end
                continue
            if byte == 0x08:
                self.column = max(0, self.column - 1)
            elif byte == 0x0D:
                self.column = 0
            elif byte == 0x0A:
                self.row = min(ROWS - 1, self.row + 1)
            elif 32 <= byte < 127:
                if self.column >= COLUMNS:
                    self.column, self.row = 0, min(ROWS - 1, self.row + 1)
                self.rows[self.row][self.column] = byte
                self.column += 1
            i += 1

    def _escape(self, data, i):
        if i + 1 >= len(data):
            return None
        kind = data[i + 1]
        if kind == ord("["):
            j = i + 2
            while j < len(data) and not 0x40 <= data[j] <= 0x7E:
                j += 1
            if j >= len(data):
                return None
            self._control(data[i + 2:j], data[j])
            return j + 1
        if kind in b"()":  # character set choice
            return i + 3 if i + 2 < len(data) else None
        return i + 2

    def _control(self, parameters, final):
        if parameters.startswith(b"?"):
            return
        numbers = [int(p) if p else 0 for p in parameters.split(b";")] if parameters else []
        if final == ord("H"):
            row = numbers[0] if numbers else 1
            column = numbers[1] if len(numbers) > 1 else 1
            self.row, self.column = max(0, row - 1), max(0, column - 1)
        elif final == ord("J") and (numbers or [0])[0] == 2:
            self.rows = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]

    def before_cursor(self, text):
        start = self.column - len(text)
        return start >= 0 and self.rows[self.row][start:self.column] == text

    def profile_waiting(self):
        """Page 3: the title on row 3, the cursor after the profile line on row 4."""
        return (self.row == 3 and self.column >= 3 + 42 and PROFILE_TITLE in self.rows[2]
                and self.rows[3][self.column:].strip() == b"")


class Program:
    def __init__(self, binary, work_dir):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS")}
        environment["TERM"] = "xterm-256color"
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
        self.received += chunk
        self.screen.feed(chunk)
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
            raise RuntimeError("no known prompt after byte %d:\n%r" % (mark, bytes(program.received[mark:])[-400:]))
        program.settle(0.02)
        _, answer = prompt()
        if answer is None:
            return
        mark = len(program.received)
        program.send(answer)


def one_session(binary, measure_keys):
    work_dir = tempfile.mkdtemp(prefix="corvander-bench-")
    try:
        with open(os.path.join(work_dir, "corvande.dat"), "wb") as config:
            config.write(b"world.txt\r\n")
        program = Program(binary, work_dir)
        if not program.wait_for(lambda: b"Press Return..." in program.received):
            raise RuntimeError("no title screen:\n%r" % bytes(program.received[-400:]))
        title_ms = (time.perf_counter() - program.started) * 1000.0
        title_bytes = len(program.received)

        run_pass(program)
        program.settle()
        pass_bytes = len(program.received)

        per_key = None
        if measure_keys:
            before = len(program.received)
            for key in TYPED.encode():
                mark = len(program.received)
                program.send(bytes([key]))
                if not program.wait_for(lambda: bytes([key]) in program.received[mark:]):
                    raise RuntimeError("no echo of %r" % chr(key))
            program.settle()
            per_key = (len(program.received) - before) / len(TYPED)
            program.send(b"\r")  # x...: asked again
        peak_kib = program.peak_kib()
        program.send(b"n\r")
        status = program.finish()
        if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
            raise RuntimeError("the program ended with wait status %d" % status)
        return title_ms, title_bytes, pass_bytes, per_key, len(program.received), peak_kib
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "corvander"))
    parser.add_argument("--runs", type=int, default=5)
    arguments = parser.parse_args()
    binary = os.path.abspath(arguments.binary)
    if not os.access(binary, os.X_OK):
        print("no program at %s: build it first" % binary, file=sys.stderr)
        return 0

    runs = [one_session(binary, measure_keys=(i == 0)) for i in range(max(1, arguments.runs))]
    title_times = [r[0] for r in runs]
    _, title_bytes, pass_bytes, per_key, total_bytes, _ = runs[0]
    # ru_maxrss of the children counts the forked copy of this interpreter
    # before exec as well; /proc's VmHWM is the program's alone.
    children_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss  # KiB on Linux
    own_kib = max((r[5] for r in runs if r[5] is not None), default=None)
    launcher_kib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss

    def verdict(ok):
        return "ok" if ok else "OVER GOAL"

    print("corvander terminal figures (%s, %d runs)" % (binary, len(runs)))
    print("  start to title screen   median %.2f ms, min %.2f ms, max %.2f ms  (goal <= 20 ms: %s)"
          % (statistics.median(title_times), min(title_times), max(title_times),
             verdict(statistics.median(title_times) <= 20.0)))
    print("  bytes to the title      %d" % title_bytes)
    print("  bytes for one pass      %d  (start to the another-world prompt)" % pass_bytes)
    print("  bytes per echoed key    %.2f  (%d keys typed one at a time; goal <= 16: %s)"
          % (per_key, len(TYPED), verdict(per_key <= 16.0)))
    print("  bytes for the session   %d  (the pass, the typing and the end)" % total_bytes)
    if own_kib is not None:
        print("  peak resident memory    %.2f MiB  (the program's VmHWM; goal < 8 MiB: %s)"
              % (own_kib / 1024.0, verdict(own_kib < 8 * 1024)))
    print("  children's ru_maxrss    %.2f MiB  (includes this interpreter's image, %.2f MiB, forked before exec)"
          % (children_kib / 1024.0, launcher_kib / 1024.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
