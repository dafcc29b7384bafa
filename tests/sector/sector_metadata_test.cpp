#include "sector/sector_metadata.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace {

SectorNames someNames() {
  SectorNames names;
  names.sector = "Marlowe Reach";
  for (int i = 0; i < kSubsectorCount; ++i) {
    names.subsectors[i] = std::string("Vorlan ") + static_cast<char>('a' + i);
  }
  return names;
}

TEST(SectorMetadata, IsTheLayoutTheMapToolsRead) {
  SectorNames names = someNames();
  names.sector = "Tam & \"Ko\" <Reach>";
  const std::vector<Route> routes = {{{1, 1}, {1, 3}, RouteKind::Communication},
                                     {{3, 4}, {5, 6}, RouteKind::Trade}};
  std::string xml;
  appendSectorMetadata(xml, names, routes);
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Sector>\n"
      "  <Name>Tam &amp; &quot;Ko&quot; &lt;Reach&gt;</Name>\n"
      "  <Subsectors>\n";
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
  SectorNames read;
  ASSERT_TRUE(parseSectorNames(xml, read));
  EXPECT_EQ(read, names);
}

// Files of other tools: comments, a document type, attributes in any order
// and quotes, references, CDATA, other elements, blanks around the names.
TEST(SectorMetadata, NamesAreReadFromOtherToolsFiles) {
  const std::string file =
      "\xEF\xBB\xBF<?xml version='1.0'?>\r\n"
      "<!DOCTYPE Sector [ <!ENTITY x 'y'> ]>\r\n"
      "<!-- <Name>not this</Name> -->\r\n"
      "<Sector Abbreviation=\"Marl\" Tags='Official'>\r\n"
      "  <X>3</X><Y>-1</Y>\r\n"
      "  <Name Lang=\"en\">\r\n    Marlowe\r\n    Reach\r\n  </Name>\r\n"
      "  <Name Lang=\"xx\">Second Name</Name>\r\n"
      "  <Subsectors>\r\n"
      "    <Subsector Tag='a' Index='c'>K&#xF6;ln &amp; &#8211; Ost</Subsector>\r\n"
      "    <Subsector Index=\"P\"><![CDATA[Tom & <Jerry>]]></Subsector>\r\n"
      "    <Subsector Index=\"Q\">Nowhere</Subsector>\r\n"
      "    <Subsector Index=\"D\"/>\r\n"
      "    <Subsector Index=\"E\"></Subsector>\r\n"
      "  </Subsectors>\r\n"
      "  <Routes><Route Start=\"0101\" End=\"0102\"/></Routes>\r\n"
      "  <Borders><Border>0101 0102</Border></Borders>\r\n"
      "</Sector>\r\n";
  SectorNames names = someNames();
  names.sector = "kept";
  ASSERT_TRUE(parseSectorNames(file, names));
  EXPECT_EQ(names.sector, "Marlowe Reach");
  EXPECT_EQ(names.subsectors[2], "K\xC3\xB6ln & \xE2\x80\x93 Ost");
  EXPECT_EQ(names.subsectors[15], "Tom & <Jerry>");
  // Those it does not give, or gives empty, stay as they were.
  EXPECT_EQ(names.subsectors[0], "Vorlan a");
  EXPECT_EQ(names.subsectors[3], "Vorlan d");
  EXPECT_EQ(names.subsectors[4], "Vorlan e");
}

TEST(SectorMetadata, TextThatIsNoSuchXmlIsRefusedAndChangesNothing) {
  const char* const texts[] = {
      "",
      "Hex\tName\tUWP\n0101\tOkoro\tC997653-6\n",
      "<Other><Name>x</Name></Other>",
      "<Sector><Name>x</Name>",                     // not closed
      "<Sector><Name>x</Sector></Name>",            // crossed
      "<Sector><Name>x</Name></Sector><Sector/>",   // two roots
      "<Sector><Name a=b>x</Name></Sector>",        // an unquoted value
      "<Sector><Name a=\"b>x</Name></Sector>",      // an open quote
      "<Sector><!-- open <Name>x</Name></Sector>",  // an open comment
      "<Sector><Name><![CDATA[x</Name></Sector>",   // an open CDATA
  };
  for (const char* text : texts) {
    SectorNames names = someNames();
    EXPECT_FALSE(parseSectorNames(text, names)) << text;
    EXPECT_EQ(names, someNames()) << text;
  }
}

TEST(SectorMetadata, ReadsAFileAndTellsWhenThereIsNone) {
  const TempFolder folder("corvander-metadata-");
  const std::string path = folder.path().string();
  SectorNames names;
  EXPECT_FALSE(readSectorNames(path + "/missing.xml", names));
  EXPECT_FALSE(readSectorNames(path, names)) << "a folder";
  std::string xml;
  appendSectorMetadata(xml, someNames(), {});
  // Longer than one read.
  xml.insert(xml.find("<Sector>") + 8, std::string(10000, ' '));
  std::ofstream(path + "/sector.xml", std::ios::binary) << xml;
  ASSERT_TRUE(readSectorNames(path + "/sector.xml", names));
  EXPECT_EQ(names, someNames());
}

}  // namespace
