#include "e2e/world_pass.h"

#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <cstdio>
#include <cstring>

namespace e2e {

// Looks back from the cursor, so the same text elsewhere on the screen does not count. With the
// cursor at column 14, a prompt of 10 characters must fill columns 4 to 13. A start left of column
// 1 is refused before the screen is read. Characters typed after the prompt move the cursor on, so
// a caller must append them to the prompt.
bool promptAtCursor(const TerminalSession& session, std::string_view prompt) {
  const Position at = session.cursor();
  const int start = at.column - static_cast<int>(prompt.size());
  return start >= 1 && session.text(start, at.row, static_cast<int>(prompt.size())) == prompt;
}

testing::AssertionResult waitForPrompt(TerminalSession& session, std::string_view prompt) {
  return session.waitUntil([&] { return promptAtCursor(session, prompt); },
                           "\"" + std::string(prompt) + "\" before the cursor");
}

// Nothing is sent before the prompt shows. Success means only that the keys were sent; the next
// step's wait tells whether the program took them.
testing::AssertionResult answerPrompt(TerminalSession& session, std::string_view prompt,
                                      std::string_view typed) {
  if (auto ready = waitForPrompt(session, prompt); !ready) return ready;
  session.send(typed);
  session.send(keys::kReturn);
  return testing::AssertionSuccess();
}

// The positions are fixed, so the screen must stand at the terminal's top left, not centred.
testing::AssertionResult waitForTitle(TerminalSession& session) {
  // Panel row 17 is screen row 17; the panel starts at screen column 4.
  if (auto shown = session.waitForTextAt(4, 17, kPressReturn); !shown) return shown;
  return session.waitForCursor(Position{4 + static_cast<int>(kPressReturn.size()), 17});
}

testing::AssertionResult answerTitle(TerminalSession& session, std::string_view typed) {
  if (auto shown = waitForTitle(session); !shown) return shown;
  session.send(typed);
  session.send(keys::kReturn);
  return testing::AssertionSuccess();
}

testing::AssertionResult answerAnotherWorld(TerminalSession& session, std::string_view typed) {
  return answerPrompt(session, kAnotherWorld, typed);
}

testing::AssertionResult answerNature(TerminalSession& session, std::string_view typed) {
  return answerPrompt(session, kNatureLastLine, typed);
}

testing::AssertionResult answerStarportQuestion(TerminalSession& session, std::string_view typed) {
  return answerPrompt(session, kStarportQuestion, typed);
}

testing::AssertionResult waitForPicker(TerminalSession& session) {
  if (auto shown = session.waitForTextAt(4, 17, kPickerPrompt); !shown) return shown;
  return session.waitUntil(
      [&] {
        // The prompt's text may arrive before the cursor is placed, hence this second wait.
        return session.cursor() == Position{40, 19} && session.cell(40, 18).character == U'A';
      },
      "the cursor in the choice box under its A");
}

testing::AssertionResult answerPicker(TerminalSession& session, std::string_view typed) {
  if (auto shown = waitForPicker(session); !shown) return shown;
  session.send(typed);
  session.send(keys::kReturn);
  return testing::AssertionSuccess();
}

testing::AssertionResult answerPathDialogue(TerminalSession& session, std::string_view typed) {
  return answerPrompt(session, kChangePath, typed);
}

testing::AssertionResult changePath(TerminalSession& session, std::string_view newPath) {
  if (auto step = answerPathDialogue(session, "y"); !step) return step;
  return answerPrompt(session, kNewPath, newPath);
}

// Columns 4 to 74 without trailing blanks. On a blank row the search gives npos, and npos + 1
// wraps to 0, so the whole text is erased and the result is empty.
std::string panelRow(const TerminalSession& session, int row) {
  std::string text = session.text(4, row, 71);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

testing::AssertionResult goThroughReport(TerminalSession& session, std::string_view name,
                                         std::string_view hex, ReportPages* pages,
                                         std::string_view pressEnter, std::string_view lastWait) {
  // Filled page by page and copied to the caller only at the end, so a failed step leaves *pages
  // as it was.
  ReportPages shown;
  if (auto page = session.waitUntil(
          [&] { return promptAtCursor(session, kPressEnter) && session.cursor().row == 13; },
          "page 1 with \"Press Enter\" on row 13");
      !page) {
    return page;
  }
  // Each page is read before the keys that leave it are sent.
  for (int row = 1; row <= 12; ++row) shown.page1.push_back(panelRow(session, row));
  session.send(pressEnter);
  session.send(keys::kReturn);

  if (auto page = session.waitUntil(
          [&] { return promptAtCursor(session, kEnterName) && session.cursor().row == 9; },
          "page 2 with \"Enter name ...\" on row 9");
      !page) {
    return page;
  }
  for (int row = 1; row <= 8; ++row) shown.page2.push_back(panelRow(session, row));
  session.send(name);
  session.send(keys::kReturn);
  if (auto step = answerPrompt(session, kEnterHex, hex); !step) return step;

  // Page 3 waits right after the profile line, which has at least 42 characters.
  if (auto page = session.waitUntil(
          [&] {
            // No prompt marks this wait, so the cursor itself must stand at column 46 or later
            // with blanks from there to column 74: at column 46 that is 29 cells.
            const Position at = session.cursor();
            return session.text(4, 3, static_cast<int>(kProfileTitle.size())) == kProfileTitle &&
                   at.row == 4 && at.column >= 4 + 42 &&
                   session.text(at.column, 4, 75 - at.column) == std::string(75 - at.column, ' ');
          },
          "page 3 with the profile line on row 4");
      !page) {
    return page;
  }
  // The cursor marks the end of the profile: at column 46 the text is the 42 characters from
  // column 4.
  shown.profileLine = session.text(4, 4, session.cursor().column - 4);
  session.send(lastWait);
  session.send(keys::kReturn);
  if (pages != nullptr) *pages = shown;
  return testing::AssertionSuccess();
}

// Joins the rows with CR LF between them and none after the last.
std::string worldFileOf(const ReportPages& pages) {
  std::vector<std::string> lines(pages.page1.begin(), pages.page1.end());  // lines 1 to 12
  for (std::size_t row = 0; row < pages.page2.size(); ++row) {             // lines 13 to 20
    std::string line = pages.page2[row];
    if (row == 1) {  // trade items: "Ag ," on the screen, "Ag," in the file
      // After the erase, `at` is the comma's own index, so the search goes on from there: "Ag ,Ni
      // ," becomes "Ag,Ni ," and then "Ag,Ni,".
      for (std::size_t at = line.find(" ,"); at != std::string::npos; at = line.find(" ,", at))
        line.erase(at, 1);
    }
    lines.push_back(line);
  }
  lines.emplace_back(kProfileTitle);
  lines.push_back(pages.profileLine);
  std::string file;
  for (std::size_t i = 0; i < lines.size(); ++i) file += (i == 0 ? "" : "\r\n") + lines[i];
  return file;
}

namespace {
// The shadow lies one column right of the panel and one row below it: (75, 1) is still blue and
// (75, 2) black, (4, 20) blue and (5, 20) black.
int frameBackground(int column, int row) {
  if (column >= 4 && column <= 74 && row <= 19) return kLightGrey;
  if ((column == 75 && row >= 2 && row <= 20) || (row == 20 && column >= 5 && column <= 75))
    return kBlack;
  return kBlue;
}
}  // namespace

// A single look without waiting, so the screen must already be complete. In the panel the text
// colour must be black too, even on blank cells.
testing::AssertionResult showsFrame(const TerminalSession& session) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell cell = session.cell(column, row);
      const int expected = frameBackground(column, row);
      if (cell.background() != expected ||
          (expected == kLightGrey && cell.foreground() != kBlack)) {
        return testing::AssertionFailure()
               << "column " << column << " row " << row << ": colours " << cell.foreground()
               << " on " << cell.background() << ", background " << expected << " expected\n"
               << session.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult runPassToAnotherWorld(TerminalSession& session, const PassAnswers& answers,
                                               ReportPages* pages) {
  if (auto step = answerTitle(session, answers.title); !step) return step;
  // Only y or Y is followed by the new path question; passInput() must branch in the same way, or
  // typed-ahead answers would reach the wrong questions.
  if (answers.path == "y" || answers.path == "Y") {
    if (auto step = answerPathDialogue(session, answers.path); !step) return step;
    if (auto step = answerPrompt(session, kNewPath, answers.newPath); !step) return step;
  } else if (auto step = answerPathDialogue(session, answers.path); !step) {
    return step;
  }
  if (auto step = answerNature(session, answers.nature); !step) return step;
  if (auto step = answerStarportQuestion(session, answers.starport); !step) return step;
  if (answers.starport == "y" || answers.starport == "Y") {
    if (auto step = answerPicker(session, answers.pick); !step) return step;
  }
  if (auto step = goThroughReport(session, answers.name, answers.hex, pages, answers.pressEnter,
                                  answers.lastWait);
      !step) {
    return step;
  }
  return waitForPrompt(session, kAnotherWorld);
}

// Stops short of the another-world prompt, so the caller adds that answer. Lines end in a line
// feed, not the carriage return of the Return key.
std::string passInput(const PassAnswers& answers) {
  std::string input = answers.title + "\n" + answers.path + "\n";
  if (answers.path == "y" || answers.path == "Y") input += answers.newPath + "\n";
  input += answers.nature + "\n" + answers.starport + "\n";
  if (answers.starport == "y" || answers.starport == "Y") input += answers.pick + "\n";
  input += answers.pressEnter + "\n" + answers.name + "\n" + answers.hex + "\n" + answers.lastWait +
           "\n";
  return input;
}

// For code 2 a match is "Runtime error 002 at 0000:1A2B." and CR LF; lower-case hex digits are
// refused.
testing::AssertionResult isRunTimeErrorReport(std::string_view text, int code) {
  char start[32];
  std::snprintf(start, sizeof start, "Runtime error %03d at ", code);
  const auto failure = [&] {
    return testing::AssertionFailure()
           << "not the report of run-time error " << code << ": \"" << text << "\"";
  };
  if (!text.starts_with(start)) return failure();
  const std::string_view place = text.substr(std::strlen(start));
  // The size is tested first, which keeps place[4] and substr(9) within the text.
  if (place.size() != 12 || place[4] != ':' || place.substr(9) != ".\r\n") return failure();
  for (const std::size_t at : {0, 1, 2, 3, 5, 6, 7, 8}) {
    if (std::string_view("0123456789ABCDEF").find(place[at]) == std::string_view::npos)
      return failure();
  }
  return testing::AssertionSuccess();
}

// The screen is judged only after the exit, when what the program sent on its way out has been
// read.
testing::AssertionResult endedWithTerminalRestored(TerminalSession& session, int& status) {
  if (auto ended = session.waitForExit(status); !ended) return ended;
  if (session.altScreen()) {
    return testing::AssertionFailure() << "the alternate screen is still shown\n" << session.dump();
  }
  if (!session.cursorVisible()) return testing::AssertionFailure() << "the cursor is left hidden";
  termios modes{};
  return session.modesNow(modes);
}

testing::AssertionResult endedBySignal(TerminalSession& session, int signalNumber) {
  int status = -1;
  if (auto ended = endedWithTerminalRestored(session, status); !ended) return ended;
  // Either death by the signal or the exit code a shell would give for it: 130 for signal 2.
  if ((WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) ||
      exitedWith(status, 128 + signalNumber)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << describeStatus(status);
}

// The file starts with the call's number while the process is blocked in one, but with the word
// "running" otherwise; that word, like a file that cannot be opened, fails the read and gives -1.
long waitingSystemCall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return in ? number : -1;
}

testing::AssertionResult stallUntilWaitingInWrite(TerminalSession& session) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
  for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
    if (i % 2 == 0) {
      session.setKernelWindowSize(26, 81);
    } else {
      session.setKernelWindowSize(25, 80);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (waitingSystemCall(session.programPid()) == SYS_write) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the program never waited in write";
}

testing::AssertionResult declineAndEndCleanly(TerminalSession& session) {
  if (auto answered = answerAnotherWorld(session, "n"); !answered) return answered;
  int status = -1;
  if (auto ended = endedWithTerminalRestored(session, status); !ended) return ended;
  if (!exitedWith(status, 0)) return testing::AssertionFailure() << describeStatus(status);
  return testing::AssertionSuccess();
}

}  // namespace e2e
