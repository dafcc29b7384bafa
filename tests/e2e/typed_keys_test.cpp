// Keys as a terminal sends them, typed fast or at a person's pace: each key
// is kept; after Esc only what a terminal sends for a key is taken as one
// key, also in pieces, and anything else is an Esc, then keys of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

struct KeysCase {
  const char* name;
  std::string first;  // written at once
  int gapMs = 0;      // then a pause
  std::string second;
  std::string stored;  // the new path the keys make
  const char* terminalType = "xterm-256color";
  // libvterm does not read a vt52's screen: its keys go in one burst from
  // the title on, without waiting for the prompt.
  bool fromTitle = false;
};

// Every editing key's sequence: arrows, F1 two ways, Home three ways,
// Delete, PageUp, Ctrl-Right and a Linux console F1.
const std::string kEditingKeys =
    "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP\x1b[11~\x1b[H\x1bOH\x1b[1~\x1b[3~\x1b[5~\x1b[1;5C\x1b[[A";
const std::string kLongSequence = "\x1b[" + std::string(39, '1') + ";5~";  // 43 bytes

// Each case types the new path of the path dialogue.
TEST(TypedKeys, EachIsKeptAndOnlyWhatATerminalSendsForAKeyIsTakenWhole) {
  const KeysCase cases[] = {
      // Esc, then keys at a person's pace.
      {"Esc, then Okoro", "Zed\x1b", 50, "Okoro\r", "Okoro"},
      {"Esc, then Orion", "Zed\x1b", 35, "Orion\r", "Orion"},
      {"Esc, then [Name]", "Zed\x1b", 50, "[Name]\r", "[Name]"},
      {"Esc, then OA", "\x1b", 40, "OA\r", "OA"},
      // Esc, then keys typed fast.
      {"Esc then more keys", "abc\x1bxy\r", 0, "", "xy"},
      {"Esc Esc",
       "ab\x1b\x1b"
       "cd\r",
       0, "", "cd"},
      {"Esc Backspace",
       "ab\x1b\x7f"
       "cd\r",
       0, "", "cd"},
      {"Esc Enter", "abc\x1b\r", 0, "", ""},
      // Sequences that add nothing, whole or in pieces.
      {"a CSI of 43 bytes", "ab" + kLongSequence + "cd\r", 0, "", "abcd"},
      {"CSI with parameters", "ab\x1b[1;5C\x1b[200~cd\r", 0, "", "abcd"},
      {"a CSI in two writes", "ab\x1b[1;", 5, "5Ccd\r", "abcd"},
      {"a CSI in two reads", "ab\x1b[1;", 10, "5Ccd\r", "abcd"},
      {"SS3 F1", "ab\x1bOPcd\r", 0, "", "abcd"},
      {"the console's F1", "ab\x1b[[Acd\r", 0, "", "abcd"},
      {"every editing key in one burst", kEditingKeys + "q\r", 0, "", "q"},
      {"Ctrl-L",
       "ab\x0c"
       "cd\r",
       0, "", "abcd"},
      // Keypad Enter (kent) is Enter.
      {"keypad Enter", "ab\x1bOM", 0, "", "ab"},
      {"keypad Enter in two writes", "ab\x1bO", 10, "M", "ab"},
      // ESC A is the up arrow of a vt52 and nothing on an xterm.
      {"a vt52's own up arrow",
       "ab\x1b"
       "Acd\r",
       0, "", "abcd", "vt52", true},
      {"ESC A on an xterm",
       "ab\x1b"
       "Acd\r",
       0, "", "Acd", "xterm-256color", true},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    dir.writeConfig("world.txt");
    SessionOptions options;
    options.workDir = dir.path();
    options.terminalType = c.terminalType;
    TerminalSession t(options);
    if (c.fromTitle) {
      t.send("\ry\r");
    } else {
      ASSERT_TRUE(answerTitle(t));
      ASSERT_TRUE(answerPrompt(t, kChangePath, "y"));
      ASSERT_TRUE(waitForPrompt(t, kNewPath));
    }
    t.send(c.first);
    if (!c.second.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      t.send(c.second);
    }
    if (!c.fromTitle) {
      ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
    }
    ASSERT_TRUE(t.waitUntil([&] { return dir.read("corvande.dat") != "world.txt\r\n"; },
                            "the new path stored"));
    EXPECT_EQ(dir.read("corvande.dat"), c.stored + "\r\n");
  }
}

}  // namespace
}  // namespace e2e
