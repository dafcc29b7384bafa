#!/usr/bin/python3
"""Figures for the atlas (--map FILE.html): its size, its work, its first paint.

Reported, with their goals (printed, never a failure): the bytes of a
sector's atlas (<= 1.5 MB) beside its SVG map's; the instructions of the
batch that makes it under callgrind, beside those of the same batch making
the SVG map (at most twice), and what the atlas adds to them; and the time headless Chromium takes from the
start of loading the page from disk to its first paint (<= 500 ms), the
median of some loads in a fresh browser each.

    /usr/bin/python3 bench/atlas_bench.py [--binary build/corvander] [--runs 5] [--no-callgrind]

Debian's python3-selenium and chromium-driver drive the browser.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from survey_bench import callgrind_instructions  # noqa: E402

SEED = "20261225"


def first_paint_ms(page):
    """Milliseconds from the start of navigation to the first paint, in a
    fresh headless browser."""
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    options = Options()
    for argument in ["--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(),
                     "--window-size=1280,1000"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get("file://" + os.path.abspath(page))
        paint = driver.execute_script("""
            const entries = performance.getEntriesByName('first-contentful-paint');
            return entries.length ? entries[0].startTime : null;""")
        return paint
    finally:
        driver.quit()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "corvander"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-callgrind", action="store_true")
    arguments = parser.parse_args()
    binary = os.path.abspath(arguments.binary)
    work = tempfile.mkdtemp()
    sector = ["--sector", "--seed", SEED]
    for name in ("sector.html", "sector.svg"):
        subprocess.run([binary] + sector + ["--map", name], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
    atlas = os.path.getsize(os.path.join(work, "sector.html"))
    svg = os.path.getsize(os.path.join(work, "sector.svg"))
    print("a sector's atlas: %d bytes (%.2f MB; goal at most 1.5 MB); its SVG map %d bytes"
          % (atlas, atlas / 1e6, svg))
    if not arguments.no_callgrind:
        html_work = callgrind_instructions(binary, sector + ["--map", "i.html"], work)
        svg_work = callgrind_instructions(binary, sector + ["--map", "i.svg"], work)
        print("instructions: atlas %.1f million, SVG map %.1f million: %.2f times (goal at most 2)"
              % (html_work / 1e6, svg_work / 1e6, html_work / svg_work))
        print("  the atlas's own beyond the SVG map's run: %.1f million (at most %.1f for the goal)"
              % ((html_work - svg_work) / 1e6, svg_work / 1e6))
    paints = [first_paint_ms(os.path.join(work, "sector.html")) for _ in range(arguments.runs)]
    print("headless Chromium, load to first paint: median %.0f ms of %d (%s; goal at most 500 ms)"
          % (statistics.median(paints), len(paints), ", ".join("%.0f" % p for p in paints)))


if __name__ == "__main__":
    main()
