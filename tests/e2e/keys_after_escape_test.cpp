// What is typed after Esc: only what a terminal sends for a key is taken as
// one key; anything else is an Esc, then keys of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

class KeysAfterEscape : public testing::Test {
 protected:
  // A fresh program at the path dialogue's question for the new path.
  TerminalSession& startAtNewPath(const std::string& terminalType = "xterm-256color") {
    dir.writeConfig("world.txt");
    session.reset();
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = terminalType;
    session.emplace(options);
    EXPECT_TRUE(answerTitle(*session));
    EXPECT_TRUE(answerPrompt(*session, kChangePath, "y"));
    EXPECT_TRUE(waitForPrompt(*session, kNewPath));
    return *session;
  }

  testing::AssertionResult stored(const std::string& path) {
    return session->waitUntil([&] { return dir.read("corvande.dat") == path + "\r\n"; },
                              "corvande.dat holding \"" + path + "\"");
  }

  WorkDir dir;
  std::optional<TerminalSession> session;
};

TEST_F(KeysAfterEscape, KeysAtAPersonsPaceAndSequencesInPieces) {
  const std::string longSequence = "\x1b[" + std::string(39, '1') + ";5~";  // 43 bytes
  const struct {
    const char* name;
    std::string first;  // written at once
    int gapMs;          // then a pause
    std::string second;
    std::string stored;
  } cases[] = {
      {"Esc, then Okoro", "Zed\x1b", 50, "Okoro\r", "Okoro"},
      {"Esc, then Orion", "Zed\x1b", 35, "Orion\r", "Orion"},
      {"Esc, then [Name]", "Zed\x1b", 50, "[Name]\r", "[Name]"},
      {"Esc, then OA", "\x1b", 40, "OA\r", "OA"},
      {"a CSI of 43 bytes", "ab" + longSequence + "cd\r", 0, "", "abcd"},
      {"a CSI in two writes", "ab\x1b[1;", 5, "5Ccd\r", "abcd"},
      {"SS3 F1", "ab\x1bOPcd\r", 0, "", "abcd"},
      {"the console's F1", "ab\x1b[[Acd\r", 0, "", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSession& t = startAtNewPath();
    t.send(c.first);
    if (!c.second.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      t.send(c.second);
    }
    ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
    EXPECT_EQ(dir.read("corvande.dat"), c.stored + "\r\n");
  }
}

TEST_F(KeysAfterEscape, TheTerminalsOwnKeyStringsAreKeys) {
  // ESC A is the up arrow of a vt52 and nothing on an xterm. libvterm does not
  // read a vt52's screen, so the keys go in one burst from the title on.
  const struct {
    const char* terminalType;
    std::string stored;
  } cases[] = {{"vt52", "abcd"}, {"xterm-256color", "Acd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminalType);
    dir.writeConfig("world.txt");
    session.reset();
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = c.terminalType;
    session.emplace(options);
    session->send(
        "\ry\rab\x1b"
        "Acd\r");
    EXPECT_TRUE(stored(c.stored));
  }
}

}  // namespace
}  // namespace e2e
