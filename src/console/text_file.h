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

// UTF-8's byte-order mark, which spreadsheets put at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  bool appendedBefore = false;    // appendWhole wrote to it since it was opened
  bool lockWaitTold = false;      // appendWhole said it waits for another program's lock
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
  // What the system's reason leaves out, if anything; the reason itself
  // where the system gave none.
  std::string_view detail;
};
const FileFailure& lastFileFailure();
// Keeps a failure found outside the file's own operations, as they keep
// theirs, with the words of what failed (which must outlast the report)
// where there are any; gives the code back.
[[nodiscard]] int noteFileFailure(const TextFile& file, int code, std::string_view operation,
                                  int errorNumber, std::string_view detail = {});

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

// For the batch's files, which a game master keeps: the file appears, or
// changes, only whole. It is written to a new file beside it, which closeFile
// renames into place; a failure removes that new file and nothing else, and
// no empty file stands at the path meanwhile. Links are followed as
// followLinks allows, never to make a file; a FIFO or a device is written in
// place. Failures: the errno of the file in place (13 for one that may not
// be written, 21 for a folder) or of the new file beside it, which cannot be
// done without.
[[nodiscard]] int createWhole(TextFile& file, std::string_view path);

// Opens the file for writing at its end, made when nothing is at the path
// (links followed as followLinks allows, never to make a file); wasEmpty
// tells whether it held nothing, or only a byte-order mark (a FIFO or a
// terminal holds nothing). A file
// this made is removed on the way out while it is still empty.
[[nodiscard]] int openForAppending(TextFile& file, std::string_view path, bool& wasEmpty);
// The first line of a plain file opened for appending, without its line
// end; empty for anything else.
[[nodiscard]] int readFirstLine(TextFile& file, std::string& line);
// Appends the row in one write under the file's lock (flock), with the
// header first when the file is empty then (or holds only a byte-order mark),
// and a line end first when its last byte is none. A write that fails leaves
// the file as it was before. A lock that another program holds is waited
// for, said once on standard error.
[[nodiscard]] int appendWhole(TextFile& file, std::string_view header, std::string_view row);
[[nodiscard]] int flushFile(TextFile& file);

// The characters before the next CR (at most capacity of them), then skips to
// just past that CR and one LF after it. Ctrl-Z or the end of the file also
// ends the text; a lone LF is an ordinary character. The rest of a line cut at
// its capacity is skipped when the next line is read, so that a file that
// never ends its first line cannot hold up a single read.
[[nodiscard]] int readLine(TextFile& file, std::size_t capacity, std::string& line);

// Appends the text to what waits to go out (`output`, where a text may also be
// put together in place) and sends it once it fills the buffer.
[[nodiscard]] int writeText(TextFile& file, std::string_view text, int width = 0);
// What was put together in `output` itself: sent once it fills the buffer.
[[nodiscard]] int writeWaiting(TextFile& file);
// What waits, then the text, sent now: a text put together in a buffer of
// its own goes out without a copy.
[[nodiscard]] int writeThrough(TextFile& file, std::string_view text);
[[nodiscard]] int writeInteger(TextFile& file, long value);
[[nodiscard]] int writeLine(TextFile& file);
// writeText, then writeLine.
[[nodiscard]] int writeTextLine(TextFile& file, std::string_view text);

// Writes out the buffer and closes; standard output stays open.
[[nodiscard]] int closeFile(TextFile& file);
