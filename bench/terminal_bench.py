#!/usr/bin/env python3
"""Figures for the full-screen program in an 80 x 25 pseudo-terminal and in line mode.

The screen is read through libvterm (ctypes over libvterm.so), as the tests
read it. Reported, with their goals (printed, never a failure): the bytes of
the title frame (start to the waiting title, <= 700) and the time to it
(<= 20 ms); the bytes of one pass up to the another-world prompt (<= 3,500),
the starport rolled, and through the picker; bytes per echoed key (<= 16);
peak resident memory (< 8 MiB); a 1 MB paste at a prompt, from the paste
until all is taken and shown (<= 0.3 s); with --callgrind, instructions from
the start to the title, per echoed key (<= 6,000), per full redraw at the
same size and after a resize, per byte of a 1 MiB paste typed in 4 KiB
pieces at the nature prompt (<= 160), and for a session with one pass; line mode,
2000 worlds through a pipe (twice as fast as --baseline-binary).

With --baseline-binary every figure is measured for that program too, in
the same run, and shown with the ratio now / baseline. With --seed N run i
gives the program --seed=N+i, so that both programs roll the same worlds.

    python3 bench/terminal_bench.py [--binary build/corvander] [--runs 5]
        [--baseline-binary PATH] [--seed N] [--term xterm-256color] [--callgrind]
        [--no-line-mode]
"""

import argparse
import contextlib
import ctypes
import ctypes.util
import fcntl
import os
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
ANSWERS = [(ANOTHER_WORLD, None),  # the end of the pass
           (TITLE_PROMPT, b"\r"), (b"Do you wish to change path ?", b"n\r"),
           (b":4-Cluster      .:", b"2\r"), (STARPORT_QUESTION, b"n\r"), (b"Press Enter", b"\r"),
           (b"Enter name ...", b"Okoro\r"), (b"Enter Hex Location ...", b"0304\r")]

NATURE_PROMPT = b":4-Cluster      .:"
# The paste of the callgrind figure: 1 MiB typed at the nature prompt in pieces of 4 KiB.
PASTE_SIZE, PASTE_PIECE = 1 << 20, 4096

LINE_MODE_WORLDS, LINE_MODE_PASS = 2000, b"\nn\n2\nn\n\nOkoro\n0304\n\n"


class VTermPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class VTermRect(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("start_row", "end_row", "start_col", "end_col")]


def load_vterm():
    lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    p, i, n = ctypes.c_void_p, ctypes.c_int, ctypes.c_size_t
    for name, result, arguments in [
            ("vterm_new", p, [i, i]), ("vterm_free", None, [p]), ("vterm_set_utf8", None, [p, i]),
            ("vterm_obtain_screen", p, [p]), ("vterm_obtain_state", p, [p]),
            ("vterm_screen_reset", None, [p, i]), ("vterm_input_write", n, [p, ctypes.c_char_p, n]),
            ("vterm_output_read", n, [p, ctypes.c_char_p, n]),
            ("vterm_state_get_cursorpos", None, [p, ctypes.POINTER(VTermPos)]),
            ("vterm_screen_get_text", n, [p, ctypes.c_char_p, n, VTermRect])]:
        function = getattr(lib, name)
        function.restype, function.argtypes = result, arguments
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
        """`text` ends right before the cursor (or in the last column, the cursor there)."""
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
    def __init__(self, binary, work_dir, term, prefix=(), arguments=()):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = {k: v for k, v in os.environ.items() if k not in ("LINES", "COLUMNS")}
        environment["TERM"] = term
        self.started = time.perf_counter()
        # In a session of its own, with the terminal as its controlling one.
        self.process = subprocess.Popen(
            list(prefix) + [binary] + list(arguments), stdin=slave, stdout=slave, stderr=slave,
            cwd=work_dir, env=environment, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.pid = self.process.pid
        os.close(slave)
        self.master = master
        self.screen = Screen()
        self.received = bytearray()
        self.last_arrival = self.started
        self.closed = False
        self.patience = 20 if prefix else 1  # under valgrind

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

    def wait_for(self, predicate, seconds=None):
        deadline = time.perf_counter() + (seconds or WAIT_SECONDS * self.patience)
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

    def peak_kib(self):
        with open("/proc/%d/status" % self.pid) as status:
            return next((int(line.split()[1]) for line in status if line.startswith("VmHWM:")), 0)

    def finish(self):
        deadline = time.perf_counter() + WAIT_SECONDS * self.patience
        while not self.closed and time.perf_counter() < deadline:
            self.read(0.05)
        if not self.closed:
            self.process.kill()
        os.close(self.master)
        return self.process.wait()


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
        if not program.wait_for(lambda: len(program.received) > mark and prompt() is not False):
            raise RuntimeError("no known prompt after byte %d:\n%s" % (mark, screen_dump(program)))
        program.settle(0.02 * program.patience)
        answer = prompt()
        if answer is None:
            return
        mark = len(program.received)
        program.send(answer)


@contextlib.contextmanager
def work_folder():
    work_dir = tempfile.mkdtemp(prefix="corvander-bench-")
    with open(os.path.join(work_dir, "corvande.dat"), "wb") as config:
        config.write(b"world.txt\r\n")
    try:
        yield work_dir
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def seed_arguments(seed):
    return () if seed is None else ("--seed=%d" % seed,)


def start(binary, term, work_dir, prefix=(), seed=None):
    program = Program(binary, work_dir, term, prefix, seed_arguments(seed))
    if not program.wait_for(lambda: program.screen.before_cursor(TITLE_PROMPT)):
        raise RuntimeError("no title screen:\n%s" % screen_dump(program))
    program.settle(1.0 if prefix else 0.05)  # the frame is complete once nothing more comes
    return program


def type_keys(program, prompt, keys):
    """Types each key once the one before is echoed after `prompt`."""
    for count in range(1, len(keys) + 1):
        program.send(keys[count - 1].encode())
        shown = prompt + keys[:count].encode()
        if not program.wait_for(lambda: program.screen.before_cursor(shown)):
            raise RuntimeError("no echo of %r:\n%s" % (keys[count - 1], screen_dump(program)))
    program.settle(0.05)


def one_session(binary, term, pick=None, measure_keys=False, seed=None):
    with work_folder() as work_dir:
        program = start(binary, term, work_dir, seed=seed)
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
        program.send(b"n\r")
        status = program.finish()
        if status != 0:
            raise RuntimeError("the program ended with status %d" % status)
        return title_ms, title_bytes, pass_bytes, per_key, peak_kib


def paste_seconds(binary, term, size=1 << 20):
    """A paste at the title's prompt, then Esc and a key: the time until that key shows."""
    with work_folder() as work_dir:
        program = start(binary, term, work_dir)
        started = time.perf_counter()
        program.paste(b"x" * size + b"\x1bq")
        if not program.wait_for(lambda: program.screen.before_cursor(b"q"), 60.0):
            raise RuntimeError("the paste did not end:\n%s" % screen_dump(program))
        seconds = time.perf_counter() - started
        os.kill(program.pid, signal.SIGTERM)
        program.finish()
        return seconds


def callgrind_instructions(binary, term, script, seed=None):
    """Instructions of one session under callgrind; `script` drives it from the title on."""
    with work_folder() as work_dir:
        out = os.path.join(work_dir, "callgrind.out")
        program = start(binary, term, work_dir,
                        ["/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out],
                        seed)
        script(program)
        program.finish()
        with open(out) as profile:
            totals = [line for line in profile if line.startswith(("summary:", "totals:"))]
        return int(totals[0].split()[1])


def waits_for_input(pid):
    """The program sits in poll or read, twice in a row 20 ms apart."""
    for _ in range(2):
        time.sleep(0.02)
        try:
            with open("/proc/%d/syscall" % pid) as call:
                number = call.read().split()[0]
        except (OSError, IndexError):
            return False
        if number not in ("0", "7", "271"):
            return False
    return True


def paste_at_nature(program, size):
    """From the title to the nature prompt, then `size` bytes typed in pieces of
    PASTE_PIECE, each once the one before has been taken and shown."""
    for prompt, answer in ((TITLE_PROMPT, b"\r"), (b"Do you wish to change path ?", b"n\r")):
        if not program.wait_for(lambda: program.screen.before_cursor(prompt)):
            raise RuntimeError("no prompt %r:\n%s" % (prompt, screen_dump(program)))
        program.send(answer)
    if not program.wait_for(lambda: program.screen.before_cursor(NATURE_PROMPT)):
        raise RuntimeError("no nature prompt:\n%s" % screen_dump(program))
    program.settle(0.2)
    for _ in range(size // PASTE_PIECE):
        program.send(b"x" * PASTE_PIECE)
        deadline = time.perf_counter() + WAIT_SECONDS * program.patience
        while not waits_for_input(program.pid) and time.perf_counter() < deadline:
            program.read(0.01)
        program.read(0)
    program.settle(0.2)
    os.kill(program.pid, signal.SIGTERM)


def callgrind_figures(binary, term, seed=None):
    """Instructions from the start to the title (a session stopped there), per
    echoed key and per redraw (as differences from it), and for a pass."""
    keys, redraws = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst", 10

    def typed(count, program):
        type_keys(program, TITLE_PROMPT, keys[:count])
        os.kill(program.pid, signal.SIGTERM)

    def redrawn(resize, program):
        for i in range(1, redraws + 1):
            mark = len(program.received)
            if resize:  # 81 x 26 and back
                size = struct.pack("HHHH", ROWS + i % 2, COLUMNS + i % 2, 0, 0)
                fcntl.ioctl(program.master, termios.TIOCSWINSZ, size)
            else:  # the size as it was: the whole screen again
                os.kill(program.pid, signal.SIGWINCH)
            program.wait_for(lambda: len(program.received) > mark)
            program.settle(1.0)
        typed(0, program)

    def one_pass(program):
        run_pass(program)
        program.settle(0.5)
        program.send(b"n\r")

    base = callgrind_instructions(binary, term, lambda program: typed(0, program))
    per_key = (callgrind_instructions(binary, term, lambda program: typed(len(keys), program))
               - base) / len(keys)
    per_redraw = (callgrind_instructions(binary, term, lambda p: redrawn(False, p))
                  - base) / redraws
    per_resize = (callgrind_instructions(binary, term, lambda p: redrawn(True, p))
                  - base) / redraws
    at_nature = callgrind_instructions(binary, term, lambda p: paste_at_nature(p, 0))
    per_pasted = (callgrind_instructions(binary, term, lambda p: paste_at_nature(p, PASTE_SIZE))
                  - at_nature) / PASTE_SIZE
    return {"to the title": base, "per key": per_key, "per redraw": per_redraw,
            "per resize": per_resize, "per pasted byte": per_pasted,
            "for a pass": callgrind_instructions(binary, term, one_pass, seed)}


def line_mode_batch(binary, work_dir, data, stdout_to_pipe, stderr=subprocess.DEVNULL):
    started = time.perf_counter()
    process = subprocess.Popen([binary], stdin=subprocess.PIPE, cwd=work_dir,
                               stdout=subprocess.PIPE if stdout_to_pipe else subprocess.DEVNULL,
                               stderr=stderr)
    out, err = process.communicate(data)
    return time.perf_counter() - started, process.returncode, len(out or b""), err


def line_mode_figures(binary, runs):
    data = b"y\n".join([LINE_MODE_PASS] * LINE_MODE_WORLDS) + b"n\n"
    with work_folder() as work_dir:
        _, status, _, err = line_mode_batch(binary, work_dir, data, False, stderr=subprocess.PIPE)
        prompts = err.count(ANOTHER_WORLD)
        note = None if status == 0 and prompts == LINE_MODE_WORLDS else (
            "the check run ended with status %d after %d worlds" % (status, prompts))
        null_times = [line_mode_batch(binary, work_dir, data, False)[0] for _ in range(runs)]
        piped = [line_mode_batch(binary, work_dir, data, True) for _ in range(runs)]
        return null_times, [p[0] for p in piped], piped[-1][2], note


def terminal_figures(binaries, term, runs, seed, callgrind):
    """Every pseudo-terminal figure of each program, by name. The programs take
    turns run by run, in turn first, so that the rest of what the machine does
    weighs on their times alike."""
    seeds = [None if seed is None else seed + i for i in range(runs)]
    rolled, picked, pastes = ([[] for _ in binaries] for _ in range(3))

    def in_turn(run, measure, into):
        for k in (range(len(binaries)) if run % 2 == 0 else reversed(range(len(binaries)))):
            into[k].append(measure(binaries[k]))

    for i in range(runs):
        in_turn(i, lambda b: one_session(b, term, measure_keys=(i == 0), seed=seeds[i]), rolled)
    for i in range(runs):
        in_turn(i, lambda b: one_session(b, term, pick=b"B", seed=seeds[i]), picked)
    for i in range(min(runs, 3)):
        in_turn(i, lambda b: paste_seconds(b, term), pastes)
    all_figures = []
    for k, binary in enumerate(binaries):
        figures = {"title bytes": [r[1] for r in rolled[k]], "title ms": [r[0] for r in rolled[k]],
                   "pass bytes": [r[2] for r in rolled[k]],
                   "picker bytes": [r[2] for r in picked[k]], "key bytes": rolled[k][0][3],
                   "peak KiB": max(r[4] for r in rolled[k]), "paste s": pastes[k]}
        if callgrind:
            figures.update(callgrind_figures(binary, term, seed))
        all_figures.append(figures)
    return all_figures


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "corvander"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline-binary", help="an older program, measured alike to compare")
    parser.add_argument("--seed", type=int, help="run i gives the program --seed=SEED+i")
    parser.add_argument("--term", default="xterm-256color", help="TERM for the pseudo-terminal runs")
    parser.add_argument("--callgrind", action="store_true", help="also count instructions (slow)")
    parser.add_argument("--no-line-mode", action="store_true", help="leave out the line-mode batch")
    arguments = parser.parse_args()
    binary, term, runs = os.path.abspath(arguments.binary), arguments.term, max(1, arguments.runs)
    baseline = arguments.baseline_binary and os.path.abspath(arguments.baseline_binary)
    for program in [binary] + ([baseline] if baseline else []):
        if not os.access(program, os.X_OK):
            print("no program at %s: build it first" % program, file=sys.stderr)
            return 0

    def middle(values):
        # The worlds differ, and so do their reports: the lower median, a figure that occurred.
        return statistics.median_low(values) if isinstance(values, list) else values

    def sizes(values):
        values = sorted(values)
        spread = "" if values[0] == values[-1] else ", %d to %d" % (values[0], values[-1])
        return "%d%s" % (middle(values), spread)

    def times(values, unit, scale=1.0):
        return "median %.3g %s, min %.3g %s" % (statistics.median(values) * scale, unit,
                                                  min(values) * scale, unit)

    # Each figure: its name, label, how it is shown, its note and its goal (or None).
    rows = [("title bytes", "bytes for the title frame", sizes,
             "start to the waiting title; goal <= 700", lambda v: v <= 700),
            ("title ms", "start to title screen", lambda v: times(v, "ms"), "goal <= 20 ms",
             lambda v: statistics.median(v) <= 20.0),
            ("pass bytes", "bytes for one pass", sizes,
             "median; to the another-world prompt; goal <= 3500", lambda v: v <= 3500),
            ("picker bytes", "... through the picker", sizes, "median; the starport picked", None),
            ("key bytes", "bytes per echoed key", lambda v: "%.2f" % v,
             "%d keys typed one at a time; goal <= 16" % len(TYPED), lambda v: v <= 16.0),
            ("peak KiB", "peak resident memory", lambda v: "%.2f MiB" % (v / 1024.0),
             "VmHWM; goal < 8 MiB", lambda v: v < 8 * 1024),
            ("paste s", "a 1 MB paste at a prompt", lambda v: times(v, "s"),
             "until all is taken and shown; goal <= 0.3 s", lambda v: statistics.median(v) <= 0.3)]
    if arguments.callgrind:
        count = lambda v: "%.0f" % v
        rows += [("to the title", "instructions to the title", count,
                  "callgrind, a session stopped at the title", None),
                 ("per key", "instructions per key", count, "callgrind; goal <= 6,000",
                  lambda v: v <= 6000),
                 ("per redraw", "instructions per redraw", count,
                  "callgrind, the same size; goal <= 1.2 M", lambda v: v <= 1.2e6),
                 ("per resize", "... after a resize", count, "callgrind, 81 x 26 and back", None),
                 ("per pasted byte", "... per pasted byte", lambda v: "%.1f" % v,
                  "callgrind, 1 MiB at the nature prompt in 4 KiB pieces; goal <= 160",
                  lambda v: v <= 160),
                 ("for a pass", "instructions for a pass", count,
                  "callgrind, a session with one pass", None)]

    figures, before = (terminal_figures([binary] + ([baseline] if baseline else []), term, runs,
                                        arguments.seed, arguments.callgrind) + [None])[:2]
    print("corvander terminal figures (%s, TERM=%s, %d runs%s)" % (
        binary, term, runs, "" if arguments.seed is None else ", seeds from %d" % arguments.seed))
    if baseline:
        print("  baseline: %s; each figure then as [baseline; now / baseline]" % baseline)

    def show(label, figure, note, ok=None, compared=""):
        goal = "" if ok is None else ": " + ("ok" if ok else "OVER GOAL")
        print("  %-26s%s  (%s%s)%s" % (label, figure, note, goal, compared))

    for name, label, shown, note, goal in rows:
        value = figures[name]
        ok = None if goal is None else goal(middle(value) if name.endswith("bytes") else value)
        compared = ""
        if baseline:
            old = before[name]
            ratio = (statistics.median(value) / statistics.median(old)
                     if isinstance(value, list) else value / old)
            compared = "  [%s; %.3f]" % (shown(old), ratio)
        show(label, shown(value), note, ok, compared)
    if arguments.no_line_mode:
        return 0
    null_times, pipe_times, piped_bytes, note = line_mode_figures(binary, runs)
    batch = statistics.median(null_times)
    goal, ok = "give --baseline-binary to compare", None
    if baseline:
        old = statistics.median(line_mode_figures(baseline, runs)[0])
        goal, ok = "baseline %.3f s, %.2f times as fast; goal >= 2" % (
            old, old / batch), old / batch >= 2.0
    show("line mode, %d worlds" % LINE_MODE_WORLDS, "median %.3f s, min %.3f s"
         % (batch, min(null_times)), "output to /dev/null; " + goal, ok)
    show("... stdout to a pipe", "median %.3f s" % statistics.median(pipe_times),
         "%d bytes read from it" % piped_bytes)
    if note:
        print("  line mode: " + note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
