#!/usr/bin/env python3
"""Figures for the full-screen program in an 80 x 25 pseudo-terminal and in line mode.

The screen is read through libvterm (ctypes over libvterm.so), as the tests
read it. Drives passes of the real program and reports:
  - the bytes of the title frame: everything sent from the start until the
    title screen ("Press Return..." with the cursor after it) is complete,
  - the time from the start to that complete title frame,
  - the bytes for one whole pass, from the start up to the another-world
    prompt, with the starport rolled, and with it picked on the picker screen,
  - the bytes per echoed key (characters typed one at a time at a prompt),
  - the program's peak resident memory,
  - the time a paste of 1 MB at a prompt takes, from the paste until the
    program has taken it all and shows the screen,
  - with --callgrind: instructions (valgrind's callgrind) per echoed key,
    per full redraw (after a resize) and for one whole session with a pass,
  - line mode: the wall time of a batch of 2000 worlds through a pipe.

Goals: title frame within 700 bytes, title within 20 ms, a pass within 3,500
bytes, at most 16 bytes per echoed key, peak resident memory under 8 MiB, the
paste within 0.3 s, the line-mode batch at least twice as fast as the
baseline's (--baseline-binary). The figures are printed; the script never
fails on them.

    python3 bench/terminal_bench.py [--binary build/corvander] [--runs 5]
        [--baseline-binary /path/to/older/corvander] [--term xterm-256color]
        [--callgrind] [--no-line-mode]
"""

import argparse
import ctypes
import ctypes.util
import fcntl
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
WAIT_SECONDS = 10.0
TYPED = "xbcdefghijklmnopqrst"  # 20 keys; x keeps the another-world prompt asking

TITLE_PROMPT = b"Press Return..."
ANOTHER_WORLD = b"Do you wish to create another world ?"
STARPORT_QUESTION = b"[else comp. will do so]...>"
PICKER_PROMPT = "Choose type..:"
PROFILE_TITLE = "UNIVERSAL WORLD PROFILE"
# The prompt before the cursor, and what to type at it.
ANSWERS = [
    (ANOTHER_WORLD, None),  # the end of the pass
    (TITLE_PROMPT, b"\r"),
    (b"Do you wish to change path ?", b"n\r"),
    (b":4-Cluster      .:", b"2\r"),
    (STARPORT_QUESTION, b"n\r"),
    (b"Press Enter", b"\r"),
    (b"Enter name ...", b"Okoro\r"),
    (b"Enter Hex Location ...", b"0304\r"),
]

LINE_MODE_WORLDS = 2000
LINE_MODE_PASS = b"\nn\n2\nn\n\nOkoro\n0304\n\n"


class VTermPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class VTermRect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


def load_vterm():
    name = ctypes.util.find_library("vterm") or "libvterm.so.0"
    lib = ctypes.CDLL(name)
    lib.vterm_new.restype = ctypes.c_void_p
    lib.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
    lib.vterm_free.argtypes = [ctypes.c_void_p]
    lib.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.vterm_obtain_screen.restype = ctypes.c_void_p
    lib.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
    lib.vterm_obtain_state.restype = ctypes.c_void_p
    lib.vterm_obtain_state.argtypes = [ctypes.c_void_p]
    lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.vterm_input_write.restype = ctypes.c_size_t
    lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    lib.vterm_output_read.restype = ctypes.c_size_t
    lib.vterm_output_read.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    lib.vterm_state_get_cursorpos.argtypes = [ctypes.c_void_p, ctypes.POINTER(VTermPos)]
    lib.vterm_screen_get_text.restype = ctypes.c_size_t
    lib.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                          VTermRect]
    return lib


VTERM = load_vterm()


class Screen:
    """libvterm as an xterm-like terminal: the text of each row and the cursor."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.height, self.width = rows, columns
        self.vt = VTERM.vterm_new(rows, columns)
        VTERM.vterm_set_utf8(self.vt, 1)
        self.screen = VTERM.vterm_obtain_screen(self.vt)
        self.state = VTERM.vterm_obtain_state(self.vt)
        VTERM.vterm_screen_reset(self.screen, 1)

    def __del__(self):
        VTERM.vterm_free(self.vt)

    def feed(self, data):
        """Writes bytes to the terminal; gives what it answers (status reports)."""
        VTERM.vterm_input_write(self.vt, bytes(data), len(data))
        buffer = ctypes.create_string_buffer(4096)
        answer = VTERM.vterm_output_read(self.vt, buffer, len(buffer))
        return buffer.raw[:answer]

    def line(self, row):
        buffer = ctypes.create_string_buffer(self.width * 4 + 1)
        size = VTERM.vterm_screen_get_text(self.screen, buffer, len(buffer),
                                           VTermRect(row, row + 1, 0, self.width))
        return buffer.raw[:size].decode("utf-8", "replace").ljust(self.width)

    def cursor(self):
        position = VTermPos()
        VTERM.vterm_state_get_cursorpos(self.state, ctypes.byref(position))
        return position.row, position.col

    def before_cursor(self, text):
        """`text` ends right before the cursor (or in the last column, the
        cursor waiting there to wrap)."""
        text = text.decode("latin-1") if isinstance(text, bytes) else text
        row, column = self.cursor()
        line = self.line(row)
        ends = [column] + ([self.width] if column == self.width - 1 else [])
        return any(end >= len(text) and line[end - len(text):end] == text for end in ends)

    def profile_waiting(self):
        """Page 3: the title on row 3, the cursor after the profile line on row 4."""
        row, column = self.cursor()
        return (row == 3 and column >= 3 + 42 and PROFILE_TITLE in self.line(2)
                and self.line(3)[column:].strip() == "")

    def picker_waiting(self):
        """The picker: its prompt on row 17, the cursor in the choice box under its A."""
        return PICKER_PROMPT in self.line(16) and self.cursor() == (18, 39)


class Program:
    def __init__(self, binary, work_dir, term, prefix=()):
        master, slave = os.openpty()
        self.set_size(slave, ROWS, COLUMNS)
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
                command = list(prefix) + [binary]
                os.execve(command[0], command, environment)
            finally:
                os._exit(127)
        os.close(slave)
        self.master = master
        self.screen = Screen()
        self.received = bytearray()
        self.last_arrival = self.started
        self.closed = False

    @staticmethod
    def set_size(fd, rows, columns):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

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
        answer = self.screen.feed(chunk)
        if answer:
            self.send(answer)
        return True

    def wait_for(self, predicate, seconds=WAIT_SECONDS):
        deadline = time.perf_counter() + seconds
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

    def paste(self, data):
        """Writes all of `data` while reading what the program shows."""
        os.set_blocking(self.master, False)
        view = memoryview(data)
        while view:
            _, writable, _ = select.select([], [self.master], [], 0.01)
            if writable:
                try:
                    view = view[os.write(self.master, view[:4096]):]
                except BlockingIOError:
                    pass
            self.read(0)
        os.set_blocking(self.master, True)

    def resize(self, rows, columns):
        self.set_size(self.master, rows, columns)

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

    def finish(self, seconds=WAIT_SECONDS):
        deadline = time.perf_counter() + seconds
        while not self.closed and time.perf_counter() < deadline:
            self.read(0.05)
        if not self.closed:
            os.kill(self.pid, signal.SIGKILL)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.master)
        return status


def screen_dump(program):
    return "\n".join("  |%s|" % program.screen.line(r) for r in range(ROWS))


def run_pass(program, pick=None):
    """Answers every step from the title to the another-world prompt; with
    `pick`, the starport is chosen on the picker screen."""
    def prompt():
        for text, answer in ANSWERS:
            if program.screen.before_cursor(text):
                return answer if text != STARPORT_QUESTION or not pick else b"y\r"
        if program.screen.profile_waiting():
            return b"\r"
        if program.screen.picker_waiting():
            return pick + b"\r"
        return False

    mark = 0
    while True:
        # A prompt counts once the program has drawn something after the last answer.
        seconds = WAIT_SECONDS * (20 if program.slow else 1)
        if not program.wait_for(lambda: len(program.received) > mark and prompt() is not False,
                                seconds):
            raise RuntimeError("no known prompt after byte %d:\n%s" % (mark, screen_dump(program)))
        program.settle(0.02 * (20 if program.slow else 1))
        answer = prompt()
        if answer is None:
            return
        mark = len(program.received)
        program.send(answer)


def make_work_dir():
    work_dir = tempfile.mkdtemp(prefix="corvander-bench-")
    with open(os.path.join(work_dir, "corvande.dat"), "wb") as config:
        config.write(b"world.txt\r\n")
    return work_dir


def start(binary, term, work_dir, prefix=()):
    program = Program(binary, work_dir, term, prefix)
    program.slow = bool(prefix)
    if not program.wait_for(lambda: program.screen.before_cursor(TITLE_PROMPT),
                            WAIT_SECONDS * (20 if prefix else 1)):
        raise RuntimeError("no title screen:\n%s" % screen_dump(program))
    program.settle(1.0 if prefix else 0.05)  # the frame is complete once nothing more comes
    return program


def type_keys(program, prompt, keys):
    """Types each key once the one before is echoed after `prompt`."""
    for count in range(1, len(keys) + 1):
        program.send(keys[count - 1].encode())
        shown = prompt + keys[:count].encode()
        if not program.wait_for(lambda: program.screen.before_cursor(shown), WAIT_SECONDS * 20):
            raise RuntimeError("no echo of %r:\n%s" % (keys[count - 1], screen_dump(program)))
    program.settle(0.05)


def end(program):
    program.send(b"n\r")
    status = program.finish(WAIT_SECONDS * (20 if program.slow else 1))
    if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
        raise RuntimeError("the program ended with wait status %d" % status)


def one_session(binary, term, pick=None, measure_keys=False):
    """Title bytes and time, pass bytes, bytes per echoed key, peak memory."""
    work_dir = make_work_dir()
    try:
        program = start(binary, term, work_dir)
        title_ms = (program.last_arrival - program.started) * 1000.0
        title_bytes = len(program.received)
        run_pass(program, pick)
        program.settle()
        pass_bytes = len(program.received)
        per_key = None
        if measure_keys:
            before = len(program.received)
            type_keys(program, ANOTHER_WORLD, TYPED)
            per_key = (len(program.received) - before) / len(TYPED)
            program.send(b"\x1b")  # the line cleared: asked again
            program.wait_for(lambda: program.screen.before_cursor(ANOTHER_WORLD))
        peak_kib = program.peak_kib()
        end(program)
        return title_ms, title_bytes, pass_bytes, per_key, peak_kib
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def paste_seconds(binary, term, size=1 << 20):
    """A paste at the title's prompt, then Esc and one key: the time until
    that key shows before the cursor."""
    work_dir = make_work_dir()
    try:
        program = start(binary, term, work_dir)
        started = time.perf_counter()
        program.paste(b"x" * size + b"\x1bq")
        if not program.wait_for(lambda: program.screen.before_cursor(b"q"), 60.0):
            raise RuntimeError("the paste did not end:\n%s" % screen_dump(program))
        seconds = time.perf_counter() - started
        os.kill(program.pid, signal.SIGTERM)
        program.finish()
        return seconds
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def callgrind_instructions(binary, term, script):
    """Instructions of one session under callgrind; `script` drives it from the title on."""
    work_dir = make_work_dir()
    out = os.path.join(work_dir, "callgrind.out")
    try:
        program = start(binary, term, work_dir,
                        ["/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out])
        script(program)
        program.finish(WAIT_SECONDS * 20)
        with open(out) as profile:
            totals = re.search(r"^(?:summary|totals): (\d+)", profile.read(), re.M)
        return int(totals.group(1))
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def callgrind_figures(binary, term):
    """Instructions per echoed key and per full redraw (differences between
    sessions that differ only in those), and for a session with one pass."""
    keys, redraws = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst", 10

    def typed(count):
        def script(program):
            type_keys(program, TITLE_PROMPT, keys[:count])
            os.kill(program.pid, signal.SIGTERM)
        return script

    def resized(count):
        def script(program):
            for i in range(count):
                mark = len(program.received)
                program.resize(ROWS + (i + 1) % 2, COLUMNS + (i + 1) % 2)
                program.wait_for(lambda: len(program.received) > mark, WAIT_SECONDS * 20)
                program.settle(1.0)
            os.kill(program.pid, signal.SIGTERM)
        return script

    def one_pass(program):
        run_pass(program)
        program.settle(0.5)
        program.send(b"n\r")

    base = callgrind_instructions(binary, term, typed(0))
    per_key = (callgrind_instructions(binary, term, typed(len(keys))) - base) / len(keys)
    per_redraw = (callgrind_instructions(binary, term, resized(redraws)) - base) / redraws
    session = callgrind_instructions(binary, term, one_pass)
    return per_key, per_redraw, session


def line_mode_batch(binary, work_dir, data, stdout_to_pipe, stderr=subprocess.DEVNULL):
    """One batch through a pipe; returns (wall seconds, exit status, stdout bytes, stderr)."""
    started = time.perf_counter()
    process = subprocess.Popen([binary], stdin=subprocess.PIPE, cwd=work_dir,
                               stdout=subprocess.PIPE if stdout_to_pipe else subprocess.DEVNULL,
                               stderr=stderr)
    out, err = process.communicate(data)
    return time.perf_counter() - started, process.returncode, len(out or b""), err


def line_mode_figures(binary, runs):
    """Medians of the batch with stdout to /dev/null and to a pipe, and a check of the dialogue."""
    data = b"y\n".join([LINE_MODE_PASS] * LINE_MODE_WORLDS) + b"n\n"
    work_dir = make_work_dir()
    try:
        _, status, _, err = line_mode_batch(binary, work_dir, data, False, stderr=subprocess.PIPE)
        prompts = err.count(ANOTHER_WORLD)
        note = None
        if status != 0 or prompts != LINE_MODE_WORLDS:
            note = "the check run ended with status %d after %d of %d worlds" % (
                status, prompts, LINE_MODE_WORLDS)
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
    parser.add_argument("--callgrind", action="store_true", help="also count instructions (slow)")
    parser.add_argument("--no-line-mode", action="store_true", help="leave out the line-mode batch")
    arguments = parser.parse_args()
    binary = os.path.abspath(arguments.binary)
    if not os.access(binary, os.X_OK):
        print("no program at %s: build it first" % binary, file=sys.stderr)
        return 0
    runs = max(1, arguments.runs)
    term = arguments.term

    def verdict(ok):
        return "ok" if ok else "OVER GOAL"

    def spread(sizes):
        return "" if sizes[0] == sizes[-1] else ", %d to %d" % (sizes[0], sizes[-1])

    rolled = [one_session(binary, term, measure_keys=(i == 0)) for i in range(runs)]
    picked = [one_session(binary, term, pick=b"B") for _ in range(runs)]
    title_times = [r[0] for r in rolled]
    title_sizes = sorted(r[1] for r in rolled)
    pass_sizes = sorted(r[2] for r in rolled)  # the worlds differ, and so do their reports
    picker_sizes = sorted(r[2] for r in picked)
    title_bytes = statistics.median_low(title_sizes)
    pass_bytes = statistics.median_low(pass_sizes)
    per_key = rolled[0][3]
    own_kib = max((r[4] for r in rolled if r[4] is not None), default=None)
    print("corvander terminal figures (%s, TERM=%s, %d runs)" % (binary, term, runs))
    print("  bytes for the title frame %d%s  (start to the waiting title screen; goal <= 700: %s)"
          % (title_bytes, spread(title_sizes), verdict(title_bytes <= 700)))
    print("  start to title screen     median %.2f ms, min %.2f ms, max %.2f ms  (goal <= 20 ms: %s)"
          % (statistics.median(title_times), min(title_times), max(title_times),
             verdict(statistics.median(title_times) <= 20.0)))
    print("  bytes for one pass        %d%s  (median; start to the another-world prompt; goal <= 3500: %s)"
          % (pass_bytes, spread(pass_sizes), verdict(pass_bytes <= 3500)))
    print("  ... through the picker    %d%s  (median; the starport picked as B)"
          % (statistics.median_low(picker_sizes), spread(picker_sizes)))
    print("  bytes per echoed key      %.2f  (%d keys typed one at a time; goal <= 16, ideally 1: %s)"
          % (per_key, len(TYPED), verdict(per_key <= 16.0)))
    if own_kib is not None:
        print("  peak resident memory      %.2f MiB  (the program's VmHWM; goal < 8 MiB: %s)"
              % (own_kib / 1024.0, verdict(own_kib < 8 * 1024)))
    pastes = sorted(paste_seconds(binary, term) for _ in range(min(runs, 3)))
    print("  a 1 MB paste at a prompt  median %.3f s, min %.3f s  (until all is taken and shown; goal <= 0.3 s: %s)"
          % (statistics.median(pastes), pastes[0], verdict(statistics.median(pastes) <= 0.3)))
    if arguments.callgrind:
        key, redraw, session = callgrind_figures(binary, term)
        print("  instructions per echoed key   %.0f  (callgrind; goal <= 40,000: %s)"
              % (key, verdict(key <= 40000)))
        print("  instructions per full redraw  %.0f  (callgrind, after a resize)" % redraw)
        print("  instructions for one pass     %.0f  (callgrind, the whole session with one pass)" % session)
    if arguments.no_line_mode:
        return 0
    null_times, pipe_times, piped_bytes, note = line_mode_figures(binary, runs)
    batch = statistics.median(null_times)
    goal = "goal: at least twice as fast as the baseline; give --baseline-binary to compare"
    if arguments.baseline_binary:
        baseline_null, _, _, baseline_note = line_mode_figures(
            os.path.abspath(arguments.baseline_binary), runs)
        baseline = statistics.median(baseline_null)
        goal = "baseline %.3f s, %.2f times as fast; goal >= 2: %s" % (
            baseline, baseline / batch, verdict(baseline / batch >= 2.0))
        if baseline_note:
            goal += "; baseline: " + baseline_note
    print("  line mode, %d worlds    median %.3f s, min %.3f s, max %.3f s  (stdout and stderr to /dev/null; %s)"
          % (LINE_MODE_WORLDS, batch, min(null_times), max(null_times), goal))
    print("  ... stdout to a pipe      median %.3f s, min %.3f s, max %.3f s  (%d bytes read from it)"
          % (statistics.median(pipe_times), min(pipe_times), max(pipe_times), piped_bytes))
    if note:
        print("  line mode: " + note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
