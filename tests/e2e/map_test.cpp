// The map and the metadata end to end, read as their user would: the SVG
// through librsvg, an XML parser and headless Chromium, the PDF through
// poppler (pdfinfo, pdftotext, pdffonts), the PNG by its header and its
// pixels, the
// metadata through an XML parser, checked against the table of the same
// batch; and every file written whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"
#include "file_size_limit.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The batch with --format tab, its table kept in table.tsv (without the
// comment lines at its head, which the checks' readers do not skip).
LineModeResult runBatch(const WorkDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--format", "tab"});
  const LineModeResult run = runLineMode(dir.path(), "", arguments);
  dir.write("table.tsv", withoutComments(run.standardOutput));
  return run;
}

// A command's standard output, which must succeed.
std::string outputOf(const WorkDir& dir, const std::string& command) {
  const LineModeResult run = runShell(dir.path(), command);
  // An ASSERT macro returns without a value and cannot stand in a function that returns a string.
  // A failed command is thus recorded, and the test goes on with whatever text there was.
  EXPECT_TRUE(exitedWith(run.status, 0)) << command << ": " << run.standardError;
  return run.standardOutput;
}

// Reads four bytes from at, most significant first, as PNG stores its numbers: 00 00 09 B0 gives 9
// * 256 + 176 = 2480. The caller makes sure that at + 4 lies within the string. Without the cast a
// byte such as B0 would be negative where char is signed, and its sign bits would spoil the bytes
// already shifted in.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// TABLE MAP: the world list under a subsector's map holds the table's rows
// in order, hex, name, UWP, bases, remarks, zone and PBG, columns aligned.
const char* const kListCheck = R"py(import csv, sys, xml.etree.ElementTree as ET
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter="\t"))
svg = "{http://www.w3.org/2000/svg}"
lists = [g for g in ET.parse(sys.argv[2]).getroot().iter(svg + "g")
         if g.get("font-family") == "DejaVu Sans Mono"]
assert len(lists) == 1
texts = list(lists[0].iter(svg + "text"))
assert all(t.get("{http://www.w3.org/XML/1998/namespace}space") == "preserve" for t in texts)
lines = [t.text for t in texts]
headers = [l for l in lines if l.startswith("Hex ")]
lines = [l for l in lines if not l.startswith("Hex ")]
header = headers[0]
starts = [header.index(w) for w in ("Hex", "Name", "UWP", "Bases", "Remarks", "Zone", "PBG")]
assert len(lines) == len(rows), (len(lines), len(rows))
for line, row in zip(lines, rows):
    fields = [line[a:b].rstrip() for a, b in zip(starts, starts[1:] + [None])]
    bases = row["Bases"] + ("\u25a1" if row["NonMilitary"] == "yes" else "")
    want = [row["Hex"], row["Name"], row["UWP"], bases, row["Remarks"], row["Zone"], row["PBG"]]
    assert fields == want, (fields, want)
print("ok")
)py";

TEST(Map, TheSvgRendersAndParsesAsXml) {
  WorkDir dir;
  for (const char* mode : {"--subsector", "--sector"}) {
    const LineModeResult run = runBatch(dir, {mode, "--seed", "5", "--map", "map.svg"});
    ASSERT_TRUE(ranCleanly(run, mode));
    std::vector<std::string> rows = linesOf(withoutComments(run.standardOutput));
    rows.erase(rows.begin());
    std::string names;
    for (const std::string& row : rows) {
      if (!names.empty()) names += ',';
      names += row.substr(5, row.find('\t', 5) - 5);
    }
    const bool sector = std::string(mode) == "--sector";
    const std::string title = sector ? "'Sector: ?*, seed 5'" : "'Subsector A: ?*, seed 5'";
    EXPECT_TRUE(rendersWithoutWarnings(dir, "map.svg")) << mode;
    EXPECT_TRUE(pythonAccepts(dir, kMapCheck,
                              "map.svg " + title + (sector ? " 1280 " : " 80 ") +
                                  std::to_string(rows.size()) + " " + names))
        << mode;
    if (!sector) {
      EXPECT_TRUE(pythonAccepts(dir, kListCheck, "table.tsv map.svg"));
    }
    const std::string map = dir.read("map.svg");
    EXPECT_EQ(map.find('\r'), std::string::npos) << "LF line ends";
  }
}

// Dense subsectors too: the list takes columns of lines and stays whole.
TEST(Map, TheWorldListHoldsEveryWorldOfADenseSubsector) {
  // No seed is given, so the check cannot rely on particular worlds: it compares the list with the
  // table of the same run. It drops each line that starts with "Hex ", as a header may stand above
  // more than one column, and then wants as many lines as rows. A world left out for lack of room
  // fails there.
  WorkDir dir;
  for (const char* density : {"100", "dense", "rift"}) {
    const LineModeResult run =
        runBatch(dir, {"--subsector", "K", "--density", density, "--map", "map.svg"});
    ASSERT_TRUE(ranCleanly(run, density));
    EXPECT_TRUE(pythonAccepts(dir, kListCheck, "table.tsv map.svg")) << density;
  }
}

// TABLE PDF: every world's list line (hex, name, UWP) on the page of its
// subsector, in the text that poppler takes from the PDF; page 1 of a
// sector is the overview.
const char* const kPdfTextCheck = R"py(import csv, re, subprocess, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter="\t"))
pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", sys.argv[2]],
            capture_output=True, text=True, check=True).stdout).group(1))
def text(page):
    return subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), sys.argv[2], "-"],
                          capture_output=True, text=True, check=True).stdout
letters = "ABCDEFGHIJKLMNOP"
def subsector(hex):
    column, row = int(hex[:2]), int(hex[2:])
    return letters[(row - 1) // 10 * 4 + (column - 1) // 8]
first = 1
if pages == 17:
    overview = text(1)
    assert "Sector" in overview and "Each subsector on a page of its own follows" in overview
    for word in ("COREWARD", "RIMWARD"):
        assert word in overview, word
    first = 2
shown = {}
for page in range(first, pages + 1):
    words = text(page)
    found = re.search(r"Subsector ([A-P])", words)
    assert found, page
    letter = found.group(1)
    assert letter not in shown
    shown[letter] = re.sub(r"\s+", " ", words)
    assert re.search(r"Hex +Name +UWP +Bases +Remarks +Zone +PBG", words), page
for row in rows:
    line = " ".join([row["Hex"], row["Name"], row["UWP"]])
    assert line in shown[subsector(row["Hex"])], line
print("ok")
)py";

TEST(Map, APdfIsPrintablePagesWithTheWorldLists) {
  WorkDir dir;
  const struct {
    std::vector<std::string> batch;
    // A sector takes 17 pages: the overview, then one for each of its sixteen subsectors.
    int pages;
    // As pdfinfo words it, in points of 1/72 inch: A4 is 210 mm wide, 210 / 25.4 * 72 = 595.276,
    // and letter is 8.5 * 72 = 612. The second case also shows that the file's ending may be in
    // capitals.
    const char* size;
  } cases[] = {
      {{"--subsector", "C", "--seed", "5", "--map", "map.pdf"}, 1, "595.276 x 841.89 pts (A4)"},
      {{"--subsector", "--seed", "6", "--map", "map.PDF", "--paper", "letter"},
       1,
       "612 x 792 pts (letter)"},
      {{"--sector", "--seed", "7", "--map", "map.pdf"}, 17, "595.276 x 841.89 pts (A4)"},
  };
  for (const auto& c : cases) {
    const std::string what = argumentText(c.batch);
    // The file is the last argument, unless "--paper letter" follows it. In that case of seven
    // arguments it is at 7 - 3 = 4. A new case has to keep to one of these two orders.
    const std::string file = c.batch[c.batch.size() - (c.batch.back() == "letter" ? 3 : 1)];
    ASSERT_TRUE(ranCleanly(runBatch(dir, c.batch), what));
    const std::string info = outputOf(dir, "pdfinfo " + file);
    // The line end belongs to the pattern: without it a count of 1 would also be found in 17.
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos)
        << what << "\n"
        << info;
    EXPECT_NE(info.find("Page size:       " + std::string(c.size)), std::string::npos)
        << what << "\n"
        << info;
    // The check works out a world's page from its hex: for 1705, row (5 - 1) // 10 = 0 and column
    // (17 - 1) // 8 = 2 give letter C. So the table of subsector C has to number its hexes within
    // the whole sector, in columns 17 to 24, not from 01. Runs of blanks are joined first, as
    // pdftotext pads its columns.
    EXPECT_TRUE(pythonAccepts(dir, kPdfTextCheck, "table.tsv " + file)) << what;
    // The fonts the SVG names, embedded.
    const std::string fonts = outputOf(dir, "pdffonts " + file);
    // The blank after each name makes it match whole; otherwise "DejaVuSans" would be found in the
    // bold or the monospaced font's name.
    for (const char* font : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "}) {
      EXPECT_NE(fonts.find(font), std::string::npos) << what << "\n" << fonts;
    }
    // pdffonts answers yes or no for embedded, subset and Unicode map, padded to a column, so a no
    // in any of the three fails here.
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "a font not embedded\n" << fonts;
  }
}

// A PNG decoded as its reader would (any filter): a page drawn, its water
// blue, its text dark.
const char* const kScreenshotCheck = R"py(import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
assert depth == 8 and kind in (2, 6), (depth, kind)
chunks, at = b"", 8
while at < len(data):
    length = struct.unpack(">I", data[at:at + 4])[0]
    if data[at + 4:at + 8] == b"IDAT":
        chunks += data[at + 8:at + 8 + length]
    at += 12 + length
raw = zlib.decompress(chunks)
size = 3 if kind == 2 else 4
stride = width * size + 1
rows, before = [], bytearray(width * size)
for y in range(height):
    f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
    for i in range(len(line)):
        a = line[i - size] if i >= size else 0
        b, c = before[i], before[i - size] if i >= size else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    before = line
blue = dark = 0
for line in rows:
    for x in range(0, len(line), size):
        r, g, b = line[x:x + 3]
        blue += abs(r - 0x2f) < 24 and abs(g - 0x6d) < 24 and abs(b - 0xb5) < 24
        dark += r < 80 and g < 80 and b < 80
assert blue > 500 and dark > 2000, (blue, dark)
print("ok")
)py";

// A PNG is the page (a sector's overview page) on the paper at the dots per
// inch, and the same seed gives the same bytes.
TEST(Map, APngIsThePageAtItsDotsPerInch) {
  WorkDir dir;
  const struct {
    std::vector<std::string> batch;
    std::uint32_t width, height;
  } cases[] = {
      {{"--subsector", "--seed", "3", "--map", "map.png"}, 2480, 3508},
      {{"--sector", "--seed", "3", "--map", "map.png", "--dpi", "100", "--paper", "letter"},
       850,
       1100},
  };
  for (const auto& c : cases) {
    const std::string what = argumentText(c.batch);
    ASSERT_TRUE(ranCleanly(runBatch(dir, c.batch), what));
    const std::string png = dir.read("map.png");
    ASSERT_GT(png.size(), 24u) << what;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << what;
    EXPECT_EQ(bigEndian(png, 16), c.width) << what;
    EXPECT_EQ(bigEndian(png, 20), c.height) << what;
    ASSERT_TRUE(ranCleanly(runBatch(dir, c.batch), what));
    EXPECT_EQ(dir.read("map.png"), png) << what << ": the same bytes again";
  }
  EXPECT_TRUE(pythonAccepts(dir, kScreenshotCheck, "map.png")) << "its colours as drawn";
}

// With a %s in its name, a PNG for each page: the sector's and then each
// subsector's, each whole or not at all; a subsector's with its letter.
TEST(Map, APngNameWithPercentSGivesAFileForEachPage) {
  WorkDir dir;
  fs::create_directory(dir.file("pages"));
  ASSERT_TRUE(ranCleanly(
      runBatch(dir, {"--sector", "--seed", "4", "--map", "pages/map-%s.png", "--dpi", "30"}),
      "the pages"));
  std::vector<std::string> expected = {"map-sector.png"};
  for (char letter = 'A'; letter <= 'P'; ++letter) {
    expected.push_back(std::string("map-") + letter + ".png");
  }
  std::vector<std::string> names = folderNames(dir.file("pages"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  std::set<std::string> pages;
  for (const std::string& name : names) {
    const std::string png = dir.read("pages/" + name);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    EXPECT_EQ(bigEndian(png, 16), 248u) << name;
    EXPECT_EQ(bigEndian(png, 20), 351u) << name;
    pages.insert(png);
  }
  EXPECT_EQ(pages.size(), 17u) << "a page of its own in each";
  ASSERT_TRUE(ranCleanly(
      runBatch(dir, {"--subsector", "c", "--seed", "4", "--map", "one-%s.png", "--dpi", "30"}),
      "a subsector"));
  EXPECT_TRUE(dir.read("one-C.png").starts_with("\x89PNG"));
  // A page that cannot be made stops the batch before any world, and no
  // page is left, new or old.
  dir.write("pages/map-sector.png", "the old page");
  fs::remove(dir.file("pages/map-F.png"));
  fs::create_directory(dir.file("pages/map-F.png"));
  const LineModeResult refused =
      runLineMode(dir.path(), "", {"--sector", "--map", "pages/map-%s.png", "--dpi", "30"});
  EXPECT_TRUE(exitedWith(refused.status, 21)) << describeStatus(refused.status);
  EXPECT_NE(refused.standardError.find("the map 'pages/map-F.png'"), std::string::npos)
      << refused.standardError;
  EXPECT_EQ(refused.standardOutput, "");
  EXPECT_EQ(dir.read("pages/map-sector.png"), "the old page");
  EXPECT_EQ(folderNames(dir.file("pages")).size(), 17u) << "nothing new beside them";
}

// Under a limit on memory that drawing a page would break, the batch stops
// with the run-time error in words, naming the file: the old file kept, no
// new one left.
TEST(Map, APageTheMemoryLimitCannotHoldStopsInWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer takes more address space than any such limit";
#endif
  WorkDir dir;
  dir.write("old.pdf", "the old map");
  dir.write("old.png", "the old picture");
  for (const char* map : {"old.pdf", "old.png"}) {
    const LineModeResult run =
        runShell(dir.path(), std::string("ulimit -v 120000; ") + CORVANDER_BINARY +
                                 " --sector --seed 3 --map " + map + " > /dev/null");
    EXPECT_TRUE(exitedWith(run.status, 101)) << map << ": " << describeStatus(run.status);
    EXPECT_NE(
        run.standardError.find(std::string("corvander: cannot draw the map '") + map + "' in "),
        std::string::npos)
        << run.standardError;
    EXPECT_NE(run.standardError.find(": Cannot allocate memory: drawing the page takes about "),
              std::string::npos)
        << run.standardError;
  }
  EXPECT_EQ(dir.read("old.pdf"), "the old map");
  EXPECT_EQ(dir.read("old.png"), "the old picture");
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"old.pdf", "old.png"}));
}

// TABLE METADATA MAP: the metadata's names and routes, the routes following
// their rules from the table's worlds, and the same routes drawn on the map.
const char* const kMetadataCheck = R"py(import csv, re, sys, xml.etree.ElementTree as ET
rows = {r["Hex"]: r for r in csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8"),
                                             delimiter="\t")}
root = ET.parse(sys.argv[2]).getroot()
assert root.tag == "Sector"
assert root.find("Name") is not None
subsectors = root.find("Subsectors").findall("Subsector")
assert [s.get("Index") for s in subsectors] == list("ABCDEFGHIJKLMNOP")
def cube(hex):
    c, r = int(hex[:2]), int(hex[2:])
    return c, r - (c + (c & 1)) // 2
def distance(a, b):
    (x1, z1), (x2, z2) = cube(a), cube(b)
    dx, dz = x2 - x1, z2 - z1
    return (abs(dx) + abs(dz) + abs(dx + dz)) // 2
def codes(hex):
    return set(rows[hex]["Remarks"].split())
def supplies(a, b):
    return ("In" in codes(a) and codes(b) & {"As", "De", "Ic", "Ni"}) or \
           (codes(a) & {"Hi", "Ri"} and codes(b) & {"Ag", "Wa"})
routes = set()
for route in root.find("Routes").findall("Route"):
    start, end, kind = route.get("Start"), route.get("End"), route.get("Type")
    assert kind in ("Communication", "Trade"), kind
    assert start in rows and end in rows, (start, end)
    assert 1 <= distance(start, end) <= 4, (start, end)
    assert rows[start]["Zone"] != "R" and rows[end]["Zone"] != "R"
    assert (rows[start]["Zone"], rows[end]["Zone"]) != ("A", "A"), (start, end)
    if kind == "Communication":
        for h in (start, end):
            assert rows[h]["UWP"][0] == "A" or "N" in rows[h]["Bases"], h
    else:
        assert supplies(start, end) or supplies(end, start), (start, end)
    routes.add((kind, start, end))
kinds = {k for k, _, _ in routes}
assert kinds == {"Communication", "Trade"}, kinds
if len(sys.argv) > 3:
    svg = "{http://www.w3.org/2000/svg}"
    drawn = set()
    root = ET.parse(sys.argv[3]).getroot()
    for line in list(root.iter(svg + "line")) + list(root.iter(svg + "polyline")):
        title = line.find(svg + "title")
        if title is not None:
            m = re.match(r"(\w+) route: (\d{4}) .* \u2013 (\d{4}) ", title.text)
            drawn.add((m.group(1), m.group(2), m.group(3)))
    assert drawn == routes, (len(drawn), len(routes))
print("ok")
)py";

// The check wants both kinds of route to occur, so a seed or density that gives only one kind
// fails even if its routes are right. It measures a route in hexes, after turning column and row
// into slanted coordinates: 0101 becomes (1, 0) and 0301 becomes (3, -1), so they are (2 + 1 + 1)
// // 2 = 2 apart.
TEST(Map, TheMetadataNamesTheSubsectorsAndTheRoutes) {
  WorkDir dir;
  ASSERT_TRUE(ranCleanly(
      runBatch(dir, {"--sector", "--seed", "9", "--metadata", "sector.xml", "--map", "map.svg"}),
      "the metadata"));
  // The third file name turns on the comparison with the lines drawn on the map; both sets of
  // routes must be equal, so a route missing on either side fails.
  EXPECT_TRUE(pythonAccepts(dir, kMetadataCheck, "table.tsv sector.xml map.svg"));
  EXPECT_EQ(dir.read("sector.xml").find('\r'), std::string::npos) << "LF line ends";
  // Without a map, and for a subsector: its routes only.
  ASSERT_TRUE(ranCleanly(
      runBatch(dir, {"--subsector", "--seed", "9", "--density", "dense", "--metadata", "only.xml"}),
      "the metadata alone"));
  // All sixteen subsectors must be named here too, though the worlds are those of one.
  EXPECT_TRUE(pythonAccepts(dir, kMetadataCheck, "table.tsv only.xml"));
  // The whole folder is compared, so a working file left behind by either run would show.
  // table.tsv and check.py belong to the test itself.
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"check.py", "map.svg", "only.xml",
                                                               "sector.xml", "table.tsv"}));
}

// A map or metadata file that cannot be made stops the batch before any
// world, and leaves neither; one that fails on the way leaves no part of
// itself, and the old file as it was.
TEST(Map, AFailedFileLeavesNoPartOfAnyMapFile) {
  WorkDir dir;
  const auto stopped = [](const LineModeResult& run, int code, const std::string& words) {
    const std::string report = run.standardError.substr(0, run.standardError.find("\r\n") + 2);
    EXPECT_TRUE(exitedWith(run.status, code)) << describeStatus(run.status);
    EXPECT_TRUE(isRunTimeErrorReport(report, code)) << run.standardError;
    EXPECT_NE(report.find(" at 0504:"), std::string::npos) << report;
    EXPECT_NE(run.standardError.find(words), std::string::npos) << run.standardError;
  };
  const LineModeResult missing = runLineMode(
      dir.path(), "", {"--sector", "--map", "map.pdf", "--metadata", "missing/sector.xml"});
  stopped(missing, 2, "cannot create the metadata 'missing/sector.xml' in ");
  EXPECT_EQ(missing.standardOutput, "");
  EXPECT_TRUE(folderNames(dir.path()).empty());
  const std::string oldMetadata = "<Sector><Name>The old metadata</Name></Sector>\n";
  dir.write("old.pdf", "the old map");
  dir.write("old.xml", oldMetadata);
  {
    const FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.applied());
    for (const char* map : {"old.pdf", "old.png"}) {
      const LineModeResult run =
          runLineMode(dir.path(), "", {"--sector", "--map", map, "--metadata", "old.xml"});
      stopped(run, 101, std::string("cannot write the map '") + map + "'");
    }
  }
  EXPECT_EQ(dir.read("old.pdf"), "the old map");
  EXPECT_EQ(dir.read("old.xml"), oldMetadata);
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"old.pdf", "old.xml"}));
}

// The PDF to a FIFO, written in place, reads whole.
TEST(Map, APdfToAFifoIsWrittenInPlace) {
  WorkDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.pdf").c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader, so cat has to be started first and in the
  // background. The wait lets cat finish received.pdf before pdfinfo reads it, and as it follows
  // &&, a failure of the program still gives the exit status.
  const LineModeResult piped =
      runShell(dir.path(), "cat pipe.pdf > received.pdf & " + std::string(CORVANDER_BINARY) +
                               " --subsector --seed 2 --map pipe.pdf > /dev/null && wait");
  ASSERT_TRUE(exitedWith(piped.status, 0)) << piped.standardError;
  // Had the program made a new file and renamed it over this name, as suits an ordinary file, the
  // FIFO would be gone.
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe.pdf")));
  EXPECT_NE(outputOf(dir, "pdfinfo received.pdf").find("Pages:           1\n"), std::string::npos);
}

// Headless Chromium, as a browser shows the SVG: the page drawn, its water
// blue, its text dark.
TEST(Map, HeadlessChromiumShowsTheSvg) {
  WorkDir dir;
  const LineModeResult found =
      runShell(dir.path(), "command -v chromium || command -v chromium-browser");
  if (!exitedWith(found.status, 0)) GTEST_SKIP() << "no chromium on PATH";
  const std::string chromium = linesOf(found.standardOutput).at(0);
  ASSERT_TRUE(
      ranCleanly(runBatch(dir, {"--subsector", "--seed", "5", "--map", "map.svg"}), "the map"));
  fs::create_directory(dir.file("profile"));
  const std::string command =
      chromium + " --headless --disable-gpu --no-first-run --disable-background-networking" +
      " --disable-component-update --disable-sync --user-data-dir=" + dir.file("profile") +
      (geteuid() == 0 ? " --no-sandbox" : "") +
      " --hide-scrollbars --window-size=794,1123 --screenshot=" + dir.file("shot.png") +
      " file://" + dir.file("map.svg") + " 2>/dev/null";
  // A browser's many processes start slowly on a busy machine.
  const LineModeResult shot = runShell(dir.path(), command, std::chrono::minutes(5));
  ASSERT_TRUE(ranCleanly(shot, "chromium"));
  EXPECT_TRUE(pythonAccepts(dir, kScreenshotCheck, "shot.png"));
}

// The examples of maps in doc/maps.md (the atlas's aside: it has a test of
// its own) run as written from the project's root and leave what they say.
TEST(Map, TheDocumentedExamplesRunAsWritten) {
  std::istringstream in(sourceFile("doc/maps.md"));
  std::vector<std::string> examples;
  bool inAtlas = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inAtlas = line.starts_with("## The atlas");
    if (!inAtlas && line.starts_with("    build/corvander")) examples.push_back(line.substr(4));
  }
  ASSERT_GE(examples.size(), 3u) << "doc/maps.md shows no examples of maps";
  for (const std::string& example : examples) {
    SCOPED_TRACE(example);
    WorkDir root;
    fs::create_directory_symlink(fs::path(CORVANDER_BINARY).parent_path(), root.file("build"));
    const LineModeResult run = runShell(root.path(), example);
    ASSERT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    int files = 0;
    std::istringstream words(example);
    for (std::string word; words >> word;) {
      // A quoted PNG name with a %s: its sector's page stands for them all.
      if (word.size() > 2 && word.front() == '\'' && word.back() == '\'') {
        word = word.substr(1, word.size() - 2);
      }
      if (const std::size_t page = word.find("%s"); page != std::string::npos) {
        word.replace(page, 2, "sector");
      }
      if (word.ends_with(".pdf")) {
        EXPECT_NE(outputOf(root, "pdfinfo " + word).find("Pages:"), std::string::npos);
      } else if (word.ends_with(".png")) {
        EXPECT_TRUE(root.read(word).starts_with("\x89PNG"));
      } else if (word.ends_with(".svg")) {
        EXPECT_TRUE(rendersWithoutWarnings(root, word));
      } else if (word.ends_with(".xml")) {
        EXPECT_TRUE(pythonAccepts(root,
                                  "import sys, xml.etree.ElementTree as ET\n"
                                  "assert ET.parse(sys.argv[1]).getroot().tag == 'Sector'\n"
                                  "print('ok')\n",
                                  word));
      } else {
        continue;
      }
      ++files;
    }
    EXPECT_GE(files, 1);
  }
}

}  // namespace
}  // namespace e2e
