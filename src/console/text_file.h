// Text files with CR LF line ends. An empty name stands for standard input
// (reading) or standard output (writing); for writing, a name of the terminal
// that the full-screen session draws on stands for that terminal, whose text
// is kept as standard output's is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/byte_io.h"
#include "console/standard_output.h"

enum class FileMode { Closed, Reading, Writing };

struct TextFile {
  std::string name;
  FileMode mode = FileMode::Closed;
  int descriptor = -1;
  FileTarget target = FileTarget::NamedFile;  // told by the name at opening
  std::string output;                         // waiting to go out
  ByteReader input;
  bool restOfLineUnread = false;  // a line cut at its capacity, skipped on the next read
  // A new file beside `name` (beside its target for a symbolic link) that
  // replaces it on closing; empty while writing in place.
  std::string replacement;
  std::string replaced;
  bool replacedMadeAnew = false;  // it did not exist: removed too if the replacement fails
  int replacementSlot = -1;       // among the pending files, removed on the way out
  int replacedSlot = -1;
  // How the words after a failure name the file ("the world file"), and
  // what they advise when it does not exist.
  std::string_view role;
  std::string_view adviceWhenMissing;
};

// A closed file whose failures are told with this role and advice.
TextFile describedFile(std::string_view role, std::string_view adviceWhenMissing);

// The file operation that failed last, for the words after the report.
struct FileFailure {
  int code = 0;                // the result code it gave
  std::string_view operation;  // "open", "read", "create", "write", "close", "replace"
  std::string name;
  std::string_view role;
  std::string_view adviceWhenMissing;
  int errorNumber = 0;  // the system's, 0 when it gave none
};
const FileFailure& lastFileFailure();

constexpr std::size_t kFileBufferSize = 4096;

// Result codes: 0, the errno of a failed open or create, 101 for a write not
// completed, 103 for a file not open in the needed mode, kStoppedBySignal
// when a terminating signal came while the call waited.
[[nodiscard]] int openForReading(TextFile& file, std::string_view path);
[[nodiscard]] int createForWriting(TextFile& file, std::string_view path);
// As createForWriting, with the same failures, but the old content stays
// whole until the new one is complete: it is written to a new file beside
// the old one (beside its target for a symbolic link), with its owner and
// permissions, which closeFile renames over it. A failure removes the new
// file, and the file named when this made it. Where no file can be made
// beside it, and for anything but a plain file, it is rewritten in place.
[[nodiscard]] int createReplacement(TextFile& file, std::string_view path);

// Opens the file for writing at its end, made when missing; wasEmpty tells
// whether it held nothing (a FIFO or a terminal holds nothing). Each
// flushFile then appends what was written since in one write.
[[nodiscard]] int openForAppending(TextFile& file, std::string_view path, bool& wasEmpty);
[[nodiscard]] int flushFile(TextFile& file);

// The characters before the next CR (at most capacity of them), then skips to
// just past that CR and one LF after it. Ctrl-Z or the end of the file also
// ends the text; a lone LF is an ordinary character. The rest of a line cut at
// its capacity is skipped when the next line is read, so that a file that
// never ends its first line cannot hold up a single read.
[[nodiscard]] int readLine(TextFile& file, std::size_t capacity, std::string& line);

[[nodiscard]] int writeText(TextFile& file, std::string_view text, int width = 0);
[[nodiscard]] int writeInteger(TextFile& file, long value);
[[nodiscard]] int writeLine(TextFile& file);
// writeText, then writeLine.
[[nodiscard]] int writeTextLine(TextFile& file, std::string_view text);

// Writes out the buffer and closes; standard output stays open.
[[nodiscard]] int closeFile(TextFile& file);
