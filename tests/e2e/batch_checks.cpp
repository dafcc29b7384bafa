#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

#include <filesystem>
#include <system_error>

namespace e2e {

testing::AssertionResult pythonAccepts(const WorkDir& dir, const std::string& script,
                                       const std::string& arguments) {
  dir.write("check.py", script);
  const LineModeResult run = runShell(dir.path(), "python3 check.py " + arguments);
  if (exitedWith(run.status, 0) && run.standardOutput == "ok\n") return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "python3 check.py " << arguments << ": " << describeStatus(run.status) << "\n"
         << run.standardOutput << run.standardError;
}

const char* const kJsonCheck = R"(import json, sys
keys = ["hex", "name", "starport", "size", "atmosphere", "hydrographics", "population",
        "government", "lawLevel", "techLevel", "uwp", "bases", "tradeCodes", "zone",
        "populationMultiplier", "planetoidBelts", "gasGiants", "nature", "seed"]
codes = ["Ag", "As", "Ba", "De", "Fl", "Hi", "Ic", "In", "Lo", "Na", "Ni", "Po", "Ri", "Va", "Wa"]
digits = "0123456789ABCDEFGHIJL"  # 20 is L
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
    assert list(w["bases"]) == ["naval", "scout", "nonMilitary"]
    assert all(type(b) is bool for b in w["bases"].values())
    assert w["tradeCodes"] == [c for c in codes if c in w["tradeCodes"]], w["tradeCodes"]
    assert w["zone"] in ("G", "A", "R")
    assert w["nature"] in ("Backwater", "Standard", "Mature", "Cluster")
    assert isinstance(w["seed"], str) and w["seed"].isdigit()
    seed = int(w["seed"])
    assert first is None or seed == (first + 1) % 2**64, "seeds in a row"
    first = seed
print("ok")
)";

const char* const kTableCheck = R"(import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter="\t"))
assert rows[0] == ["Hex", "Name", "UWP", "Bases", "Remarks", "Zone", "PBG", "Nature", "Seed"], rows[0]
assert len(rows) == int(sys.argv[2]) + 1, len(rows)
for row in rows[1:]:
    assert len(row) == 9, row
    assert len(row[2]) == 9 and row[2][7] == "-", row
    assert row[5] in ("", "A", "R") and len(row[6]) == 3 and row[8].isdigit(), row
print("ok")
)";

const char* const kMapCheck = R"(import sys, xml.etree.ElementTree as ET
ns = {"s": "http://www.w3.org/2000/svg"}
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
assert root.find("s:title", ns).text == sys.argv[2], root.find("s:title", ns).text
texts = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
assert sum(1 for t in texts if t and len(t) == 4 and t.isdigit()) == int(sys.argv[3]), "hexes"
assert any(t and t.startswith(sys.argv[4] + " world") for t in texts), "the count in the legend"
names = sys.argv[5].split(",") if len(sys.argv) > 5 and sys.argv[5] else []
assert all(n in texts for n in names), "every world's name is on the map"
print("ok")
)";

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
