// An existing --metadata file end to end: kept byte for byte with only what
// it lacks put in, its routes the ones drawn; refused, and left as it was,
// when it is not one sector's metadata; never read when it is a FIFO or a
// device. And the names that stay with a sector read from a file, through
// its metadata, its comment lines, its file's name or --name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

constexpr int kUnreadableStatus = 201;
constexpr int kRefusedStatus = 200;

// A sector's metadata with every kind of element and attribute the field's
// tools write, made for these tests.
constexpr std::string_view kFieldMetadata =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- Made by hand: every kind of element of the field's metadata. -->\n"
    "<Sector Tags=\"Official Canon\" Abbreviation=\"Tamr\" Selected=\"true\" Milieu=\"M1105\">\n"
    "  <X>-3</X>\n"
    "  <Y>2</Y>\n"
    "  <Name>Tamris Reach</Name>\n"
    "  <Name Lang=\"xx\">Tamri</Name>\n"
    "  <Abbreviation>Tamr</Abbreviation>\n"
    "  <Credits><![CDATA[Drawn by <b>nobody</b> & friends]]></Credits>\n"
    "  <Subsectors>\n"
    "    <Subsector Index=\"A\">Okoro</Subsector>\n"
    "    <Subsector Index=\"C\">K&#xF6;ln &amp; Ost</Subsector>\n"
    "  </Subsectors>\n"
    "  <Borders>\n"
    "    <Border Allegiance=\"ImDd\" Color=\"#ff0000\" Label=\"Domain\" ShowLabel=\"true\" "
    "WrapLabel=\"false\" LabelPosition=\"0304\">0101 0102 0202 0201</Border>\n"
    "  </Borders>\n"
    "  <Allegiances>\n"
    "    <Allegiance Code=\"ImDd\" Base=\"Im\">Third Domain</Allegiance>\n"
    "  </Allegiances>\n"
    "  <Labels>\n"
    "    <Label Hex=\"0505\" Color=\"#00ff00\" Size=\"Large\">The Gap</Label>\n"
    "  </Labels>\n"
    "  <Regions>\n"
    "    <Region Color=\"#0000ff\">0707 0708</Region>\n"
    "  </Regions>\n"
    "  <Routes>\n"
    "    <Route Start=\"0103\" End=\"0101\" Type=\"Trade\" Style=\"Dashed\" Color=\"#123456\" "
    "Width=\"2\"/>\n"
    "    <Route Start=\"0102\" End=\"0204\"/>\n"
    "    <Route Start=\"3240\" End=\"0140\" EndOffsetX=\"1\" EndOffsetY=\"0\"/>\n"
    "  </Routes>\n"
    "  <Products>\n"
    "    <Product Title=\"Atlas\" Author=\"Nobody\"/>\n"
    "  </Products>\n"
    "  <Stylesheet>route.width: 0.5;</Stylesheet>\n"
    "</Sector>\n";

LineModeResult runIn(const WorkDir& dir, const std::vector<std::string>& arguments,
                     std::string_view input = {}) {
  return runLineMode(dir.path(), input, arguments);
}

// A sector of seed 7 as a table: its worlds without the comment lines, so
// that the table names nothing.
void writePlainSector(const WorkDir& dir, const std::string& name) {
  const LineModeResult made = runIn(dir, {"--sector", "--seed", "7", "--format", "tab"});
  ASSERT_TRUE(ranCleanly(made, "the sector"));
  dir.write(name, withoutComments(made.standardOutput));
}

// MAP [ROUTE ...]: the SVG's routes are exactly these ("Trade 0101 0103"),
// by their titles; its title names no seed.
const char* const kDrawnRoutes = R"py(import re, sys, xml.etree.ElementTree as ET
svg = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
assert "seed" not in root.find(svg + "title").text, root.find(svg + "title").text
drawn = set()
# A route is a line, or a polyline where it bends round a world in its way.
for line in list(root.iter(svg + "line")) + list(root.iter(svg + "polyline")):
    title = line.find(svg + "title")
    if title is not None:
        m = re.match(r"(\w+) route: (\d{4})(?: .*)? \u2013 (\d{4})", title.text)
        drawn.add(" ".join(m.groups()))
assert drawn == set(sys.argv[2:]), drawn
print("ok")
)py";

// A file that lacks nothing is written back byte for byte; its own routes
// are drawn, those to another sector left out, none worked out; its names
// are the map's, and the heading names no seed for worlds read.
TEST(Metadata, AFileThatLacksNothingIsKeptAndItsRoutesDrawn) {
  WorkDir dir;
  writePlainSector(dir, "plain.tsv");
  dir.write("sector.xml", kFieldMetadata);
  const struct {
    std::vector<std::string> area;
    std::vector<std::string> shown;
  } maps[] = {
      {{}, {"Sector: Tamris Reach", ">Okoro<", ">K\xC3\xB6ln &amp; Ost<"}},
      {{"--subsector", "A"}, {"Subsector A: Okoro", "Sector: Tamris Reach"}},
  };
  for (const auto& m : maps) {
    std::vector<std::string> arguments = {"--from",     "plain.tsv", "--metadata",
                                          "sector.xml", "--map",     "map.svg"};
    arguments.insert(arguments.end(), m.area.begin(), m.area.end());
    const std::string what = argumentText(arguments);
    ASSERT_TRUE(ranCleanly(runIn(dir, arguments), what));
    EXPECT_EQ(dir.read("sector.xml"), kFieldMetadata) << what;
    EXPECT_TRUE(
        pythonAccepts(dir, kDrawnRoutes, "map.svg 'Trade 0101 0103' 'Communication 0102 0204'"))
        << what;
    const std::string map = dir.read("map.svg");
    for (const std::string& shown : m.shown) {
      EXPECT_NE(map.find(shown), std::string::npos) << what << ": " << shown;
    }
    EXPECT_EQ(map.find("Seed "), std::string::npos) << what;
  }
  EXPECT_TRUE(rendersWithoutWarnings(dir, "map.svg"));
}

// OLD NEW TABLE FRESH: NEW is OLD with only what it lacked added, every
// element and attribute of OLD kept in its order; the names added are the
// table's comment lines' where OLD had none; the routes added are those
// worked out for the same worlds (FRESH).
const char* const kMergeCheck = R"py(import re, sys, xml.etree.ElementTree as ET
old, new = ET.parse(sys.argv[1]).getroot(), ET.parse(sys.argv[2]).getroot()
made = {}
for line in open(sys.argv[3], encoding="utf-8"):
    found = re.match(r"# (Sector|Subsector [A-P]): (.*)", line.rstrip("\n"))
    if found:
        made[found.group(1)] = found.group(2)
def shape(e):
    return (e.tag, sorted(e.attrib.items()), (e.text or "").strip(), [shape(c) for c in e])
# Take out what was added; the rest is the old file.
added_name = new.find("Name")
assert added_name.text == made["Sector"]
new.remove(added_name)
subsectors = new.find("Subsectors")
had = {s.get("Index") for s in old.find("Subsectors")}
for s in list(subsectors):
    if s.get("Index") not in had:
        assert s.text == made["Subsector " + s.get("Index")], (s.get("Index"), s.text)
        subsectors.remove(s)
letters = [s.get("Index") for s in ET.parse(sys.argv[2]).getroot().find("Subsectors")]
assert letters == sorted(letters) and len(letters) == 16, letters
routes = new.find("Routes")
new.remove(routes)
fresh = ET.parse(sys.argv[4]).getroot().find("Routes")
assert [r.attrib for r in routes] == [r.attrib for r in fresh] and len(routes) > 0
assert shape(old) == shape(new), (shape(old), shape(new))
print("ok")
)py";

// What a file lacks is put in, and nothing of it changes: here its name,
// fifteen subsectors' names from the table's comment lines (its own for A
// stays), and the routes, which it has none of.
TEST(Metadata, WhatAFileLacksIsPutInAndNothingElseChanges) {
  WorkDir dir;
  const LineModeResult made = runIn(dir, {"--sector", "--seed", "7", "--format", "tab"});
  ASSERT_TRUE(ranCleanly(made, "the sector"));
  dir.write("sector.tsv", made.standardOutput);
  const std::string old =
      "<?xml version=\"1.0\"?>\r\n<Sector Abbreviation=\"Tamr\">\r\n"
      "\t<X>1</X><Y>-2</Y>\r\n\t<Subsectors>\r\n\t\t<Subsector Index=\"A\">Own A</Subsector>\r\n"
      "\t</Subsectors>\r\n\t<Borders>\r\n\t\t<Border Color=\"red\">0101 0102</Border>\r\n"
      "\t</Borders>\r\n</Sector>\r\n";
  dir.write("old.xml", old);
  dir.write("new.xml", old);
  ASSERT_TRUE(ranCleanly(runIn(dir, {"--from", "sector.tsv", "--metadata", "new.xml"}), "merge"));
  ASSERT_TRUE(
      ranCleanly(runIn(dir, {"--sector", "--seed", "7", "--metadata", "fresh.xml"}), "fresh"));
  EXPECT_TRUE(pythonAccepts(dir, kMergeCheck, "old.xml new.xml sector.tsv fresh.xml"));
  const std::string merged = dir.read("new.xml");
  EXPECT_NE(merged.find(">Own A<"), std::string::npos);
  EXPECT_EQ(merged.find("\n\n"), std::string::npos) << "no empty lines added";
  EXPECT_EQ(merged.find("\r\r"), std::string::npos);
  for (std::size_t at = merged.find('\n'); at != std::string::npos;
       at = merged.find('\n', at + 1)) {
    ASSERT_EQ(merged[at - 1], '\r') << "CR LF as the file has it, at " << at;
  }
  // Without --from the metadata is made anew, as it always was.
  ASSERT_TRUE(ranCleanly(runIn(dir, {"--sector", "--seed", "7", "--metadata", "new.xml"}), "anew"));
  EXPECT_EQ(dir.read("new.xml"), dir.read("fresh.xml"));
}

// A file that is not one sector's metadata is refused with status 201, its
// place named, before anything is made, with or without --from; it stays as
// it was, and so do the names it holds.
TEST(Metadata, WhatIsNotOneSectorsMetadataIsRefusedAndLeftAsItWas) {
  const struct {
    std::string content;
    const char* words;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<Sectors>\n  <Sector><Name>Tamris</Name></Sector>\n</Sectors>\n",
       "sector.xml:2:1: root element 'Sectors', a list of sectors (one sector's metadata: the root "
       "element Sector)\n"},
      {"<Sector>\n  <Name>Tamris</Sector>\n",
       "sector.xml:2:15: end tag 'Sector' where 'Name' is open (each element closed by its own end "
       "tag, in order)\n"},
      {"Names of my sectors: Tamris, Okoro\n",
       "sector.xml:1:1: text outside the root element (one root element holding everything)\n"},
      {"",
       "sector.xml: not one sector's metadata: it is empty (the XML of one sector, its root "
       "element Sector)\n"},
      {"<Sector>\n  <Name>Tam&#27;[2Jris</Name>\n</Sector>\n",
       "sector.xml:2:12: reference to U+001B (XML text: no control characters but tab and line "
       "ends)\n"},
      {"<Sector>\n  <Name>Tam\xE2\x80\xAEris</Name>\n</Sector>\n",
       "sector.xml:2:12: character U+202E (no control characters, U+FFFE, U+FFFF, surrogates or "
       "bidirectional overrides in a name)\n"},
      {"<Sector><Subsectors><Subsector Index=\"A\">A&#x85;</Subsector></Subsectors></Sector>",
       "sector.xml:1:43: reference to U+0085 (no control characters, U+FFFE, U+FFFF, surrogates "
       "or bidirectional overrides in a name)\n"},
  };
  const std::vector<std::vector<std::string>> runs = {
      {"--sector", "--seed", "3", "--metadata", "sector.xml", "--map", "map.svg", "--record",
       "kept.tsv"},
      {"--from", "plain.tsv", "--metadata", "sector.xml", "--map", "map.pdf", "--record",
       "kept.tsv"},
  };
  for (const auto& c : cases) {
    for (const auto& arguments : runs) {
      const std::string what = argumentText(arguments) + " of " + c.content.substr(0, 40);
      WorkDir dir;
      writePlainSector(dir, "plain.tsv");
      dir.write("sector.xml", c.content);
      const LineModeResult run = runIn(dir, arguments);
      EXPECT_TRUE(exitedWith(run.status, kUnreadableStatus))
          << what << ": " << describeStatus(run.status);
      EXPECT_EQ(run.standardOutput, "") << what;
      EXPECT_EQ(run.standardError, c.words) << what;
      EXPECT_EQ(dir.read("sector.xml"), c.content) << what;
      EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"plain.tsv", "sector.xml"}))
          << what;
    }
  }
  // One sector's metadata is never this large: not read past its limit.
  WorkDir dir;
  const std::string large =
      "<Sector><Credits>" + std::string(std::size_t{4} << 20, 'x') + "</Credits></Sector>";
  dir.write("sector.xml", large);
  const LineModeResult run = runIn(dir, {"--sector", "--metadata", "sector.xml"});
  EXPECT_TRUE(exitedWith(run.status, kUnreadableStatus)) << describeStatus(run.status);
  EXPECT_EQ(run.standardError, "sector.xml: larger than 4 MiB (one sector's metadata)\n");
  EXPECT_EQ(dir.read("sector.xml"), large);
}

// A FIFO or a device is written, never read: the batch neither waits on a
// FIFO that nobody writes to nor reads a device that never ends.
TEST(Metadata, AFifoOrADeviceIsWrittenAndNeverRead) {
  WorkDir dir;
  writePlainSector(dir, "plain.tsv");
  ASSERT_EQ(mkfifo(dir.file("pipe.xml").c_str(), 0600), 0);
  for (const std::string batch : {"--sector --seed 3", "--from plain.tsv"}) {
    const LineModeResult piped = runShell(
        dir.path(), "timeout 60 cat pipe.xml > got.xml & " + std::string(CORVANDER_BINARY) + " " +
                        batch + " --metadata pipe.xml > /dev/null; status=$?; wait; exit $status");
    ASSERT_FALSE(piped.timedOut) << batch;
    ASSERT_TRUE(exitedWith(piped.status, 0)) << batch << ": " << piped.standardError;
    EXPECT_TRUE(pythonAccepts(dir,
                              "import sys, xml.etree.ElementTree as ET\n"
                              "assert ET.parse(sys.argv[1]).getroot().tag == 'Sector'\n"
                              "print('ok')\n",
                              "got.xml"))
        << batch;
  }
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    const LineModeResult run = runIn(dir, {"--from", "plain.tsv", "--metadata", device});
    EXPECT_FALSE(run.timedOut) << device;
    EXPECT_TRUE(ranCleanly(run, device));
  }
}

// What names a sector: the comment lines of its table, the title of its map.
struct SectorNaming {
  std::string comments;  // the comment lines of --format tab
  std::string heading;   // the SVG's title
};

SectorNaming namingOf(const WorkDir& dir, std::vector<std::string> arguments,
                      std::string_view input = {}) {
  arguments.insert(arguments.end(), {"--map", "map.svg", "--format", "tab"});
  const LineModeResult run = runIn(dir, arguments, input);
  EXPECT_TRUE(ranCleanly(run, argumentText(arguments)));
  SectorNaming naming;
  const std::string& out = run.standardOutput;
  naming.comments = out.substr(0, out.size() - withoutComments(out).size());
  const std::string map = dir.read("map.svg");
  const std::size_t title = map.find("<title>") + 7;
  naming.heading = map.substr(title, map.find("</title>") - title);
  return naming;
}

// A read sector's name: its metadata's, else its comment lines', else its
// file's name without the extension; its subsectors only as its metadata or
// comment lines name them. --name over every one; made sectors as always.
TEST(Metadata, NamesStayWithTheirSector) {
  WorkDir dir;
  writePlainSector(dir, "far-shore.tsv");
  const std::string plain = dir.read("far-shore.tsv");
  dir.write("commented.tsv",
            "# Sector: Comment  Name\n# Subsector B: Bee\n# Made\tby hand\n" + plain);
  const std::string named =
      "<Sector><Name>Meta Name</Name><Subsectors><Subsector Index=\"C\">Sea</Subsector>"
      "</Subsectors><Routes><Route Start=\"0101\" End=\"0102\"/></Routes></Sector>";
  const struct {
    std::vector<std::string> arguments;
    const char* comments;
    const char* heading;
  } cases[] = {
      {{"--from", "far-shore.tsv"}, "# Sector: far-shore\n", "Sector: far-shore"},
      {{"--from", "commented.tsv"},
       "# Sector: Comment Name\n# Subsector B: Bee\n",
       "Sector: Comment Name"},
      {{"--from", "commented.tsv", "--metadata", "named.xml"},
       "# Sector: Meta Name\n# Subsector B: Bee\n# Subsector C: Sea\n",
       "Sector: Meta Name"},
      {{"--from", "commented.tsv", "--subsector", "B"},
       "# Sector: Comment Name\n# Subsector B: Bee\n",
       "Subsector B: Bee"},
      {{"--from", "commented.tsv", "--name", " Given  Name "},
       "# Sector: Given Name\n# Subsector B: Bee\n",
       "Sector: Given Name"},
      {{"--sector", "--seed", "7", "--name", "Given"}, nullptr, "Sector: Given, seed 7"},
  };
  for (const auto& c : cases) {
    const std::string what = argumentText(c.arguments);
    dir.write("named.xml", named);
    const SectorNaming naming = namingOf(dir, c.arguments);
    if (c.comments != nullptr) {
      EXPECT_EQ(naming.comments, c.comments) << what;
    }
    EXPECT_EQ(naming.heading, c.heading) << what;
  }
  // Made sectors: the run's names, the seed last.
  const SectorNaming made = namingOf(dir, {"--sector", "--seed", "7", "--name", "Given"});
  EXPECT_TRUE(made.comments.starts_with("# Sector: Given\n# Subsector A: ")) << made.comments;
  EXPECT_TRUE(made.comments.ends_with("# Seed: 7\n")) << made.comments;
  // Standard input has no file name: no name, and none made up.
  const SectorNaming piped = namingOf(dir, {"--from", "-"}, plain);
  EXPECT_EQ(piped.comments, "");
  EXPECT_EQ(piped.heading, "Sector");
  // --name over a metadata file's own name, which is the one thing of it
  // that changes.
  dir.write("named.xml", named);
  ASSERT_TRUE(ranCleanly(
      runIn(dir, {"--from", "far-shore.tsv", "--metadata", "named.xml", "--name", "Given"}),
      "--name"));
  std::string renamed = named;
  renamed.replace(renamed.find("Meta Name"), 9, "Given");
  EXPECT_EQ(dir.read("named.xml"), renamed);
  // A sector read without names gets no subsector's made up, here or in a
  // new metadata file.
  ASSERT_TRUE(ranCleanly(runIn(dir, {"--from", "far-shore.tsv", "--metadata", "new.xml"}), "new"));
  EXPECT_EQ(dir.read("new.xml").find("Subsector"), std::string::npos) << dir.read("new.xml");
  EXPECT_NE(dir.read("new.xml").find("<Name>far-shore</Name>"), std::string::npos);
}

// A name is checked where it is read: --name on the command line, a
// comment line of a sector file.
TEST(Metadata, NamesThatMayNotBeShownAreRefusedWhereTheyAreRead) {
  WorkDir dir;
  for (const std::string& name :
       {std::string(""), std::string("   "), std::string("Tam\x1b[2Jris"),
        std::string("Tam\xE2\x80\xAEris"), std::string("Tam\xC2\x85"), std::string(1001, 'a')}) {
    const LineModeResult run = runIn(dir, {"--sector", "--name", name});
    EXPECT_TRUE(exitedWith(run.status, kRefusedStatus)) << name << describeStatus(run.status);
    EXPECT_TRUE(run.standardError.starts_with("corvander: invalid value '")) << run.standardError;
    EXPECT_NE(run.standardError.find(" for --name (a name of 1 to 1000 characters, without control "
                                     "characters or bidirectional overrides)"),
              std::string::npos)
        << run.standardError;
    EXPECT_EQ(run.standardError.find("\x1b"), std::string::npos);
    EXPECT_EQ(run.standardError.find("\xE2\x80\xAE"), std::string::npos);
  }
  const LineModeResult worlds = runIn(dir, {"--worlds", "3", "--name", "Nowhere"});
  EXPECT_TRUE(exitedWith(worlds.status, kRefusedStatus)) << describeStatus(worlds.status);
  EXPECT_EQ(worlds.standardError,
            "corvander: --name needs --subsector, --sector or --from; see 'corvander --help'\n");

  writePlainSector(dir, "plain.tsv");
  dir.write("bad.tsv", "# Sector: Tam\xE2\x80\xAEris\n" + dir.read("plain.tsv"));
  const LineModeResult run = runIn(dir, {"--from", "bad.tsv", "--map", "map.svg"});
  EXPECT_TRUE(exitedWith(run.status, kUnreadableStatus)) << describeStatus(run.status);
  EXPECT_EQ(run.standardError,
            "bad.tsv:1:14: a bidirectional control, U+202E (text without bidirectional overrides "
            "or isolates)\n");
  EXPECT_FALSE(dir.exists("map.svg"));
}

}  // namespace
}  // namespace e2e
