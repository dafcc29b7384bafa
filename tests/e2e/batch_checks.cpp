/*
 * Judges a batch's output by handing its files to outside readers, python3 for the data and
 * rsvg-convert for the map. A test passes one of the script constants to pythonAccepts with the
 * arguments that script expects, and it runs in the WorkDir where the output lies. The checks
 * return an AssertionResult, so a failure shows what the command printed. The two text helpers
 * work on output already in memory.
 */
#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace e2e {

// Only the first cause found is reported: time-out, then status, then standard error. The last
// therefore means a run that ended with 0 but still wrote a complaint.
testing::AssertionResult ranCleanly(const LineModeResult& run, const std::string& what) {
  if (run.timedOut) return testing::AssertionFailure() << what << ": timed out";
  if (!exitedWith(run.status, 0)) {
    return testing::AssertionFailure() << what << ": " << describeStatus(run.status) << "\n"
                                       << run.standardOutput << run.standardError;
  }
  if (!run.standardError.empty()) {
    return testing::AssertionFailure() << what << " wrote on standard error: " << run.standardError;
  }
  return testing::AssertionSuccess();
}

// The arguments join a shell command unquoted, so blanks separate them; a title pattern with a
// blank or a * needs its own quotes from the caller.
testing::AssertionResult pythonAccepts(const WorkDir& dir, const std::string& script,
                                       const std::string& arguments) {
  // Each call replaces check.py, so one folder serves several checks in turn.
  dir.write("check.py", script);
  const LineModeResult run = runShell(dir.path(), "python3 check.py " + arguments);
  // The scripts print ok as their last step, so a script that stops early with status 0 is still
  // refused. A failed assert gives a nonzero status and a traceback on standard error.
  if (exitedWith(run.status, 0) && run.standardOutput == "ok\n") return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "python3 check.py " << arguments << ": " << describeStatus(run.status) << "\n"
         << run.standardOutput << run.standardError;
}

const char* const kJsonCheck = R"(import json, sys
keys = ["hex", "name", "starport", "size", "atmosphere", "hydrographics", "population",
        "government", "lawLevel", "techLevel", "uwp", "bases", "remarks", "tradeCodes", "zone",
        "populationMultiplier", "planetoidBelts", "gasGiants", "allegiance", "stars", "nature",
        "seed"]
codes = ["Ag", "As", "Ba", "De", "Fl", "Hi", "Ic", "In", "Lo", "Na", "Ni", "Po", "Ri", "Va", "Wa"]
digits = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ"  # eHex: no I, no O
mask = 2**64 - 1
def next_seed(s):  # each next world of a run
    z = (s + 0xD1B54A32D192ED03) & mask
    z = ((z ^ (z >> 33)) * 0xFF51AFD7ED558CCD) & mask
    z = ((z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53) & mask
    return z ^ (z >> 33)
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[-1] == "", "ends with a line end"
first = None
for line in lines[:-1]:
    w = json.loads(line)
    assert list(w) == keys, list(w)
    if sys.argv[2] == "hexes":
        assert isinstance(w["hex"], str) and len(w["hex"]) == 4, w["hex"]
    else:
        assert w["hex"] is None, w["hex"]
    assert w["name"].isalpha() and 3 <= len(w["name"]) <= 13 and w["name"][0].isupper()
    numbers = [w[k] for k in keys[3:10]]
    assert all(type(n) is int for n in numbers)
    assert w["uwp"] == w["starport"] + "".join(digits[n] for n in numbers[:6]) \
        + "-" + digits[numbers[6]], w
    assert list(w["bases"]) == ["naval", "scout", "nonMilitary", "codes"]
    assert all(type(w["bases"][b]) is bool for b in ("naval", "scout", "nonMilitary"))
    assert w["bases"]["codes"] == "N" * w["bases"]["naval"] + "S" * w["bases"]["scout"], w
    assert w["tradeCodes"] == [c for c in codes if c in w["tradeCodes"]], w["tradeCodes"]
    assert w["remarks"] == " ".join(w["tradeCodes"]), w
    assert w["allegiance"] is None and w["stars"] is None
    assert w["zone"] in ("G", "A", "R")
    assert w["nature"] in ("Backwater", "Standard", "Mature", "Cluster")
    assert isinstance(w["seed"], str) and w["seed"].isdigit()
    seed = int(w["seed"])
    assert sys.argv[2] == "hexes" or first is None or seed == next_seed(first), "seeds in a row"
    first = seed
print("ok")
)";

// Lines starting with # are dropped before the csv reader, so the first row left must be the
// header; ROWS of 3 means 4 rows in all.
const char* const kTableCheck = R"(import csv, sys
rows = list(csv.reader((line for line in open(sys.argv[1], newline="", encoding="utf-8")
                        if not line.startswith("#")), delimiter="\t"))
assert rows[0] == ["Hex", "Name", "UWP", "Bases", "NonMilitary", "Remarks", "Zone", "PBG",
                   "Nature", "Seed"], rows[0]
assert len(rows) == int(sys.argv[2]) + 1, len(rows)
for row in rows[1:]:
    assert len(row) == 10, row
    assert len(row[2]) == 9 and row[2][7] == "-" and "I" not in row[2] and "O" not in row[2], row
    assert row[3] in ("", "N", "S", "NS") and row[4] in ("", "yes"), row
    assert row[6] in ("", "A", "R") and len(row[7]) == 3 and row[9].isdigit(), row
print("ok")
)";

// Names must come in hex order, as they are compared with the world titles in sequence; without
// names both name checks pass. A name broken over two lines is found by joining neighbouring
// texts: "Corvan-" and "der" also give "Corvander". Titles of base symbols are dropped before the
// worlds are counted.
const char* const kMapCheck = R"(import fnmatch, re, sys, xml.etree.ElementTree as ET
ns = {"s": "http://www.w3.org/2000/svg"}
svg = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == svg + "svg", root.tag
assert fnmatch.fnmatchcase(root.find("s:title", ns).text, sys.argv[2]), root.find("s:title", ns).text
texts = ["".join(t.itertext()) for t in root.iter(svg + "text")]
assert sum(1 for t in texts if len(t) == 4 and t.isdigit()) == int(sys.argv[3]), "hexes"
assert any(t.startswith(sys.argv[4] + " world") for t in texts), "the count in the legend"
names = sys.argv[5].split(",") if len(sys.argv) > 5 and sys.argv[5] else []
# A long name may stand on two lines, broken at a blank, after a hyphen, or
# within a word with a hyphen added.
def lines_of(a, b):
    return {a + " " + b, a + b} | ({a[:-1] + b} if a.endswith("-") else set())
shown = set(texts) | {j for a, b in zip(texts, texts[1:]) for j in lines_of(a, b)}
assert all(n in shown for n in names), "every world's name is on the map"
for word in ("COREWARD", "RIMWARD", "SPINWARD", "TRAILING", "1 parsec"):
    assert texts.count(word) == 1, word
fonts = {e.get("font-family") for e in root.iter() if e.get("font-family")}
assert fonts <= {"DejaVu Sans", "DejaVu Sans Mono"}, fonts
# Each world a group titled with its name, hex, UWP, bases, remarks and zone.
titles = [g.find("s:title", ns).text for g in root.iter(svg + "g") if g.find("s:title", ns) is not None]
titles = [t for t in titles if not t.startswith("base code ") and not t.startswith("military base")]
assert len(titles) == int(sys.argv[4]), len(titles)
world = re.compile(r"^.+ \(\d{4}\): [A-EX][0-9A-HJ-NP-Z]{6}-[0-9A-HJ-NP-Z](, planetoid belt)?; "
                   r"[^;]+; [^;]+; (green|amber|red) zone$")
assert all(world.match(t) for t in titles), [t for t in titles if not world.match(t)][:3]
assert [t.split(" (")[0] for t in titles] == names or not names, "in hex order"
# Each route a line (a polyline where it bends) titled with its two hexes
# and their worlds.
route = re.compile(r"^(Trade|Communication) route: \d{4} .+ \u2013 \d{4} .+$")
for line in list(root.iter(svg + "line")) + list(root.iter(svg + "polyline")):
    title = line.find("s:title", ns)
    assert title is None or route.match(title.text), title.text
print("ok")
)";

// A last line counts with or without its line end, so a test that cares about the end must look at
// the text itself. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Stops at the first line without a leading #, so a later line that starts with # stays.
std::string withoutComments(const std::string& table) {
  std::size_t at = 0;
  while (at < table.size() && table[at] == '#') {
    const std::size_t end = table.find('\n', at);
    // A comment without a line end uses up the table and leaves empty text. Adding 1 to npos would
    // wrap to 0 and loop forever.
    at = end == std::string::npos ? table.size() : end + 1;
  }
  return table.substr(at);
}

// A warning fails the map even when the status is 0. The picture stays in the folder as
// rendered.png, where a later listing will show it.
testing::AssertionResult rendersWithoutWarnings(const WorkDir& dir, const std::string& map) {
  const LineModeResult run = runShell(dir.path(), "rsvg-convert -o rendered.png " + map);
  if (!exitedWith(run.status, 0) || !run.standardError.empty()) {
    return testing::AssertionFailure() << "rsvg-convert " << map << ": "
                                       << describeStatus(run.status) << " " << run.standardError;
  }
  std::error_code error;
  if (std::filesystem::file_size(dir.file("rendered.png"), error) < 1000) {
    return testing::AssertionFailure() << "rsvg-convert made no picture of " << map;
  }
  return testing::AssertionSuccess();
}

}  // namespace e2e
