/*
 * Checks the reading, writing and merging of one sector's XML metadata by comparing exact text in
 * both directions. A name table and a route list go through appendSectorMetadata and come back
 * through readSectorMetadata. Hand-written files of other shapes are read and the resulting names,
 * routes and flags compared. Faulty texts must be refused with a place and a message. For merging,
 * a file is read first and its SectorMetadata then handed to appendMergedMetadata with the names
 * and routes to add, so the read has to succeed before the merge means anything.
 */
#include "sector/sector_metadata.h"

#include <gtest/gtest.h>

#include <string>

#include "sector/xml_reader.h"

namespace {

// Fills every subsector, so a round trip with these names leaves no slot untested. The small
// letter at the end ties a name to its slot: slot 0 is "Vorlan a", slot 2 "Vorlan c", and two
// swapped subsectors would show up as a mismatch.
SectorNames someNames() {
  SectorNames names;
  names.sector = "Marlowe Reach";
  for (int i = 0; i < kSubsectorCount; ++i) {
    // The std::string has to come first: a literal plus a char would be pointer arithmetic. The
    // cast is needed because 'a' + i is an int.
    names.subsectors[i] = std::string("Vorlan ") + static_cast<char>('a' + i);
  }
  return names;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so can't stand in a
// function that returns one. After a failed read the test therefore goes on with whatever metadata
// holds, and later mismatches may only follow from the first failure.
SectorMetadata readOrFail(std::string_view text) {
  SectorMetadata metadata;
  MetadataProblem problem;
  EXPECT_TRUE(readSectorMetadata(text, metadata, problem)) << text << "\n" << problem.words;
  return metadata;
}

// Pins the written layout byte for byte, then reads it back. A change of indentation, attribute
// order or escaping fails here even if the reader would still accept the result.
TEST(SectorMetadata, IsTheLayoutTheMapToolsRead) {
  SectorNames names = someNames();
  names.sector = "Tam & \"Ko\" <Reach>";
  // A hex is written as two digits for each number, the first number first: {1, 3} becomes "0103"
  // and {5, 6} becomes "0506".
  const std::vector<Route> routes = {{{1, 1}, {1, 3}, RouteKind::Communication},
                                     {{3, 4}, {5, 6}, RouteKind::Trade}};
  std::string xml;
  appendSectorMetadata(xml, names, routes);
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Sector>\n"
      "  <Name>Tam &amp; &quot;Ko&quot; &lt;Reach&gt;</Name>\n"
      "  <Subsectors>\n";
  // The Index is the capital letter of the slot and the text ends in the small one, so slot 1
  // gives Index="B" around "Vorlan b".
  for (int i = 0; i < kSubsectorCount; ++i) {
    expected += std::string("    <Subsector Index=\"") + static_cast<char>('A' + i) + "\">Vorlan " +
                static_cast<char>('a' + i) + "</Subsector>\n";
  }
  expected +=
      "  </Subsectors>\n"
      "  <Routes>\n"
      "    <Route Start=\"0101\" End=\"0103\" Type=\"Communication\"/>\n"
      "    <Route Start=\"0304\" End=\"0506\" Type=\"Trade\"/>\n"
      "  </Routes>\n"
      "</Sector>\n";
  EXPECT_EQ(xml, expected);
  // The reader has to undo the escapes: &amp;, &quot;, &lt; and &gt; must come back as the plain
  // characters set above.
  const SectorMetadata read = readOrFail(xml);
  EXPECT_EQ(read.names, names);
  EXPECT_EQ(read.routes, routes);

  // Names that are not there are left out, not written empty.
  SectorNames few;
  // Slot 2 is letter C. The sector name stays empty, so no Name element is expected, while
  // Subsectors and Routes are expected even where they have nothing to hold.
  few.subsectors[2] = "Kolm";
  // The string still holds the first document; the comparison below is with the second alone.
  xml.clear();
  appendSectorMetadata(xml, few, {});
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sector>\n  <Subsectors>\n"
            "    <Subsector Index=\"C\">Kolm</Subsector>\n  </Subsectors>\n"
            "  <Routes>\n  </Routes>\n</Sector>\n");
}

// Files of other tools: comments, a document type, attributes in any order
// and quotes, references, CDATA, other elements, blanks around the names.
TEST(SectorMetadata, NamesAreReadFromOtherToolsFiles) {
  // The "]" and ">" inside the comment in the document type must not end it; only the later "]>"
  // does. The reference &x; is accepted here because it stands in Credits, not in a name; the
  // table of refusals below has it inside a Name.
  const std::string file =
      "\xEF\xBB\xBF<?xml version='1.0'?>\r\n"
      "<!DOCTYPE Sector [ <!ENTITY x 'y'> <!-- ] > --> ]>\r\n"
      "<!-- <Name>not this</Name> -->\r\n"
      "<Sector Abbreviation=\"Marl\" Tags='Official'>\r\n"
      "  <X>3</X><Y>-1</Y><Credits>&x;</Credits>\r\n"
      "  <Name Lang=\"en\">\r\n    Marlowe<!-- a note -->\r\n    Reach\r\n  </Name>\r\n"
      "  <Name Lang=\"xx\">Second Name</Name>\r\n"
      "  <Subsectors>\r\n"
      "    <Subsector Tag='a' Index='c'>K&#xF6;ln &amp; &#8211; Ost</Subsector>\r\n"
      "    <Subsector Index=\"P\"><![CDATA[Tom & <Jerry>]]></Subsector>\r\n"
      "    <Subsector Index=\"Q\">Nowhere</Subsector>\r\n"
      "    <Subsector Index=\"p\">Not the first P</Subsector>\r\n"
      "    <Subsector Index=\"D\"/>\r\n"
      "    <Subsector Index=\"E\"></Subsector>\r\n"
      "  </Subsectors>\r\n"
      "  <Borders><Border>0101 0102</Border></Borders>\r\n"
      "</Sector>\r\n<?done?>\r\n";
  const SectorMetadata metadata = readOrFail(file);
  SectorNames expected;
  // The first Name wins over "Second Name". Its comment adds nothing, blanks at the ends go, and
  // the line break with its indentation between the words becomes one space.
  expected.sector = "Marlowe Reach";
  // Index 'c' counts as C, slot 2. &#xF6; becomes the bytes C3 B6, and &#8211;, which is U+2013,
  // becomes E2 80 93.
  expected.subsectors[2] = "K\xC3\xB6ln & \xE2\x80\x93 Ost";
  // P is the last letter, slot 15. The later Index "p" means the same slot and doesn't replace the
  // first text; Q lies beyond the range and is passed over without an error.
  expected.subsectors[15] = "Tom & <Jerry>";
  EXPECT_EQ(metadata.names, expected);
  EXPECT_FALSE(metadata.hasRoutes);
  // Slots in the order of the file, not of the alphabet: C, P, D, E. The empty D and E are listed
  // although they give no name; Q and the second P are not.
  EXPECT_EQ(metadata.subsectorOrder, (std::vector<std::size_t>{2, 15, 3, 4}));
}

// Routes: both ends in this sector to be drawn, the earlier hex first; one
// to a hex of the next sector, or to itself, is kept in the file only.
TEST(SectorMetadata, RoutesAreReadAsTheFileHasThem) {
  // The first three routes are kept: 'trade' matches in small letters, while a missing Type and
  // 'Xboat' both give Communication. The next two have an offset other than 0, the sixth starts
  // and ends in 0505, and the one from 0707 stands in a second Routes element; none of these four
  // is in the result.
  const SectorMetadata metadata = readOrFail(
      "<Sector><Routes>"
      "<Route Start='0304' End='0101' Type='trade' Style='Dashed' Color='#00ff00' Width='2'/>"
      "<Route End='0202' Start='0201'/>"
      "<Route Start='0102' End='0103' Type='Xboat'/>"
      "<Route Start='3240' End='0140' EndOffsetX='1'/>"
      "<Route Start='0101' End='0140' StartOffsetY='-1' EndOffsetY='0'/>"
      "<Route Start='0505' End='0505'/>"
      "</Routes><Routes><Route Start='0707' End='0708'/></Routes></Sector>");
  EXPECT_TRUE(metadata.hasRoutes);
  // Only the ends within a route are put in order, 0304 to 0101 becoming {1, 1} to {3, 4}. The
  // routes themselves keep the file's order, so the one from {2, 1} stays ahead of the one from
  // {1, 2}.
  EXPECT_EQ(metadata.routes, (std::vector<Route>{{{1, 1}, {3, 4}, RouteKind::Trade},
                                                 {{2, 1}, {2, 2}, RouteKind::Communication},
                                                 {{1, 2}, {1, 3}, RouteKind::Communication}}));
  EXPECT_TRUE(readOrFail("<Sector><Routes><Route Start='3240' End='0101' EndOffsetX='1'/>"
                         "</Routes></Sector>")
                  .hasRoutes)
      << "a route out of the sector is a route the file has";
  // A Routes element without a Route counts as having none, which is what lets a merge fill it.
  EXPECT_FALSE(readOrFail("<Sector><Routes>\n</Routes></Sector>").hasRoutes);
}

// What is not well-formed XML, or not one sector's metadata, or a name that
// may not reach an output: refused, with the place of the fault.
TEST(SectorMetadata, WhatIsNoSectorsMetadataIsRefusedWithItsPlace) {
  // The place is line:column, both from 1, and columns count characters, not bytes: in the case
  // with \xC3\xA9 before &#x202E; the two bytes are one column, so the reference is at 16, not 17.
  // Something left open is reported where it opens, a bad attribute value at its first character.
  // The words need only be part of the message.
  const struct {
    const char* text;
    const char* place;
    const char* words;
  } cases[] = {
      {"", "1:1", "no root element"},
      {"Hex\tName\tUWP\n0101\tOkoro\tC997653-6\n", "1:1", "text outside the root element"},
      {"<Sectors><Sector/></Sectors>", "1:1", "root element 'Sectors', a list of sectors"},
      {"<?xml version='1.0'?>\n<Other/>", "2:1", "root element 'Other'"},
      {"<Sector><Name>x</Name>", "1:1", "element 'Sector' not closed"},
      {"<Sector>\n  <Name>x</Sector></Name>", "2:10", "end tag 'Sector' where 'Name' is open"},
      {"<Sector/>\n<Sector/>", "2:1", "a second root element"},
      {"<Sector><Name a=b>x</Name></Sector>", "1:17", "without quotes"},
      {"<Sector><Name a=\"b>x</Name></Sector>", "1:17", "not closed"},
      {"<Sector a='1' a='2'/>", "1:15", "attribute 'a' twice"},
      {"<Sector><!-- open <Name>x</Name></Sector>", "1:9", "a comment not closed"},
      {"<Sector><!-- a -- b --></Sector>", "1:9", "'--' inside a comment"},
      {"<Sector><Name><![CDATA[x</Name></Sector>", "1:15", "a CDATA section not closed"},
      {"<Sector>a < b</Sector>", "1:11", "'<' that starts no tag"},
      {"<Sector>Tom & Jerry</Sector>", "1:13", "'&' that starts no reference"},
      {"<Sector>&nbsp;</Sector>", "1:9", "reference to 'nbsp', which nothing declares"},
      {"<Sector>\xC3(</Sector>", "1:9", "bytes that are not UTF-8"},
      {"<Sector>\x01</Sector>", "1:9", "character U+0001"},
      {"<Sector>\xEF\xBF\xBF</Sector>", "1:9", "character U+FFFF"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><Sector/>", "1:31", "encoding 'ISO-8859-1'"},
      {"<Sector/><?xml version='1.0'?>", "1:10", "an XML declaration after the start"},
      // Names that may not reach an output, as references or as they are.
      {"<Sector><Name>a&#27;b</Name></Sector>", "1:16", "reference to U+001B"},
      {"<Sector><Name>a&#x1b;b</Name></Sector>", "1:16", "reference to U+001B"},
      {"<Sector><Name>\xC3\xA9&#x202E;</Name></Sector>", "1:16", "reference to U+202E"},
      {"<Sector><Name>&#xFFFE;</Name></Sector>", "1:15", "reference to U+FFFE"},
      {"<Sector><Name>&#xD800;</Name></Sector>", "1:15", "reference to U+D800"},
      {"<Sector>\n<Subsectors><Subsector Index='A'>x&#x85;</Subsector></Subsectors></Sector>",
       "2:35", "reference to U+0085 (no control characters"},
      {"<Sector><Name>\xC2\x9B</Name></Sector>", "1:15", "character U+009B (no control"},
      {"<Sector><Name>x\xE2\x81\xA6</Name></Sector>", "1:16", "character U+2066"},
      {"<Sector><Name><![CDATA[\xE2\x80\xAD]]></Name></Sector>", "1:24", "character U+202D"},
      {"<!DOCTYPE Sector><Sector><Name>&x;</Name></Sector>", "1:32", "the entity '&x;'"},
      {"<Sector><Name>x<b/></Name></Sector>", "1:16", "element 'b' inside a name"},
      // Routes whose hexes are not hexes.
      {"<Sector><Routes><Route Start='3301' End='0101'/></Routes></Sector>", "1:31",
       "route Start '3301' (a hex from 0101 to 3240)"},
      {"<Sector><Routes><Route Start='0101'/></Routes></Sector>", "1:17", "a Route without End"},
      {"<Sector><Routes><Route Start='0101' End='0102' EndOffsetX='one'/></Routes></Sector>",
       "1:60", "route EndOffsetX 'one'"},
  };
  for (const auto& c : cases) {
    SectorMetadata metadata;
    MetadataProblem problem;
    // An ASSERT, since the place and words below mean something only after a refusal. It ends the
    // whole test, so later cases don't run.
    ASSERT_FALSE(readSectorMetadata(c.text, metadata, problem)) << c.text;
    const TextPlace place = placeOf(c.text, problem.at);
    EXPECT_EQ(std::to_string(place.line) + ":" + std::to_string(place.column), c.place)
        << c.text << "\n"
        << problem.words;
    EXPECT_NE(problem.words.find(c.words), std::string::npos) << c.text << "\n" << problem.words;
    // What is wrong, then what was expected in brackets; never the character itself.
    EXPECT_TRUE(problem.words.ends_with(")")) << problem.words;
    // The UTF-8 bytes of U+001B, U+202E, U+0085, U+009B and U+0001. Messages name such characters
    // by number, as in "reference to U+202E".
    for (const char* raw : {"\x1B", "\xE2\x80\xAE", "\xC2\x85", "\xC2\x9B", "\x01"}) {
      EXPECT_EQ(problem.words.find(raw), std::string::npos) << c.text;
    }
  }
  // A name longer than a table's comment line could take back.
  const std::string longName = "<Sector><Name>" + std::string(1001, 'a') + "</Name></Sector>";
  // One character over the limit. The text is put together at run time, so it stands apart from
  // the table of literals.
  SectorMetadata metadata;
  MetadataProblem problem;
  EXPECT_FALSE(readSectorMetadata(longName, metadata, problem));
  EXPECT_NE(problem.words.find("a name of 1001 characters (at most 1000)"), std::string::npos);
}

// What is added goes in among the file's own bytes, set out as its
// neighbours are; nothing of the file changes.
TEST(SectorMetadata, WhatItLacksIsPutInAmongItsOwnBytes) {
  // Letters A, C and E are given, B and D left empty. The case whose file already has B, C and D
  // thus shows additions before, within and after the file's own elements.
  SectorNames names;
  names.sector = "Tam & Ko";
  names.subsectors[0] = "Alpha";
  names.subsectors[2] = "Gamma";
  names.subsectors[4] = "Epsilon";
  const std::vector<Route> routes = {{{1, 1}, {1, 2}, RouteKind::Trade}};
  // Line ends and indentation of the added pieces follow the file: children set in by four spaces
  // put a new Subsector at eight, tabs give two tabs, and a file without line breaks gets none.
  const struct {
    const char* file;
    const char* merged;
  } cases[] = {
      // Nothing but the root: each piece one step in.
      {"<?xml version=\"1.0\"?>\n<Sector/>\n",
       "<?xml version=\"1.0\"?>\n<Sector>\n  <Name>Tam &amp; Ko</Name>\n  <Subsectors>\n"
       "    <Subsector Index=\"A\">Alpha</Subsector>\n"
       "    <Subsector Index=\"C\">Gamma</Subsector>\n"
       "    <Subsector Index=\"E\">Epsilon</Subsector>\n  </Subsectors>\n"
       "  <Routes>\n    <Route Start=\"0101\" End=\"0102\" Type=\"Trade\"/>\n  </Routes>\n"
       "</Sector>\n"},
      // On one line, it stays one line.
      {"<Sector><X>1</X></Sector>",
       "<Sector><Name>Tam &amp; Ko</Name><Subsectors><Subsector Index=\"A\">Alpha</Subsector>"
       "<Subsector Index=\"C\">Gamma</Subsector><Subsector Index=\"E\">Epsilon</Subsector>"
       "</Subsectors><X>1</X><Routes><Route Start=\"0101\" End=\"0102\" Type=\"Trade\"/>"
       "</Routes></Sector>"},
      // CR LF and tabs; an empty Name and Subsector filled (a comment in it
      // kept); the subsectors it lacks in letter order among its own; an
      // empty Routes filled.
      {"<Sector Tags=\"A\">\r\n\t<Name/>\r\n\t<Subsectors>\r\n"
       "\t\t<Subsector Index=\"B\">Beta</Subsector>\r\n"
       "\t\t<Subsector Index=\"C\"> <!-- c --> </Subsector>\r\n"
       "\t\t<Subsector Index=\"D\">Delta</Subsector>\r\n\t</Subsectors>\r\n"
       "\t<Routes></Routes>\r\n</Sector>\r\n",
       "<Sector Tags=\"A\">\r\n\t<Name>Tam &amp; Ko</Name>\r\n\t<Subsectors>\r\n"
       "\t\t<Subsector Index=\"A\">Alpha</Subsector>\r\n"
       "\t\t<Subsector Index=\"B\">Beta</Subsector>\r\n"
       "\t\t<Subsector Index=\"C\"> <!-- c --> Gamma</Subsector>\r\n"
       "\t\t<Subsector Index=\"D\">Delta</Subsector>\r\n"
       "\t\t<Subsector Index=\"E\">Epsilon</Subsector>\r\n\t</Subsectors>\r\n"
       "\t<Routes>\r\n\t\t<Route Start=\"0101\" End=\"0102\" Type=\"Trade\"/>\r\n\t</Routes>\r\n"
       "</Sector>\r\n"},
      // A Name with attributes and blanks only; the Subsectors after it.
      {"<Sector>\n    <Name Lang=\"en\">  </Name>\n    <Routes>\n    </Routes>\n</Sector>",
       "<Sector>\n    <Name Lang=\"en\">Tam &amp; Ko</Name>\n    <Subsectors>\n"
       "        <Subsector Index=\"A\">Alpha</Subsector>\n"
       "        <Subsector Index=\"C\">Gamma</Subsector>\n"
       "        <Subsector Index=\"E\">Epsilon</Subsector>\n    </Subsectors>\n"
       "    <Routes>\n        <Route Start=\"0101\" End=\"0102\" Type=\"Trade\"/>\n    </Routes>\n"
       "</Sector>"},
      // Its own names, and its own routes, stay as they are.
      {"<Sector>\n  <Name>Old <!-- kept -->Name</Name>\n  <Subsectors>\n"
       "    <Subsector Index=\"a\">First</Subsector>\n  </Subsectors>\n"
       "  <Routes><Route Start=\"3240\" End=\"0140\" EndOffsetX=\"1\"/></Routes>\n</Sector>\n",
       "<Sector>\n  <Name>Tam &amp; Ko</Name>\n  <Subsectors>\n"
       "    <Subsector Index=\"a\">First</Subsector>\n"
       "    <Subsector Index=\"C\">Gamma</Subsector>\n"
       "    <Subsector Index=\"E\">Epsilon</Subsector>\n  </Subsectors>\n"
       "  <Routes><Route Start=\"3240\" End=\"0140\" EndOffsetX=\"1\"/></Routes>\n</Sector>\n"},
  };
  for (const auto& c : cases) {
    const SectorMetadata metadata = readOrFail(c.file);
    std::string merged;
    // The merge isn't passed the file's text, only the metadata read from it, so that object has
    // to lead to the original bytes.
    appendMergedMetadata(merged, metadata, names, routes);
    EXPECT_EQ(merged, c.merged) << c.file;
    // Read back, it gives what was put in.
    const SectorMetadata again = readOrFail(merged);
    // Holds for the last case too, where "Old Name" and the comment inside it give way to the name
    // passed in.
    EXPECT_EQ(again.names.sector, names.sector);
    // Only checks that a name is there, because the last case keeps "First" under letter A instead
    // of taking "Alpha".
    for (std::size_t letter : {0u, 2u, 4u}) {
      EXPECT_FALSE(again.names.subsectors[letter].empty()) << c.file << letter;
    }
    // True whether the routes were put in or were the file's own; the last case has only a route
    // out of the sector, which counts.
    EXPECT_TRUE(again.hasRoutes);
  }
}

// With nothing to add, the file comes out byte for byte, whatever it holds.
TEST(SectorMetadata, AFileThatLacksNothingIsWrittenAsItIs) {
  const std::string file =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE Sector>\n"
      "<Sector Tags=\"Canon\" Abbreviation=\"Tamr\" Selected=\"true\" Milieu=\"M1105\">\n"
      "  <X>-3</X><Y>2</Y>\n  <Name>Tamris</Name>\n  <Credits><![CDATA[<b>x</b>]]></Credits>\n"
      "  <Borders><Border Allegiance=\"ImDd\" Color=\"#ff0000\">0101 0102</Border></Borders>\n"
      "  <Routes><Route Start=\"0101\" End=\"0102\"/></Routes>\n</Sector>\n<!-- end -->\n";
  const SectorMetadata metadata = readOrFail(file);
  SectorNames names;
  // The same name as in the file, since a different one would be written in its place. The
  // subsectors stay empty, so no Subsectors element may appear either.
  names.sector = "Tamris";
  std::string merged;
  // The route from 0505 to 0506 must not turn up in the result: the file has a route of its own,
  // and that keeps the passed ones out.
  appendMergedMetadata(merged, metadata, names, {{{5, 5}, {5, 6}, RouteKind::Trade}});
  EXPECT_EQ(merged, file);
}

}  // namespace
