// What the terminal's terminfo entry offers, read once at start, and the
// expansion of its parameter strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

// What the terminal's terminfo entry offers; an empty string where it has
// no such capability. Padding ("$<...>") is already stripped.
struct TerminalCapabilities {
  std::string clearScreen;       // clear
  std::string cursorAddress;     // cup
  std::string carriageReturn;    // cr
  std::string cursorLeft;        // cub1
  std::string cursorRight;       // cuf1
  std::string cursorUp;          // cuu1
  std::string cursorDown;        // cud1
  std::string parmLeft;          // cub
  std::string parmRight;         // cuf
  std::string parmUp;            // cuu
  std::string parmDown;          // cud
  std::string columnAddress;     // hpa
  std::string rowAddress;        // vpa
  std::string eraseChars;        // ech
  std::string clearToEol;        // el
  std::string repeatChar;        // rep
  std::string insertCharacter;   // ich1
  std::string parmInsert;        // ich
  std::string enterInsert;       // smir
  std::string leaveInsert;       // rmir
  std::string exitAttributes;    // sgr0
  std::string enterBold;         // bold
  std::string enterReverse;      // rev
  std::string enterStandout;     // smso
  std::string setForeground;     // setaf
  std::string setBackground;     // setab
  std::string enterAltScreen;    // smcup
  std::string leaveAltScreen;    // rmcup
  int colours = 0;               // colors; below 8 the terminal is monochrome
  bool backColourErase = false;  // bce
  bool autoMargins = false;      // am
  bool newlineGlitch = false;    // xenl
};

// The capabilities of the terminal that setupterm last loaded.
TerminalCapabilities readTerminalCapabilities();

// A parameter string with its parameters filled in; simple forms are
// expanded here, the rest by tiparm. Empty where the capability is absent.
std::string expandCapability(const std::string& capability, int first, int second = 0);
// The plainest parameter strings (literal bytes, %%, %i, %p1, %p2, %{n}, %+,
// %-, %d and %c) appended to `out` as tiparm would; false for any other form.
bool expandPlainCapability(std::string_view format, int first, int second, std::string& out);
// The attributes the terminal's pen has now; -1 where not known.
struct TerminalPen {
  int foreground = -1;  // console colour 0 to 15
  int background = -1;  // console colour 0 to 7
  int bold = -1;        // 0 or 1
  int reverse = -1;     // 0 or 1
};

// The bytes that turn `pen` into `target`, in one attribute sequence where
// the terminal's strings allow; `pen` becomes what the terminal has then.
// Colours are set only on a terminal with at least 8 and a target that has them.
std::string changeAttributes(const TerminalCapabilities& caps, TerminalPen& pen,
                             const TerminalPen& target);

// What the terminal's keys send (kcuu1, kf1, kent and every other key
// capability), by name, where that is more than one byte and starts with an Esc.
std::vector<KeyString> readKeyStrings();
