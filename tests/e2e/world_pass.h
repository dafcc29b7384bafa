// The dialogue of one pass, step by step, as the program shows it in the
// terminal and as it reads it in line mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "e2e/terminal_harness.h"
#include "generation/starport_texts.h"

namespace e2e {

inline constexpr std::string_view kPressReturn = "Press Return...";
inline constexpr std::string_view kAnotherWorld = "Do you wish to create another world ?";
inline constexpr std::string_view kNatureLastLine = "             :4-Cluster      .:";
inline constexpr std::string_view kNatureMessage = "A value between 1 & 4 please.";
inline constexpr std::string_view kStarportQuestion =
    "Do you wish to Determine starport size ?[else comp. will do so]...>";
inline constexpr std::string_view kChangePath = "Do you wish to change path ?";
inline constexpr std::string_view kNewPath = "Enter new path...>";
inline constexpr std::string_view kPressEnter = "Press Enter";
inline constexpr std::string_view kEnterName = "Enter name ...";
inline constexpr std::string_view kEnterHex = "Enter Hex Location ...";
inline constexpr std::string_view kProfileTitle = "UNIVERSAL WORLD PROFILE";

// True when `prompt` stands on the cursor's row and ends right before it.
bool promptAtCursor(const TerminalSession& session, std::string_view prompt);
testing::AssertionResult waitForPrompt(TerminalSession& session, std::string_view prompt);

// Waits for `prompt` at the cursor, then types `typed` and Return.
testing::AssertionResult answerPrompt(TerminalSession& session, std::string_view prompt,
                                      std::string_view typed);

// The title screen: waits for "Press Return..." with the cursor after it.
testing::AssertionResult waitForTitle(TerminalSession& session);
testing::AssertionResult answerTitle(TerminalSession& session, std::string_view typed = "");

testing::AssertionResult answerAnotherWorld(TerminalSession& session, std::string_view typed);

// The starport dialogue: the nature prompt, then the starport question.
testing::AssertionResult answerNature(TerminalSession& session, std::string_view typed);
testing::AssertionResult answerStarportQuestion(TerminalSession& session, std::string_view typed);
// The picker screen: its prompt on panel row 17, the cursor in the choice box.
testing::AssertionResult waitForPicker(TerminalSession& session);
testing::AssertionResult answerPicker(TerminalSession& session, std::string_view typed);

// The path dialogue: "n" keeps the stored path; "y" then the new path.
testing::AssertionResult answerPathDialogue(TerminalSession& session, std::string_view typed);
testing::AssertionResult changePath(TerminalSession& session, std::string_view newPath);

// The report pages as shown: panel rows without their trailing blanks.
struct ReportPages {
  std::vector<std::string> page1;  // rows 1 to 12
  std::vector<std::string> page2;  // rows 1 to 8
  std::string profileLine;         // page 3, row 4
};

// Page 1 and Return, page 2 with the name and hex location, page 3 and
// Return; what is typed before each Return on pages 1 and 3 is given.
testing::AssertionResult goThroughReport(TerminalSession& session, std::string_view name,
                                         std::string_view hex, ReportPages* pages = nullptr,
                                         std::string_view pressEnter = "",
                                         std::string_view lastWait = "");

// The world file that the pages stand for: 22 lines joined by CR LF.
std::string worldFileOf(const ReportPages& pages);

// Panel row `row` (screen columns 4 to 74) without trailing blanks.
std::string panelRow(const TerminalSession& session, int row);

// The blue desktop, the black shadow and the light-grey panel with black text.
testing::AssertionResult showsFrame(const TerminalSession& session);

// Answers for a whole pass, from the title to the another-world prompt.
struct PassAnswers {
  std::string title;
  std::string path = "n";  // the answer to the path dialogue
  std::string newPath;     // typed after y or Y
  std::string nature = "2";
  std::string starport = "n";  // y or Y goes to the picker
  std::string pick;            // the picker's answer
  std::string pressEnter;      // typed at page 1
  std::string name = "Okoro";
  std::string hex = "0304";
  std::string lastWait;  // typed at page 3
};

// Title and every later step up to the another-world prompt, which it waits
// for but does not answer.
testing::AssertionResult runPassToAnotherWorld(TerminalSession& session,
                                               const PassAnswers& answers = {},
                                               ReportPages* pages = nullptr);

// The same pass as lines of standard input for line mode, each ended by LF.
std::string passInput(const PassAnswers& answers = {});

// "Runtime error NNN at XXXX:XXXX." and CR LF, the whole text, for code NNN.
testing::AssertionResult isRunTimeErrorReport(std::string_view text, int code);

// The session's last status: exit 0 or a given code, the terminal given back.
testing::AssertionResult endedWithTerminalRestored(TerminalSession& session, int& status);

// The session ended as the signal asks (by it, or with status 128 + its
// number), the terminal given back.
testing::AssertionResult endedBySignal(TerminalSession& session, int signalNumber);

// The number of the system call the process waits in, -1 when not known.
long waitingSystemCall(pid_t pid);

// Resizes the terminal again and again without reading it, until its buffer
// is full and the program waits in write.
testing::AssertionResult stallUntilWaitingInWrite(TerminalSession& session);

// Answers n at the another-world prompt: exit status 0, the terminal given back.
testing::AssertionResult declineAndEndCleanly(TerminalSession& session);

}  // namespace e2e
