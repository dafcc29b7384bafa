#!/usr/bin/env python3
"""Figures for worlds in bulk: work, memory and an early reader.

Reported, with their goals (printed, never a failure): instructions per world
of a JSON batch under callgrind, as the difference between 20,000 and 200,000
worlds (<= 6,000), and of a text and a tab batch the same way; a field-style
tab file of a dozen columns read and written again, per row, in sector order
(<= 5,000, as the difference between a sector of 10 % and one of 50 %) and
streamed without hexes (<= 4,000); instructions of a whole sector with its
SVG map, routes and metadata (<= 15 million), and of a subsector's page as a
PNG at 300 dots per inch (<= 2,340 million, half of what cairo's own PNG
writer took); peak resident memory of 2 million JSON worlds (<= 8 MB); the
time of the whole batches; the time of a sector's 17-page PDF against
rsvg-convert of the same pages (corvander_map_pages writes them; ratio <=
1); how long --worlds 1000000000 runs once its reader has taken three lines
and gone.

    python3 bench/survey_bench.py [--binary build/corvander] [--runs 3] [--no-callgrind]
"""

import argparse
import os
import signal
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SEED = "20261225"


def callgrind_instructions(binary, arguments, work_dir):
    """Instructions of one run under callgrind, its output thrown away."""
    out = os.path.join(work_dir, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary]
                   + arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=work_dir, check=True)
    with open(out) as profile:
        totals = [line for line in profile if line.startswith(("summary:", "totals:"))]
    return int(totals[0].split()[1])


# The field's tab layout in its usual order, with the columns it keeps as
# they are; the worlds are those of a generated table.
FIELD_COLUMNS = ["Hex", "Name", "UWP", "Remarks", "{Ix}", "(Ex)", "[Cx]", "Nobility", "Bases",
                 "Zone", "PBG", "W", "Allegiance", "Stars"]


def field_tab_file(binary, arguments, path, work_dir):
    """A field-style tab file of the worlds that `arguments` make as a table
    (their hexes empty for --worlds)."""
    table = subprocess.run([binary] + arguments + ["--format", "tab"], stdout=subprocess.PIPE,
                           cwd=work_dir, check=True).stdout.decode().splitlines()
    table = [line for line in table if not line.startswith("#")]  # the names' comment lines
    names = table[0].split("\t")
    columns = FIELD_COLUMNS
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("# Made for the benchmark\n" + "\t".join(columns) + "\r\n")
        for number, line in enumerate(table[1:]):
            row = dict(zip(names, line.split("\t")))
            row.update({"{Ix}": "{ %d }" % (number % 5 - 2), "(Ex)": "(A%d%d+%d)" % (
                number % 10, (number * 7) % 10, number % 4), "[Cx]": "[%04d]" % (number % 9999),
                "Nobility": "BcC" if number % 3 == 0 else "-", "W": str(number % 12 + 1),
                "Allegiance": "ImDd", "Stars": "G2 V M3 V" if number % 2 else "K7 V"})
            out.write("\t".join(row.get(column, "") for column in columns) + "\r\n")


def peak_memory_kib(binary, worlds, work_dir, arguments=None):
    """VmHWM of a batch of `worlds` lines, read once all but its last thousand are
    out: the program waits on the pipe then, and its peak so far is its peak."""
    arguments = arguments or ["--worlds", str(worlds), "--format", "json"]
    program = subprocess.Popen([binary] + arguments, stdout=subprocess.PIPE, cwd=work_dir)
    lines, peak = 0, 0
    while True:
        chunk = program.stdout.read1(65536)
        if not chunk:
            break
        lines += chunk.count(b"\n")
        if not peak and lines >= worlds - 1000:
            with open("/proc/%d/status" % program.pid) as status:
                peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    program.wait()
    return peak


def seconds(binary, arguments, work_dir, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([binary] + arguments, stdout=subprocess.DEVNULL, cwd=work_dir, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def early_reader_seconds(binary, work_dir):
    """From the start until the program has ended, its reader gone after three lines."""
    start = time.perf_counter()
    program = subprocess.Popen([binary, "--worlds", "1000000000"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=work_dir,
                               preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL))
    for _ in range(3):
        program.stdout.readline()
    program.stdout.close()
    status = program.wait(timeout=60)
    elapsed = time.perf_counter() - start
    words = program.stderr.read().decode()
    return elapsed, status, words


def report(rows):
    width = max(len(row[0]) for row in rows)
    for figure, value, goal in rows:
        print("%-*s  %16s  %s" % (width, figure, value, goal))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "corvander"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-callgrind", action="store_true", help="leave out the instructions")
    arguments = parser.parse_args()
    binary, runs = os.path.abspath(arguments.binary), max(1, arguments.runs)
    if not os.access(binary, os.X_OK):
        print("no program at %s: build it first" % binary, file=sys.stderr)
        return 0
    rows = []
    with tempfile.TemporaryDirectory(prefix="corvander-survey-bench-") as work_dir:
        if not arguments.no_callgrind and shutil.which("valgrind"):
            for form in ("json", "text", "tab"):
                small, large = (callgrind_instructions(
                    binary, ["--worlds", str(n), "--seed", SEED, "--format", form], work_dir)
                    for n in (20000, 200000))
                rows.append(("instructions per world, --format %s" % form,
                             "{:,.0f}".format((large - small) / 180000), "at most 2,900"))
            recorded = []
            for n in (20000, 200000):
                table = os.path.join(work_dir, "recorded.tsv")
                if os.path.exists(table):
                    os.remove(table)
                recorded.append(callgrind_instructions(
                    binary, ["--worlds", str(n), "--seed", SEED, "--format", "json", "--record",
                             table], work_dir))
            rows.append(("instructions per world, --format json --record",
                         "{:,.0f}".format((recorded[1] - recorded[0]) / 180000),
                         "at most 6,000"))
            read = []
            for n in (20000, 200000):
                table = os.path.join(work_dir, "table%d.tsv" % n)
                with open(table, "wb") as out:
                    subprocess.run([binary, "--worlds", str(n), "--format", "tab"], stdout=out,
                                   cwd=work_dir, check=True)
                read.append(callgrind_instructions(
                    binary, ["--from", table, "--format", "tab"], work_dir))
            rows.append(("instructions per row, a table read and written again",
                         "{:,.0f}".format((read[1] - read[0]) / 180000), "at most 6,000"))
            field = []
            for density in ("10", "50"):
                path = os.path.join(work_dir, "field%s.tab" % density)
                field_tab_file(binary, ["--sector", "--density", density, "--seed", SEED], path,
                               work_dir)
                with open(path) as lines:
                    count = sum(1 for _ in lines) - 2
                field.append((count, callgrind_instructions(
                    binary, ["--from", path, "--format", "tab"], work_dir)))
            rows.append(("instructions per row, a field tab file of %d rows in sector order"
                         % field[1][0], "{:,.0f}".format(
                             (field[1][1] - field[0][1]) / (field[1][0] - field[0][0])),
                         "at most 5,000"))
            rows.append(("  the whole run over its rows", "{:,.0f}".format(
                field[1][1] / field[1][0]), ""))
            streamed = []
            for n in (20000, 200000):
                path = os.path.join(work_dir, "field%d.tab" % n)
                field_tab_file(binary, ["--worlds", str(n), "--seed", SEED], path, work_dir)
                streamed.append(callgrind_instructions(
                    binary, ["--from", path, "--format", "tab"], work_dir))
            rows.append(("instructions per row, a field tab file without hexes streamed",
                         "{:,.0f}".format((streamed[1] - streamed[0]) / 180000),
                         "at most 4,000"))
            sector = callgrind_instructions(
                binary, ["--sector", "--seed", SEED, "--map", "sector.svg", "--metadata",
                         "sector.xml"], work_dir)
            rows.append(("instructions, a sector with its SVG map, routes and metadata",
                         "{:,}".format(sector), "at most 15 million"))
            dense = callgrind_instructions(
                binary, ["--sector", "--density", "100", "--seed", SEED, "--format", "json",
                         "--map", "sector.svg"], work_dir)
            rows.append(("instructions, all 1,280 hexes as JSON with the map",
                         "{:,}".format(dense), ""))
            png = callgrind_instructions(
                binary, ["--subsector", "--seed", SEED, "--map", "page.png"], work_dir)
            rows.append(("instructions, a subsector's page as a PNG at 300 dpi",
                         "{:,}".format(png), "at most 2,340 million"))
            rows.append(("  its size", "{:,} bytes".format(
                os.path.getsize(os.path.join(work_dir, "page.png"))), ""))
        elif not arguments.no_callgrind:
            print("valgrind is missing: no instructions", file=sys.stderr)
        kib = peak_memory_kib(binary, 2000000, work_dir)
        rows.append(("peak resident memory, 2 million JSON worlds", "%.2f MiB" % (kib / 1024),
                     "at most 8 MB"))
        million = os.path.join(work_dir, "million.tsv")
        with open(million, "wb") as out:
            subprocess.run([binary, "--worlds", "1000000", "--format", "tab"], stdout=out,
                           cwd=work_dir, check=True)
        kib = peak_memory_kib(binary, 1000000, work_dir, ["--from", million, "--format", "tab"])
        rows.append(("peak resident memory, a table of a million rows read",
                     "%.2f MiB" % (kib / 1024), "flat"))
        for form in ("json", "text", "tab"):
            rows.append(("time, 2 million worlds, --format %s (median of %d)" % (form, runs),
                         "%.2f s" % seconds(binary, ["--worlds", "2000000", "--format", form],
                                             work_dir, runs), ""))
        rows.append(("time, a sector with its map (median of %d)" % runs,
                     "%.3f s" % seconds(binary, ["--sector", "--map", "sector.svg"], work_dir,
                                        runs), ""))
        pages = os.path.join(os.path.dirname(binary), "corvander_map_pages")
        if shutil.which("rsvg-convert") and os.access(pages, os.X_OK):
            subprocess.run([pages, SEED, work_dir], check=True)
            svgs = [os.path.join(work_dir, "page%02d.svg" % n) for n in range(1, 18)]
            ours, theirs = [], []
            for _ in range(runs):  # in turn, so that a drift of the machine's speed is shared
                ours.append(seconds(binary, ["--sector", "--seed", SEED, "--map", "sector.pdf"],
                                    work_dir, 1))
                theirs.append(seconds("rsvg-convert", ["-f", "pdf"] + svgs + ["-o", "their.pdf"],
                                      work_dir, 1))
            rows.append(("time, a sector's 17-page PDF (median of %d)" % runs,
                         "%.2f s" % statistics.median(ours), ""))
            rows.append(("time, rsvg-convert of the same 17 pages",
                         "%.2f s" % statistics.median(theirs), ""))
            rows.append(("  the PDF's time / rsvg-convert's",
                         "%.3f" % (statistics.median(ours) / statistics.median(theirs)),
                         "at most 1"))
        elapsed, status, words = early_reader_seconds(binary, work_dir)
        rows.append(("--worlds 1000000000 | head -n 3: time to its end", "%.3f s" % elapsed,
                     "at once, quietly"))
        rows.append(("  its status and standard error",
                     "signal %d" % -status if status < 0 else "exit %d" % status,
                     "nothing on standard error" if not words else repr(words)))
    report(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
