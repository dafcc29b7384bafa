// Standard output, and when it may be written: while the full-screen session
// draws on the terminal that standard output shows, text for it is kept and
// written once the terminal is given back. Line mode's dialogue on standard
// error goes out first, so that the two stay in order.
#pragma once

#include <string_view>

// Where a text file goes: a file opened by its name, the standard stream
// (standard input, or standard output), or the terminal the session draws on,
// named by its path, whose text is kept as standard output's is.
enum class FileTarget { NamedFile, StandardStream, SessionTerminal };

// The terminal the session draws on; told by the terminal as it starts, and
// when it has given the terminal back.
void noteSessionTerminal(int descriptor);
void noteSessionEnded();

// While the session runs: whether the path names its terminal (/dev/tty, or
// /dev/stdout or /dev/pts/N when that is it). Text for such a file is kept
// as standard output's is.
bool namesSessionTerminal(const char* path);

// Writes text for standard output, or keeps it while the session shows that
// terminal; for the SessionTerminal it is kept for that terminal whatever
// standard output is. Result 0, kWriteNotCompleted or kStoppedBySignal.
[[nodiscard]] int writeStandardOutput(std::string_view text,
                                      FileTarget target = FileTarget::StandardStream);

// Words for the user on standard error, now, as the program is about to
// wait (line mode's dialogue first). Where the session shows that terminal
// they are written over the screen, which the next frame then sends whole.
[[nodiscard]] int sayOnStandardError(std::string_view words);
// Whether words were written over the session's screen since the last ask.
bool takeScreenWrittenOver();

// Whether what went to standard output last ended a line (or nothing went).
bool standardOutputEndsLine();

// Once the session has ended: sends the dialogue, then the text kept for the
// normal screen. Text shown on a terminal is ended with a line end, so that
// what follows (the shell's prompt) starts on a row of its own.
[[nodiscard]] int releaseStandardOutput();
