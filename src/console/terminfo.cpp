/*
 * Reads the strings, numbers and flags of the terminfo entry that setupterm loaded, which must
 * happen first, and turns them into bytes for the terminal. Both readers fetch text through
 * stringCapability, which gives an empty string for an absent capability, so later code tests only
 * for empty. Parameter strings go through a small stack interpreter first and to tiparm when it
 * declines. A pen change collects a part for each attribute to alter and joins them, updating the
 * caller's pen on the way; nothing is kept here between calls.
 */
#include "console/terminfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <vector>

#include "console/colours.h"

// terminfo's header defines many short macro names, so it comes last.
#include <curses.h>
#include <term.h>

namespace {

// The terminfo name of each Cap, in the order of the enum.
struct CapabilityName {
  Cap cap;
  const char* name;
};
constexpr CapabilityName kCapabilityNames[] = {
    {Cap::ParmLeft, "cub"},         {Cap::ParmRight, "cuf"},        {Cap::ParmUp, "cuu"},
    {Cap::ParmDown, "cud"},         {Cap::ColumnAddress, "hpa"},    {Cap::RowAddress, "vpa"},
    {Cap::EraseChars, "ech"},       {Cap::RepeatChar, "rep"},       {Cap::CursorLeft, "cub1"},
    {Cap::CursorRight, "cuf1"},     {Cap::CursorUp, "cuu1"},        {Cap::CursorDown, "cud1"},
    {Cap::CursorAddress, "cup"},    {Cap::CarriageReturn, "cr"},    {Cap::ClearScreen, "clear"},
    {Cap::ClearToEol, "el"},        {Cap::InsertCharacter, "ich1"}, {Cap::ParmInsert, "ich"},
    {Cap::EnterInsert, "smir"},     {Cap::LeaveInsert, "rmir"},     {Cap::ExitAttributes, "sgr0"},
    {Cap::EnterBold, "bold"},       {Cap::EnterReverse, "rev"},     {Cap::EnterStandout, "smso"},
    {Cap::SetForeground, "setaf"},  {Cap::SetBackground, "setab"},  {Cap::EnterAltScreen, "smcup"},
    {Cap::LeaveAltScreen, "rmcup"},
};
static_assert(std::size(kCapabilityNames) == kCapCount, "a name for every capability");
static_assert(
    [] {
      // With the count checked above, this proves that each Cap has exactly one row: a swapped or
      // doubled row stops the build.
      for (std::size_t i = 0; i < kCapCount; ++i) {
        if (static_cast<std::size_t>(kCapabilityNames[i].cap) != i) return false;
      }
      return true;
    }(),
    "the names in the order of the enum");

// Strips "$<...>" padding, which only slow terminals need.
std::string withoutPadding(std::string_view text) {
  std::string out;
  // ESC [ H $<50/> loses its last six characters; $<ab> is no padding and stays whole. A "$<" that
  // is never closed ends the loop and is kept with the rest.
  while (!text.empty()) {
    const std::size_t start = text.find("$<");
    const std::size_t stop = start == std::string_view::npos ? start : text.find('>', start);
    if (stop == std::string_view::npos) break;
    const std::string_view inside = text.substr(start + 2, stop - start - 2);
    const bool padding =
        !inside.empty() && inside.find_first_not_of("0123456789.*/") == std::string_view::npos;
    out += text.substr(0, padding ? start : stop + 1);
    text.remove_prefix(stop + 1);
  }
  out += text;
  return out;
}

std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // terminfo marks a cancelled capability with (char*)-1.
  if (value == nullptr ||
      value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  return withoutPadding(value);
}

// Attribute sequences of the form ESC [ params m, each perhaps after a
// prefix, joined into one where they follow each other; other texts as they are.
std::string joinAttributes(const std::vector<std::string>& parts) {
  std::string out;
  std::string params;  // of the sequences waiting to be joined
  // The latest sequence in its own bytes, sent unchanged when it has nothing to join. It points
  // into `parts`, which outlives it.
  std::string_view single;
  int waiting = 0;
  const auto flush = [&] {
    if (waiting == 1) out += single;
    if (waiting > 1) out += "\x1b[" + params + "m";
    params.clear();
    waiting = 0;
  };
  for (const std::string& part : parts) {
    const std::size_t start = part.rfind("\x1b[");
    // At least one character must follow ESC [, and the first that is neither digit nor semicolon
    // must be the closing m; ESC [ H fails and is copied as it is.
    const bool sgr = start != std::string::npos && part.size() >= start + 3 && part.back() == 'm' &&
                     part.find_first_not_of("0123456789;", start + 2) == part.size() - 1;
    // What waits must go out before a prefix or a foreign text, or the bytes would change order.
    if (!sgr || start > 0) flush();
    if (!sgr) {
      out += part;
      continue;
    }
    out.append(part, 0, start);
    const std::string_view own = std::string_view(part).substr(start + 2, part.size() - start - 3);
    if (waiting > 0) params += ';';
    // An empty list means reset, so ESC [ m followed by ESC [ 1 m becomes ESC [ 0;1 m.
    params += own.empty() ? std::string_view("0") : own;
    single = std::string_view(part).substr(start);
    ++waiting;
  }
  flush();
  return out;
}

}  // namespace

// On false, `out` may already hold part of the expansion, so the caller must discard it. ESC [
// %i%p1%d;%p2%d H with 4 and 9 gives ESC [ 5;10 H.
bool expandPlainCapability(std::string_view format, int first, int second, std::string& out) {
  if (format.find("%p") == std::string_view::npos) return false;
  std::array<int, 2> parameters{first, second};
  std::array<int, 8> stack{};
  std::size_t depth = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') {
      out += format[at];
      continue;
    }
    if (++at == format.size()) return false;
    const char operation = format[at];
    switch (operation) {
      case '%': out += '%'; break;
      case 'i':
        ++parameters[0];
        ++parameters[1];
        break;
      case 'p':
        if (++at == format.size() || (format[at] != '1' && format[at] != '2')) return false;
        if (depth == stack.size()) return false;
        stack[depth++] = parameters[format[at] == '1' ? 0 : 1];
        break;
      case '{': {
        int value = 0;
        int digits = 0;
        // Six digits at most keep the value far from overflow; a seventh stops the loop short of
        // the brace and the form is refused.
        while (++at < format.size() && format[at] >= '0' && format[at] <= '9' && digits < 6) {
          value = value * 10 + (format[at] - '0');
          ++digits;
        }
        if (at == format.size() || format[at] != '}' || digits == 0) return false;
        if (depth == stack.size()) return false;
        stack[depth++] = value;
        break;
      }
      case '+':
      case '-': {
        if (depth < 2) return false;
        const int right = stack[--depth];
        // The left operand was pushed first and its slot takes the result: %p1%{32}%+%c with 5
        // computes 37 and appends that byte.
        stack[depth - 1] = operation == '+' ? stack[depth - 1] + right : stack[depth - 1] - right;
        break;
      }
      case 'd': {
        if (depth == 0) return false;
        // Twelve characters hold the longest int, a minus sign and ten digits.
        std::array<char, 12> digits{};
        const auto result =
            std::to_chars(digits.data(), digits.data() + digits.size(), stack[--depth]);
        out.append(digits.data(), result.ptr);
        break;
      }
      case 'c': {
        if (depth == 0) return false;
        const int value = stack[--depth];
        // Zero would put a NUL in the text, and more than 255 does not fit a byte; both are left
        // to tiparm.
        if (value <= 0 || value > 255) return false;
        out += static_cast<char>(value);
        break;
      }
      default: return false;
    }
  }
  return true;
}

std::string expandCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  // A local string, so that a half-finished expansion is dropped before tiparm starts afresh.
  std::string plain;
  if (expandPlainCapability(capability, first, second, plain)) return plain;
  const char* text = tiparm(capability.c_str(), first, second);
  return text == nullptr ? std::string() : std::string(text);
}

bool samePen(const TerminalPen& a, const TerminalPen& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.reverse == b.reverse;
}

// The terminal's palette index of a console colour; the bright ones only
// where the terminal has sixteen colours.
int terminalIndex(const TerminalCapabilities& caps, int colour) {
  // Colour 12 takes the table's entry 4, plus 8 with sixteen colours; with eight it falls back to
  // the plain colour. Callers pass no negative colour.
  return kTerminalColourIndex[colour & 7] + (colour > 7 && caps.colours >= 16 ? 8 : 0);
}

std::string changeAttributes(const TerminalCapabilities& caps, TerminalPen& pen,
                             const TerminalPen& target) {
  if (samePen(pen, target)) return {};
  std::vector<std::string> parts;
  // Only a reset turns bold or reverse off.
  if (pen.bold < 0 || pen.reverse < 0 || pen.bold > target.bold || pen.reverse > target.reverse) {
    parts.push_back(caps[Cap::ExitAttributes]);
    // A reset also loses the colours, so they become unknown and both are sent again below, even
    // if only bold was to end.
    if (!caps[Cap::ExitAttributes].empty()) pen = TerminalPen{-1, -1, 0, 0};
  }
  // An unknown pen counts as 0 here, so a target without bold never sends the bold sequence.
  if (target.bold > std::max(pen.bold, 0)) parts.push_back(caps[Cap::EnterBold]);
  if (target.reverse > std::max(pen.reverse, 0)) {
    parts.push_back(caps[Cap::EnterReverse].empty() ? caps[Cap::EnterStandout]
                                                    : caps[Cap::EnterReverse]);
  }
  pen.bold = target.bold;
  pen.reverse = target.reverse;
  // On a monochrome terminal the pen's colours stay as they were, and only bold and reverse
  // produce bytes.
  if (caps.colours >= 8 && target.foreground >= 0 && target.background >= 0) {
    // After a pen that is not known the first sequence sets both colours.
    const bool both = pen.foreground < 0 || pen.background < 0;
    if (both || pen.foreground != target.foreground) {
      parts.push_back(
          expandCapability(caps[Cap::SetForeground], terminalIndex(caps, target.foreground)));
    }
    if (both || pen.background != target.background) {
      parts.push_back(
          expandCapability(caps[Cap::SetBackground], terminalIndex(caps, target.background)));
    }
    pen.foreground = target.foreground;
    pen.background = target.background;
  }
  return joinAttributes(parts);
}

TerminalCapabilities readTerminalCapabilities() {
  TerminalCapabilities caps;
  for (const CapabilityName& entry : kCapabilityNames) {
    caps[entry.cap] = stringCapability(entry.name);
  }
  // tigetnum answers with a negative number when there is no such value; that becomes 0,
  // monochrome.
  caps.colours = std::max(tigetnum("colors"), 0);
  // One colour string without the other is of no use to changeAttributes, which sets both after a
  // reset.
  if (caps[Cap::SetForeground].empty() || caps[Cap::SetBackground].empty()) caps.colours = 0;
  // tigetflag can return -1, which a plain truth test would take for yes.
  caps.backColourErase = tigetflag("bce") > 0;
  caps.autoMargins = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  return caps;
}

std::vector<KeyString> readKeyStrings() {
  std::vector<KeyString> keys;
  // strnames is the terminfo library's own list of string capability names, ended by a null
  // pointer.
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const std::string_view name = strnames[i];
    if (!name.starts_with('k')) continue;
    std::string value = stringCapability(strnames[i]);
    // Absent keys come back empty and drop out here, as do keys that send a single byte, such as a
    // backspace of 0x7f.
    if (value.size() >= 2 && value[0] == '\x1b') {
      keys.push_back(KeyString{std::string(name), std::move(value)});
    }
  }
  return keys;
}
