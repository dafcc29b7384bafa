// Keys as a terminal sends them, typed fast or at a person's pace: each key
// is kept; after Esc only what a terminal sends for a key is taken as one
// key, also in pieces, and anything else is an Esc, then keys of their own.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "e2e/terminal_harness.h"
#include "e2e/world_pass.h"

namespace e2e {
namespace {

// How the second piece of a case follows its first, gapMs later.
enum class Then {
  Nothing,
  // Well within the program's wait for the rest of a key after an Esc.
  WithinTheWait,
  // Far past that wait: the first piece is typed up to its final Esc, which
  // follows once the screen shows the rest; the gap runs from the Esc.
  AtAPersonsPace,
};

struct KeysCase {
  const char* name;
  std::string first;  // written at once
  Then then = Then::Nothing;
  int gapMs = 0;
  std::string second;
  std::string stored;  // the new path the keys make
  const char* terminalType = "xterm-256color";
  // libvterm does not read a vt52's screen: its keys go in one burst from
  // the title on, without waiting for the prompt.
  bool fromTitle = false;
};

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program waits 25 ms after an Esc for the rest of a key. A busy machine
// can stretch a gap the test leaves within that wait (by holding the test up
// between its writes), or shrink one far past it (by holding the program up
// before it takes the Esc alone). A case is judged only when neither
// happened; else it is tried again, and after kTries it says so and is not
// judged.
constexpr milliseconds kWellWithinTheWait{18};  // from the first write to the end of the second
constexpr milliseconds kProgramHeldUp{50};      // of a gap of 100 ms after the Esc
constexpr int kTries = 5;

// The time the process has spent on a processor or waiting for one.
std::optional<std::chrono::nanoseconds> busyTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long running = 0;
  long long waiting = 0;
  if (!(in >> running >> waiting)) return std::nullopt;
  return std::chrono::nanoseconds(running + waiting);
}

long long inMilliseconds(Clock::duration duration) {
  return std::chrono::duration_cast<milliseconds>(duration).count();
}

// Every editing key's sequence: arrows, F1 two ways, Home three ways,
// Delete, PageUp, Ctrl-Right and a Linux console F1.
const std::string kEditingKeys =
    "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP\x1b[11~\x1b[H\x1bOH\x1b[1~\x1b[3~\x1b[5~\x1b[1;5C\x1b[[A";
const std::string kLongSequence = "\x1b[" + std::string(39, '1') + ";5~";  // 43 bytes

// Each case types the new path of the path dialogue.
TEST(TypedKeys, EachIsKeptAndOnlyWhatATerminalSendsForAKeyIsTakenWhole) {
  const KeysCase cases[] = {
      // Esc, then keys at a person's pace, each a key of its own: ESC [ N
      // and ESC O A would be keys had they come within the wait.
      {"Esc, then Okoro", "Zed\x1b", Then::AtAPersonsPace, 100, "Okoro\r", "Okoro"},
      {"Esc, then Orion", "Zed\x1b", Then::AtAPersonsPace, 100, "Orion\r", "Orion"},
      {"Esc, then [Name]", "Zed\x1b", Then::AtAPersonsPace, 100, "[Name]\r", "[Name]"},
      {"Esc, then OA", "Zed\x1b", Then::AtAPersonsPace, 100, "OA\r", "OA"},
      // Esc, then keys typed fast.
      {"Esc then more keys", "abc\x1bxy\r", Then::Nothing, 0, "", "xy"},
      {"Esc Esc",
       "ab\x1b\x1b"
       "cd\r",
       Then::Nothing, 0, "", "cd"},
      {"Esc Backspace",
       "ab\x1b\x7f"
       "cd\r",
       Then::Nothing, 0, "", "cd"},
      {"Esc Enter", "abc\x1b\r", Then::Nothing, 0, "", ""},
      // Sequences that add nothing, whole or in pieces.
      {"a CSI of 43 bytes", "ab" + kLongSequence + "cd\r", Then::Nothing, 0, "", "abcd"},
      {"CSI with parameters", "ab\x1b[1;5C\x1b[200~cd\r", Then::Nothing, 0, "", "abcd"},
      {"a CSI in two writes", "ab\x1b[1;", Then::WithinTheWait, 5, "5Ccd\r", "abcd"},
      {"a CSI in two reads", "ab\x1b[1;", Then::WithinTheWait, 10, "5Ccd\r", "abcd"},
      {"SS3 F1", "ab\x1bOPcd\r", Then::Nothing, 0, "", "abcd"},
      {"the console's F1", "ab\x1b[[Acd\r", Then::Nothing, 0, "", "abcd"},
      {"every editing key in one burst", kEditingKeys + "q\r", Then::Nothing, 0, "", "q"},
      {"Ctrl-L",
       "ab\x0c"
       "cd\r",
       Then::Nothing, 0, "", "abcd"},
      // Keypad Enter (kent) is Enter.
      {"keypad Enter", "ab\x1bOM", Then::Nothing, 0, "", "ab"},
      {"keypad Enter in two writes", "ab\x1bO", Then::WithinTheWait, 10, "M", "ab"},
      // ESC A is the up arrow of a vt52 and nothing on an xterm.
      {"a vt52's own up arrow",
       "ab\x1b"
       "Acd\r",
       Then::Nothing, 0, "", "abcd", "vt52", true},
      {"ESC A on an xterm",
       "ab\x1b"
       "Acd\r",
       Then::Nothing, 0, "", "Acd", "xterm-256color", true},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int attempt = 1;; ++attempt) {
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
      // Why this try cannot be judged, if it cannot.
      std::string heldUp;
      if (c.then == Then::AtAPersonsPace) {
        const std::string typed = c.first.substr(0, c.first.size() - 1);
        t.send(typed);
        ASSERT_TRUE(waitForPrompt(t, std::string(kNewPath) + typed));
        const auto before = busyTime(t.programPid());
        t.send(keys::kEscape);
        std::this_thread::sleep_for(milliseconds(c.gapMs));
        t.send(c.second);
        // Read once the program waits again, when all its time is counted.
        ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
        const auto after = busyTime(t.programPid());
        if (!before || !after) {
          heldUp = "the program's time on the processors is not known";
        } else if (*after - *before > kProgramHeldUp) {
          heldUp = "the program was held up for " +
                   std::to_string(inMilliseconds(*after - *before)) + " ms after the Esc";
        }
      } else {
        const auto firstSent = Clock::now();
        t.send(c.first);
        if (c.then == Then::WithinTheWait) {
          std::this_thread::sleep_for(milliseconds(c.gapMs));
          t.send(c.second);
          const auto took = Clock::now() - firstSent;
          if (took > kWellWithinTheWait) {
            heldUp = "the test was held up for " + std::to_string(inMilliseconds(took)) +
                     " ms between the pieces";
          }
        }
      }
      if (!heldUp.empty()) {
        std::cout << (attempt < kTries ? "[ TRY AGAIN  ] " : "[ NOT JUDGED ] ") << c.name << ": "
                  << heldUp << " (try " << attempt << " of " << kTries << ")\n";
        if (attempt < kTries) continue;
        break;
      }
      if (!c.fromTitle) {
        ASSERT_TRUE(waitForPrompt(t, kNatureLastLine));
      }
      ASSERT_TRUE(t.waitUntil([&] { return dir.read("corvande.dat") != "world.txt\r\n"; },
                              "the new path stored"));
      EXPECT_EQ(dir.read("corvande.dat"), c.stored + "\r\n");
      break;
    }
  }
}

}  // namespace
}  // namespace e2e
