// The report pages, the world file and the output path end to end: what the
// screen shows is what the file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// The fixture starts no session by itself, because the program reads its configuration from the
// folder: a test first writes what it needs into `dir` and then calls start().
class Report : public testing::Test {
 protected:
  TerminalSession& start(bool captureStdout = true) {
    SessionOptions options;
    options.workDir = dir.path();
    options.captureStdout = captureStdout;
    // The fixture keeps the session, so the reference handed back stays good until the test ends
    // or start() is called again.
    session.emplace(options);
    return *session;
  }

  // A failed ASSERT returns from this helper alone, so the lines after a finish() call still run,
  // with the failure recorded.
  void finish() { ASSERT_TRUE(declineAndEndCleanly(*session)); }

  // Members are destroyed in reverse order, so the session goes before the folder it runs in. Keep
  // `dir` declared first.
  WorkDir dir;
  std::optional<TerminalSession> session;
};

// Counts CR LF pairs and adds one for the text after the last pair: "a\r\nb" is 2 lines, and a
// text that ends in CR LF counts an empty last line.
std::size_t lineCount(std::string_view text) {
  std::size_t lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

TEST_F(Report, WorldFileMatchesThePagesLineForLine) {
  dir.writeConfig("world.txt");
  TerminalSession& t = start();
  PassAnswers answers;
  answers.starport = "y";
  // Typed in lower case; the pages and the profile line must show it as X.
  answers.pick = "x";
  answers.pressEnter = "ignored";
  answers.lastWait = "ignored too";
  ReportPages pages;
  ASSERT_TRUE(runPassToAnotherWorld(t, answers, &pages));

  // Page 1 and page 2 as laid out; the starport is the one picked.
  EXPECT_EQ(pages.page1[0], "StarPort -X");
  const char* labels1[] = {"StarPort -",   "World Size -", "Atmosphere -", "Hydrographics -",
                           "Population -", "Government -", "Law Level -",  "Technology Level -"};
  // The size check allows exactly one character after the label: "World Size -" has 12 characters,
  // so its row must have 13.
  for (int row = 0; row < 8; ++row) {
    EXPECT_TRUE(pages.page1[row].starts_with(labels1[row])) << pages.page1[row];
    EXPECT_EQ(pages.page1[row].size(), std::strlen(labels1[row]) + 1) << pages.page1[row];
  }
  EXPECT_TRUE(pages.page1[8] == "Naval Base present." || pages.page1[8] == "No Naval base.")
      << pages.page1[8];
  EXPECT_TRUE(pages.page1[9] == "Scout Station present." ||
              pages.page1[9] == "No Scout base present.")
      << pages.page1[9];
  EXPECT_TRUE(pages.page1[10] == "Non military base present." ||
              pages.page1[10] == "No Non-Military base present.")
      << pages.page1[10];
  EXPECT_EQ(pages.page1[11], "");
  EXPECT_EQ(pages.page2[0], "Trade Classifications :");
  const char* labels2[] = {"Population Multiplier -", "Gas Giants -", "Planetoid Belts -",
                           "Travel Zone -"};
  // Labels start at row 2, hence row - 2. Row 1 holds the trade items, which vary from world to
  // world, and is left to the comparison with the file.
  for (int row = 2; row < 6; ++row)
    EXPECT_TRUE(pages.page2[row].starts_with(labels2[row - 2])) << pages.page2[row];
  EXPECT_EQ(pages.page2[6], "");
  EXPECT_EQ(pages.page2[7], "");

  // The profile line: name cells, hex location right-aligned, the digits.
  const std::string& profile = pages.profileLine;
  // Must stop the test when it fails, since the fixed positions read below need a line this long.
  ASSERT_GE(profile.size(), 42u);
  EXPECT_EQ(profile.substr(0, 23), "Okoro             0304 ");
  EXPECT_EQ(profile[23], 'X');
  EXPECT_EQ(profile[30], '-');
  // Each offset is the length of that row's label, so it picks the digit behind it: 12 for "World
  // Size -", 15 for "Hydrographics -", 11 for "Law Level -". The six digits fill positions 24 to
  // 29, between the starport at 23 and the dash at 30.
  EXPECT_EQ(profile.substr(24, 6), pages.page1[1].substr(12, 1) + pages.page1[2].substr(12, 1) +
                                       pages.page1[3].substr(15, 1) + pages.page1[4].substr(12, 1) +
                                       pages.page1[5].substr(12, 1) + pages.page1[6].substr(11, 1));
  EXPECT_EQ(profile.back(), pages.page2[3].back()) << "gas giants last";

  // The world file is complete while the another-world prompt waits.
  const std::string file = dir.read("world.txt");
  EXPECT_EQ(file, worldFileOf(pages));
  EXPECT_EQ(lineCount(file), 22u);
  EXPECT_FALSE(file.ends_with("\r\n"));
  EXPECT_EQ(t.standardOutput(), "");
  finish();
  EXPECT_EQ(dir.read("corvande.dat"), "world.txt\r\n") << "an unchanged path is not written";
}

TEST_F(Report, NamesAndHexLocationsAreCutAndEachPassReplacesTheFile) {
  dir.writeConfig("world.txt");
  TerminalSession& t = start();
  // The name keeps 13 characters and fills up with blanks, the hex location keeps 5 and is
  // right-aligned in the next 9, and one blank follows: 23 in all. So "1234567" becomes four
  // blanks, "12345" and a blank. Leading blanks that were typed count as characters.
  const struct {
    const char* name;
    const char* hex;
    const char* columns1To23;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", "1234567", "ABCDEFGHIJKLM    12345 "},
      {"", "", "                       "},
      {"Thirteen char", "0101x", "Thirteen char    0101x "},
      {" lead", " 12", " lead               12 "},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("name '") + c.name + "', hex '" + c.hex + "'");
    // The pass before leaves the another-world prompt waiting, so it has to be answered before the
    // next pass can begin; the first pass starts from the title.
    if (!first) {
      ASSERT_TRUE(answerAnotherWorld(t, "y"));
    }
    first = false;
    PassAnswers answers;
    answers.name = c.name;
    answers.hex = c.hex;
    ReportPages pages;
    ASSERT_TRUE(runPassToAnotherWorld(t, answers, &pages));
    EXPECT_EQ(pages.profileLine.substr(0, 23), c.columns1To23);
    const std::string file = dir.read("world.txt");
    EXPECT_EQ(file, worldFileOf(pages)) << "the file holds this world alone";
    EXPECT_EQ(lineCount(file), 22u);
  }
  finish();
}

TEST_F(Report, PathDialogueRepeatsStoresANewPathAtOnceAndCreatesTheFile) {
  dir.writeConfig("world.txt");
  TerminalSession& t = start();
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(waitForPrompt(t, kChangePath));
  EXPECT_EQ(panelRow(t, 1), "PATH - world.txt");
  EXPECT_EQ(t.cursor(), (Position{4 + static_cast<int>(kChangePath.size()), 2}));

  // Only the whole answers y, Y, n and N end it; the rest ask again below.
  int row = 2;
  for (const char* again : {"yes", "", " n", "N "}) {
    SCOPED_TRACE(std::string("answer '") + again + "'");
    ASSERT_TRUE(answerPathDialogue(t, again));
    // Each refused answer adds a path row and a new question below, so the question moves from row
    // 2 to 4, 6, 8 and at last 10.
    row += 2;
    // Waiting for the cursor at the new question makes sure the redraw is done before the rows
    // above are read.
    ASSERT_TRUE(t.waitForCursor(Position{4 + static_cast<int>(kChangePath.size()), row}));
    // The answered question must stay on the screen with the answer behind it and blanks up to 71
    // cells, so nothing else may be drawn there.
    EXPECT_EQ(t.text(4, row - 2, 71),
              std::string(kChangePath) + again +
                  std::string(71 - kChangePath.size() - std::strlen(again), ' '));
    EXPECT_EQ(panelRow(t, row - 1), "PATH - world.txt");
  }

  ASSERT_TRUE(answerPathDialogue(t, "Y"));
  ASSERT_TRUE(waitForPrompt(t, kNewPath));
  EXPECT_EQ(panelRow(t, row + 1), "Old path - world.txt");
  t.send("other.txt");
  t.send(keys::kReturn);

  // Stored and created at once: the file exists, empty, at the nature prompt.
  ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
  EXPECT_EQ(dir.read("corvande.dat"), "other.txt\r\n");
  ASSERT_TRUE(dir.exists("other.txt"));
  EXPECT_EQ(dir.read("other.txt"), "");
  // The old path was shown but never accepted, so no file may be made under it.
  EXPECT_FALSE(dir.exists("world.txt"));

  ASSERT_TRUE(answerNature(t, "3"));
  ASSERT_TRUE(answerStarportQuestion(t, "n"));
  ReportPages pages;
  ASSERT_TRUE(goThroughReport(t, "Okoro", "0304", &pages));
  ASSERT_TRUE(waitForPrompt(t, kAnotherWorld));
  EXPECT_EQ(dir.read("other.txt"), worldFileOf(pages));

  // The next world shows the stored path.
  ASSERT_TRUE(answerAnotherWorld(t, "y"));
  ASSERT_TRUE(answerTitle(t));
  ASSERT_TRUE(waitForPrompt(t, kChangePath));
  EXPECT_EQ(panelRow(t, 1), "PATH - other.txt");
  // Ends the session in the middle of a dialogue. What counts here is that the terminal is
  // restored; the status is not looked at.
  t.send(keys::kCtrlC);
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
}

// How far a failing pass gets before it stops.
enum class StopsAt { AfterTitle, AfterPathDialogue, AfterReport };

TEST_F(Report, FailedFilesStopWithTheRunTimeErrorAndTheTerminalRestored) {
  const struct {
    const char* what;
    std::optional<std::string> worldPath;  // none: no corvande.dat
    StopsAt stopsAt;
    int code;
    const char* words;  // on standard error; @ stands for the working folder
  } cases[] = {
      {"no corvande.dat", std::nullopt, StopsAt::AfterTitle, 2,
       "corvander: cannot open 'corvande.dat' in @: No such file or directory; make one that "
       "names the world file, for example with printf 'world.txt\\r\\n' > corvande.dat\n"},
      {"a missing directory", "missing/world.txt", StopsAt::AfterPathDialogue, 2,
       "corvander: cannot create the world file 'missing/world.txt' in @: No such file or "
       "directory\n"},
      {"a directory", "folder", StopsAt::AfterPathDialogue, 21,
       "corvander: cannot create the world file 'folder' in @: Is a directory\n"},
      {"a full disk", "/dev/full", StopsAt::AfterReport, 101,
       "corvander: cannot write the world file '/dev/full': No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a folder and a session of its own, apart from the fixture's, so a file made in
    // one cannot change the outcome of the next.
    WorkDir caseDir;
    if (c.worldPath) caseDir.writeConfig(*c.worldPath);
    ::mkdir(caseDir.file("folder").c_str(), 0755);
    SessionOptions options;
    options.workDir = caseDir.path();
    options.captureStdout = true;
    TerminalSession t(options);
    ASSERT_TRUE(answerTitle(t));
    // The program stops by itself, so a case may answer no prompt beyond its last one. Without
    // corvande.dat it ends after the title, and a path that cannot be created ends it after the
    // dialogue's "n".
    if (c.stopsAt != StopsAt::AfterTitle) {
      ASSERT_TRUE(answerPathDialogue(t, "n"));
    }
    // /dev/full opens like any file and fails when written to, so this error comes up after a
    // whole report rather than at the path dialogue.
    if (c.stopsAt == StopsAt::AfterReport) {
      ASSERT_TRUE(answerNature(t, "2"));
      ASSERT_TRUE(answerStarportQuestion(t, "n"));
      ASSERT_TRUE(goThroughReport(t, "Okoro", "0304"));
    }
    int status = -1;
    ASSERT_TRUE(endedWithTerminalRestored(t, status));
    EXPECT_TRUE(exitedWith(status, c.code)) << describeStatus(status);
    EXPECT_TRUE(isRunTimeErrorReport(t.standardOutput(), c.code));
    std::string words = c.words;
    if (const auto at = words.find('@'); at != std::string::npos) {
      // The folder is compared in its resolved form, because a temporary folder reached through a
      // symbolic link would be spelled differently. The case without an @ keeps its words as they
      // are.
      words.replace(at, 1, std::filesystem::canonical(caseDir.path()).string());
    }
    EXPECT_EQ(t.standardError(), words);
    EXPECT_EQ(caseDir.exists("corvande.dat"), c.worldPath.has_value()) << "never created";
  }
}

TEST_F(Report, ARunTimeErrorShowsOnTheNormalScreenAfterTheSession) {
  // Standard output is left on the terminal, so the error report can be read from the screen.
  TerminalSession& t = start(/*captureStdout=*/false);  // no corvande.dat
  ASSERT_TRUE(answerTitle(t));
  int status = -1;
  ASSERT_TRUE(endedWithTerminalRestored(t, status));
  EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status);
  std::string shown = t.rowText(1);
  // Strips the blanks that pad the row. On a blank row the search gives npos, and npos + 1 wraps
  // to 0, so the whole text is erased.
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_TRUE(isRunTimeErrorReport(shown + "\r\n", 2)) << t.dump();
}

// The text as the terminal receives it: its output processing sends each LF
// as CR LF.
std::string asSentToTerminal(std::string_view text) {
  // A CR already in the text stays, so a CR LF of the world file arrives as CR CR LF, and the
  // searches in the received bytes have to use that form.
  std::string sent;
  for (const char c : text) {
    if (c == '\n') sent.push_back('\r');
    sent.push_back(c);
  }
  return sent;
}

TEST_F(Report, AnEmptyPathWritesTheWorldToTheTerminalAfterTheSession) {
  // A line end alone is a configuration whose path is empty.
  dir.write("corvande.dat", "\r\n");
  TerminalSession& t = start(/*captureStdout=*/false);
  ReportPages pages;
  ASSERT_TRUE(runPassToAnotherWorld(t, {}, &pages));
  const std::string world = asSentToTerminal(worldFileOf(pages));
  EXPECT_EQ(t.received().find(world), std::string::npos) << "not during the full-screen session";
  // Looks for one line of the world text by itself, so that a part written too early is noticed
  // even when the whole text is not there.
  EXPECT_EQ(t.received().find("Trade Classifications :\r\r\n"), std::string::npos);
  ASSERT_TRUE(t.altScreen());

  finish();
  const std::size_t at = t.received().find(world);
  ASSERT_NE(at, std::string::npos) << "the world text reaches the terminal";
  // After everything else, with a line end: the shell's prompt starts a row of its own.
  EXPECT_TRUE(t.received().substr(at).ends_with(world + asSentToTerminal("\r\n")));
  // The 22 lines fill rows 1 to 22, and the added line end puts the cursor at the start of row 23.
  EXPECT_EQ(t.cursor(), (Position{1, 23}));
  // On the normal screen, from its first row.
  const std::string lines = worldFileOf(pages) + "\r\n";
  int row = 1;
  for (std::size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos;
       start = end + 2, ++row) {
    std::string shown = t.rowText(row);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, lines.substr(start, end - start)) << "row " << row;
  }
}

// A whole world file of 22 lines, the last the profile line of `nameAndHex`
// with no line end after it.
testing::AssertionResult isWorldFile(std::string_view text, std::string_view nameAndHex) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(text.substr(start, end - start));
  }
  // The rest after the last CR LF is a line as well. A file that wrongly ended in CR LF would get
  // an empty 23rd line here and fail the count.
  lines.emplace_back(text.substr(start));
  // Takes the index from 0, as the tables below do, and reports the line counted from 1.
  const auto failure = [&](std::size_t line) {
    return testing::AssertionFailure() << "line " << line + 1 << " \"" << lines[line] << "\" in\n"
                                       << text;
  };
  // Comes before the other checks, which read fixed indexes up to 21.
  if (lines.size() != 22) {
    return testing::AssertionFailure() << lines.size() << " lines in\n" << text;
  }
  const std::pair<std::size_t, std::string_view> labelled[] = {
      {0, "StarPort -"},      {1, "World Size -"},       {2, "Atmosphere -"},
      {3, "Hydrographics -"}, {4, "Population -"},       {5, "Government -"},
      {6, "Law Level -"},     {7, "Technology Level -"}, {14, "Population Multiplier -"},
      {15, "Gas Giants -"},   {16, "Planetoid Belts -"}, {17, "Travel Zone -"}};
  for (const auto& [line, label] : labelled) {
    if (!lines[line].starts_with(label) || lines[line].size() != label.size() + 1) {
      return failure(line);
    }
  }
  const std::pair<std::string_view, std::string_view> bases[] = {
      {"Naval Base present.", "No Naval base."},
      {"Scout Station present.", "No Scout base present."},
      {"Non military base present.", "No Non-Military base present."}};
  for (std::size_t base = 0; base < 3; ++base) {
    if (lines[8 + base] != bases[base].first && lines[8 + base] != bases[base].second) {
      return failure(8 + base);
    }
  }
  for (const std::size_t empty : {11, 18, 19}) {
    if (!lines[empty].empty()) return failure(empty);
  }
  if (lines[12] != "Trade Classifications :") return failure(12);
  const std::string& items = lines[13];  // "Ag," back to back
  // Each item is two characters and a comma: "Ag,In," has 6 characters with commas at 2 and 5. A
  // world without any trade items has an empty line, which passes.
  if (items.size() % 3 != 0) return failure(13);
  for (std::size_t comma = 2; comma < items.size(); comma += 3) {
    if (items[comma] != ',') return failure(13);
  }
  if (lines[20] != kProfileTitle) return failure(20);
  const std::string& profile = lines[21];
  if (!profile.starts_with(nameAndHex) || profile.size() < 42 || profile[23] != lines[0].back() ||
      profile.back() != lines[15].back() || profile.find_first_of("\r\n") != std::string::npos) {
    return failure(21);
  }
  return testing::AssertionSuccess();
}

TEST(ReportLineMode, AnEmptyPathSendsTheWorldToStandardOutput) {
  WorkDir dir;
  dir.write("corvande.dat", "\r\n");
  const LineModeResult run = runLineMode(dir.path(), passInput() + "n\n");
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << "\n" << run.standardError;
  // Counts 21 line ends, so none follows the profile line when a single world is written.
  EXPECT_EQ(lineCount(run.standardOutput), 22u) << run.standardOutput;
  EXPECT_TRUE(run.standardOutput.starts_with("StarPort -")) << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("\r\nUNIVERSAL WORLD PROFILE\r\nOkoro             0304 "),
            std::string::npos)
      << run.standardOutput;
  // The dialogue goes to standard error, which leaves the world text alone on standard output.
  EXPECT_NE(run.standardError.find("PATH - \n"), std::string::npos) << run.standardError;
}

TEST(ReportLineMode, WorldsOnStandardOutputAreKeptApartByOneLineEnd) {
  WorkDir dir;
  dir.write("corvande.dat", "\r\n");
  PassAnswers second;
  second.name = "Abada";
  second.hex = "1210";
  const LineModeResult run =
      runLineMode(dir.path(), passInput() + "y\n" + passInput(second) + "n\n");
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(exitedWith(run.status, 0)) << describeStatus(run.status) << "\n" << run.standardError;

  // 21 line ends in each world and one between them.
  const std::string& out = run.standardOutput;
  // That makes 21 + 1 + 21 = 43 line ends and so 44 lines. The split below depends on this count.
  ASSERT_EQ(lineCount(out), 44u) << out;
  std::size_t between = out.find("\r\n");
  // The first search found line end 1 and the loop steps 21 more, to number 22, the one between
  // the worlds. The first world ends before it and the second starts 2 characters on.
  for (int count = 1; count < 22; ++count) between = out.find("\r\n", between + 2);
  EXPECT_TRUE(isWorldFile(out.substr(0, between), "Okoro             0304 "));
  EXPECT_TRUE(isWorldFile(out.substr(between + 2), "Abada             1210 "));
}

}  // namespace
}  // namespace e2e
