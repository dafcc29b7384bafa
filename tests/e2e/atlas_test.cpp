// The atlas (--map FILE.html): its bytes as a parser reads them (the map's
// very SVG inside, the policy naming its own script and style by hash, the
// data escaped), then the page in headless Chromium through Selenium
// (tests/e2e/atlas_browser.py), as a user meets it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/batch_checks.h"
#include "e2e/terminal_harness.h"

namespace e2e {
namespace {

LineModeResult batch(const WorkDir& dir, const std::vector<std::string>& arguments) {
  return runLineMode(dir.path(), "", arguments);
}

testing::AssertionResult ranCleanly(const LineModeResult& run) {
  if (!run.timedOut && exitedWith(run.status, 0) && run.standardError.empty()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << describeStatus(run.status) << "\n" << run.standardError;
}

// Names that hold markup, each a world of a file read back.
const std::vector<std::string> kMarkupNames = {
    "<img src=x onerror=alert(1)>",
    "</script><script>document.title='owned'</script>",
    "Bell & \"Book\" \xe2\x80\xa8<!--",
};

std::string readFile(const std::vector<std::string>& names) {
  std::string table = "Hex\tName\tUWP\tBases\tRemarks\tZone\tPBG\n";
  const char* const rows[] = {"0101\t%s\tA788899-C\tNS\tRi\t\t123\n",
                              "0102\t%s\tB564000-8\t\tBa\tA\t\n",
                              "0203\t%s\tX200000-0\t\tVa As\tR\t001\n"};
  for (std::size_t at = 0; at < names.size(); ++at) {
    char row[256];
    std::snprintf(row, sizeof row, rows[at], names[at].c_str());
    table += row;
  }
  table += "0304\tOkoro\tC997653-6\tS\tNi\t\t802\n";
  return table;
}

// The page's bytes: one policy that names the hash of its one script and
// its one style and allows nothing else; the --map SVG's bytes within it;
// the data a JSON text with no <, > or & that could end its element.
const char* const kAtlasCheck = R"py(import base64, hashlib, json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
svg = open(sys.argv[2], encoding="utf-8").read()
assert page.startswith("<!DOCTYPE html>\n"), page[:40]
assert svg in page, "the map's SVG as it is"
policies = re.findall(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
assert len(policies) == 1, policies
rules = dict((part.split()[0], part.split()[1:]) for part in policies[0].split("; "))
assert rules["default-src"] == ["'none'"], rules
scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
styles = re.findall(r"<style>(.*?)</style>", page, re.S)
assert len(scripts) == 1 and len(styles) == 1
digest = lambda text: "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"
assert rules["script-src"] == [digest(scripts[0])], (rules["script-src"], digest(scripts[0]))
assert rules["style-src"] == [digest(styles[0])], rules["style-src"]
assert "unsafe" not in policies[0]
assert " style=" not in page and " onclick" not in page and "javascript:" not in page
data = re.findall(r'<script type="application/json" id="atlas-data">(.*?)</script>', page, re.S)
assert len(data) == 1
assert not re.search("[<>&\u2028\u2029]", data[0]), "escaped in the data"
worlds = json.loads(data[0])["worlds"]
links = re.findall(r'<a class="world" href="#(\d{4})"', page)
assert [world[0] for world in worlds] == links and links, (len(worlds), len(links))
print("ok")
)py";

TEST(Atlas, ThePageHoldsTheMapAndNamesItsOwnScriptAndStyle) {
  WorkDir dir;
  ASSERT_TRUE(ranCleanly(batch(dir, {"--subsector", "C", "--seed", "7", "--map", "map.html"})));
  ASSERT_TRUE(ranCleanly(batch(dir, {"--subsector", "C", "--seed", "7", "--map", "map.svg"})));
  EXPECT_TRUE(pythonAccepts(dir, kAtlasCheck, "map.html map.svg"));
  dir.write("read.tsv", readFile(kMarkupNames));
  ASSERT_TRUE(ranCleanly(batch(dir, {"--from", "read.tsv", "--seed", "3", "--map", "read.html"})));
  ASSERT_TRUE(ranCleanly(batch(dir, {"--from", "read.tsv", "--seed", "3", "--map", "read.svg"})));
  EXPECT_TRUE(pythonAccepts(dir, kAtlasCheck, "read.html read.svg"));
  const std::string page = dir.read("read.html");
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<script>document"), std::string::npos);
}

// Names whose markup, quotes and U+2028 stand at every place of the first
// 48 bytes of a string of the data, the name's and its page row's ("Enter
// name ..." before it), and across each 16 bytes: each comes back whole
// from the JSON, with nothing in it that could end its element.
const char* const kNamesCheck = R"py(import json, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
names = open(sys.argv[2], encoding="utf-8").read().split("\n")[:-1]
data = re.findall(r'<script type="application/json" id="atlas-data">(.*?)</script>', page, re.S)[0]
assert not re.search("[<>&\u2028\u2029]", data), "escaped in the data"
atlas = json.loads(data)
assert [world[1] for world in atlas["worlds"]] == names, [world[1] for world in atlas["worlds"]]
rows = [atlas["lines"][number] for world in atlas["worlds"] for number in world[7][1]]
for name in names:
    assert "Enter name ..." + name in rows, name
print("ok")
)py";

TEST(Atlas, MarkupAtEveryPlaceOfANameComesBackWhole) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < 34; ++at) {
    const char* const specials[] = {"<", "&", "\"", ">", "\\"};
    names.push_back("N" + std::string(at, 'a') + specials[at % 5] + std::string(33 - at, 'b'));
  }
  for (std::size_t at = 12; at < 18; ++at) {
    names.push_back("L" + std::string(at, 'c') + "\xe2\x80\xa8" + std::string(20, 'd'));
  }
  std::string table = "Hex\tName\tUWP\n";
  std::string listed;
  for (std::size_t at = 0; at < names.size(); ++at) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%02zu%02zu", at / 10 + 1, at % 10 + 1);
    table += std::string(hex) + "\t" + names[at] + "\tB564000-8\n";
    listed += names[at] + "\n";
  }
  WorkDir dir;
  dir.write("names.tsv", table);
  dir.write("names.txt", listed);
  ASSERT_TRUE(ranCleanly(batch(dir, {"--from", "names.tsv", "--map", "names.html"})));
  EXPECT_TRUE(pythonAccepts(dir, kNamesCheck, "names.html names.txt"));
}

// The example of doc/maps.md runs as written from the project's root and
// leaves an atlas.
TEST(Atlas, TheDocumentedExampleRunsAsWritten) {
  std::istringstream in(sourceFile("doc/maps.md"));
  std::vector<std::string> examples;
  bool inAtlas = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inAtlas = line.starts_with("## The atlas");
    if (inAtlas && line.starts_with("    build/corvander")) examples.push_back(line.substr(4));
  }
  ASSERT_EQ(examples.size(), 1u);
  WorkDir root;
  std::filesystem::create_directory_symlink(std::filesystem::path(CORVANDER_BINARY).parent_path(),
                                            root.file("build"));
  ASSERT_TRUE(ranCleanly(runShell(root.path(), examples[0])));
  ASSERT_TRUE(
      ranCleanly(runShell(root.path(), "build/corvander --sector --seed 7 --map atlas.svg")));
  EXPECT_TRUE(pythonAccepts(root, kAtlasCheck, "atlas.html atlas.svg"));
}

// The interpreter that Debian's python3-selenium goes with, when it has it.
std::string seleniumPython(const WorkDir& dir) {
  for (const std::string python : {"/usr/bin/python3", "python3"}) {
    const LineModeResult found = runShell(
        dir.path(), python + " -c 'import selenium' 2>/dev/null && command -v chromedriver");
    if (exitedWith(found.status, 0)) return python;
  }
  return {};
}

TEST(Atlas, ABrowserOpensItFromDiskAndAUserGoesThroughIt) {
  WorkDir dir;
  const std::string python = seleniumPython(dir);
  if (python.empty()) GTEST_SKIP() << "no python3-selenium and chromium-driver";
  const std::vector<std::string> sector = {"--sector", "--seed", "7"};
  const auto run = [&](std::vector<std::string> more, const std::string& output) {
    std::vector<std::string> arguments = sector;
    arguments.insert(arguments.end(), more.begin(), more.end());
    const LineModeResult made = batch(dir, arguments);
    EXPECT_TRUE(ranCleanly(made)) << argumentText(arguments);
    if (!output.empty()) dir.write(output, made.standardOutput);
  };
  run({"--map", "sector.html"}, "");
  run({"--format", "report"}, "report.txt");
  run({"--explain"}, "dice.txt");
  dir.write("read.tsv", readFile(kMarkupNames));
  ASSERT_TRUE(ranCleanly(batch(dir, {"--from", "read.tsv", "--map", "read.html"})));
  std::string names;
  for (const std::string& name : kMarkupNames) names += name + "\n";
  dir.write("names.txt", names);
  const LineModeResult browsed =
      runShell(dir.path(),
               python + " " + std::string(CORVANDER_SOURCE_DIR) +
                   "/tests/e2e/atlas_browser.py sector.html report.txt dice.txt "
                   "read.html names.txt atlas.png",
               std::chrono::minutes(5));  // a browser on a busy machine
  EXPECT_TRUE(exitedWith(browsed.status, 0) && browsed.standardOutput == "ok\n")
      << describeStatus(browsed.status) << "\n"
      << browsed.standardOutput << browsed.standardError;
}

}  // namespace
}  // namespace e2e
