// What the terminal's terminfo entry offers, read once at start, and the
// expansion of its parameter strings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

// The string capabilities the program uses. Each one's terminfo name is in
// kCapabilityNames (terminfo.cpp), at its place in this list; those that
// take a count or a place come first, so that the encoder can keep their
// lengths in a table of kCountedCaps rows.
enum class Cap : std::uint8_t {
  ParmLeft,         // cub: left by a count
  ParmRight,        // cuf
  ParmUp,           // cuu
  ParmDown,         // cud
  ColumnAddress,    // hpa: to a column of the cursor's row
  RowAddress,       // vpa: to a row, in the cursor's column
  EraseChars,       // ech: blanks a count of cells from the cursor on
  RepeatChar,       // rep: a character a count of times
  CursorLeft,       // cub1: one cell left
  CursorRight,      // cuf1
  CursorUp,         // cuu1
  CursorDown,       // cud1
  CursorAddress,    // cup: to a row and a column
  CarriageReturn,   // cr
  ClearScreen,      // clear
  ClearToEol,       // el
  InsertCharacter,  // ich1
  ParmInsert,       // ich
  EnterInsert,      // smir: insert mode
  LeaveInsert,      // rmir
  ExitAttributes,   // sgr0: the plain pen
  EnterBold,        // bold
  EnterReverse,     // rev
  EnterStandout,    // smso
  SetForeground,    // setaf: a text colour by its palette index
  SetBackground,    // setab
  EnterAltScreen,   // smcup
  LeaveAltScreen,   // rmcup
};
constexpr std::size_t kCapCount = static_cast<std::size_t>(Cap::LeaveAltScreen) + 1;
constexpr std::size_t kCountedCaps = static_cast<std::size_t>(Cap::RepeatChar) + 1;

// What the terminal's terminfo entry offers; an empty string where it has
// no such capability. Padding ("$<...>") is already stripped.
struct TerminalCapabilities {
  std::array<std::string, kCapCount> strings;  // by Cap
  int colours = 0;                             // colors; below 8 the terminal is monochrome
  bool backColourErase = false;                // bce
  bool autoMargins = false;                    // am
  bool newlineGlitch = false;                  // xenl

  const std::string& operator[](Cap which) const {
    return strings[static_cast<std::size_t>(which)];
  }
  std::string& operator[](Cap which) { return strings[static_cast<std::size_t>(which)]; }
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
