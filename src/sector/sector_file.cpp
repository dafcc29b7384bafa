#include "sector/sector_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/result_codes.h"
#include "console/runtime_error.h"
#include "sector/hex_grid.h"
#include "sector/text_check.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0503; }

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads the next line into file.text, without its LF or CR LF; `got` is
// false at the end of the file. The text stands in the read-ahead buffer
// until the next read, or in file.line when it spans a refill. A line past
// kLongestSectorLine keeps so many bytes and is marked too long. Result 0,
// or the read's failure.
int readNextLine(SectorFile& file, bool& got) {
  std::string& line = file.line;
  ByteReader& input = file.input;
  line.clear();
  file.text = {};
  got = false;
  bool kept = false;  // the line is in file.line
  bool cut = false;
  for (;;) {
    if (!hasUnreadBytes(input)) {
      if (input.ended) break;
      if (got && !kept) {
        line.assign(file.text);
        kept = true;
      }
      if (const int result = fillReader(input); result != kResultOk) return result;
      continue;
    }
    const auto bytes = unreadBytes(input);
    const auto* end =
        static_cast<const unsigned char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(end - bytes.data()) : bytes.size();
    const char* first = reinterpret_cast<const char*>(bytes.data());
    input.start += length + (end != nullptr ? 1 : 0);
    got = true;
    if (!kept) {
      // Room for a CR before the LF besides the longest line.
      file.text = std::string_view(first, std::min(length, kLongestSectorLine + 1));
      cut = length > kLongestSectorLine + 1;
    } else {
      const std::size_t room = kLongestSectorLine + 1 - line.size();
      line.append(first, std::min(length, room));
      cut = cut || length > room;
    }
    if (end != nullptr) break;
  }
  if (!got) return kResultOk;
  ++file.lineNumber;
  std::string_view text = kept ? std::string_view(line) : file.text;
  if (!cut && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  file.lineTooLong = cut || text.size() > kLongestSectorLine;
  if (file.lineTooLong) text = text.substr(0, kLongestSectorLine);
  if (file.lineNumber == 1 && text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  file.text = text;
  return kResultOk;
}

// The row read in full, or (`checking`) only what has rules of its own.
bool readRow(SectorFile& file, bool checking, std::string_view line, SectorWorld& value,
             std::size_t& hexAt, RowProblem& problem) {
  const std::vector<SectorColumn>& columns = checking ? file.checkedColumns : file.columns;
  switch (file.layout) {
    case SectorLayout::Table:
    case SectorLayout::Tab:
      return readTabRow(line, columns, false, file.cuts, value, hexAt, problem);
    case SectorLayout::OlderTable:
      return readTabRow(line, columns, true, file.cuts, value, hexAt, problem);
    case SectorLayout::Column:
      return readColumnRow(line, file.spans, columns, file.cuts, value, hexAt, problem);
    case SectorLayout::Legacy: return readLegacyRow(line, value, hexAt, problem);
  }
  return false;
}

// The columns of the check: those whose text needs no more than to be text
// are passed over.
void takeCheckedColumns(SectorFile& file) {
  file.checkedColumns = file.columns;
  for (SectorColumn& column : file.checkedColumns) {
    if (column == SectorColumn::Name || column == SectorColumn::Bases ||
        column == SectorColumn::Remarks) {
      column = SectorColumn::Other;
    }
  }
}

// The path as given, its control characters as \xNN so that a problem
// stays one line.
std::string shownPath(std::string_view path) {
  std::string shown;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += escapedText(std::string_view(&c, 1));
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string systemReason(int errorNumber) { return std::strerror(errorNumber); }

// A terminating signal that came while a call waited ends the program as it
// asks; other failures are told as problems.
void stopOnSignal(int result) {
  if (result == kStoppedBySignal) check(result);
}

// The check of the whole file: counters, and the line where each hex was
// first (0 while none was).
struct Scan {
  Scan(SectorFile& scanned, std::vector<std::string>& told) : file(scanned), problems(told) {}
  SectorFile& file;
  std::vector<std::string>& problems;
  std::uint64_t problemCount = 0;
  std::uint64_t worlds = 0;
  std::uint64_t firstWorldLine = 0;
  bool firstWorldHasHex = false;
  bool allegianceOrStars = false;
  std::vector<CommentLine> comments;
  std::array<std::uint64_t, kSectorHexes> hexLine{};
  SectorWorld value;
  RowProblem problem;
};

void addProblem(Scan& scan, std::uint64_t lineNumber, std::string_view line, std::size_t at,
                std::string_view words) {
  ++scan.problemCount;
  if (scan.problemCount > kShownProblems) return;
  const std::size_t column = characterCount(line.substr(0, std::min(at, line.size()))) + 1;
  std::string text = scan.file.shownName;
  text += ':';
  text += std::to_string(lineNumber);
  text += ':';
  text += std::to_string(column);
  text += ": ";
  text += words;
  text += '\n';
  scan.problems.push_back(std::move(text));
}

// The line of the whole-file verdicts: "FILE: words".
void addFileLine(Scan& scan, std::string_view words) {
  scan.problems.push_back(scan.file.shownName + ": " + std::string(words) + "\n");
}

void scanRow(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  std::size_t hexAt = 0;
  SectorWorld& value = scan.value;
  if (!readRow(scan.file, true, line, value, hexAt, scan.problem)) {
    addProblem(scan, lineNumber, line, scan.problem.at, scan.problem.words);
    return;
  }
  const bool hasHex = value.hex.has_value();
  if (scan.worlds == 0) {
    scan.firstWorldLine = lineNumber;
    scan.firstWorldHasHex = hasHex;
  } else if (hasHex != scan.firstWorldHasHex) {
    const std::string first = std::to_string(scan.firstWorldLine);
    addProblem(scan, lineNumber, line, hexAt,
               hasHex ? "a hex, where line " + first + " has none (a hex on every row or on none)"
                      : "no hex, where line " + first + " has one (a hex on every row or on none)");
    return;
  }
  if (hasHex) {
    std::uint64_t& first = scan.hexLine[static_cast<std::size_t>(sectorIndex(*value.hex))];
    if (first != 0) {
      const auto number = hexNumber(*value.hex);
      addProblem(scan, lineNumber, line, hexAt,
                 "hex " + std::string(number.data(), number.size()) + " again, first on line " +
                     std::to_string(first) + " (each hex once)");
      return;
    }
    first = lineNumber;
  }
  ++scan.worlds;
  scan.allegianceOrStars =
      scan.allegianceOrStars || !value.allegiance.empty() || !value.stars.empty();
}

// A comment line before the first world, kept for the names it may give.
void keepComment(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  if (scan.worlds > 0 || line.empty() || line[0] != '#' ||
      scan.comments.size() == kMostCommentLines) {
    return;
  }
  // Tabs are blanks in a comment, as in the names it gives.
  std::size_t from = 0;
  std::optional<std::size_t> refused;
  while ((refused = firstRefusedCharacter(line.substr(from))) && line[from + *refused] == '\t') {
    from += *refused + 1;
  }
  if (refused) {
    const std::size_t at = from + *refused;
    addProblem(scan, lineNumber, line, at,
               "character " + refusedCharacterWords(line, at) +
                   " in a comment (no control characters, U+FFFE, U+FFFF, surrogates or "
                   "bidirectional overrides)");
    return;
  }
  const std::size_t text = line.find_first_not_of(" \t", 1);
  scan.comments.push_back(
      {lineNumber, std::string(text == std::string_view::npos ? "" : line.substr(text))});
}

enum class ScanEnd { Checked, Stopped, Empty, Binary, NoLayout };

// Reads every line once: the layout from the first lines, then each row.
// Stopped after a header that is refused or a failed read (its problem
// added).
ScanEnd scanFile(Scan& scan) {
  SectorFile& file = scan.file;
  if (const int result = fillReader(file.input); result != kResultOk) {
    stopOnSignal(result);
    addFileLine(scan, "cannot read: " + systemReason(result));
    return ScanEnd::Stopped;
  }
  if (!hasUnreadBytes(file.input)) return ScanEnd::Empty;
  if (looksBinary(unreadBytes(file.input))) return ScanEnd::Binary;
  bool layoutKnown = false;
  bool anyText = false;
  std::string header;  // the column layout's, until its dashes come
  std::uint64_t headerLine = 0;
  RowProblem& problem = scan.problem;
  for (;;) {
    bool got = false;
    if (const int result = readNextLine(file, got); result != kResultOk) {
      stopOnSignal(result);
      addFileLine(scan, "cannot read: " + systemReason(result));
      return ScanEnd::Stopped;
    }
    if (!got) break;
    const std::string_view line = file.text;
    const std::uint64_t number = file.lineNumber;
    if (file.lineTooLong) {
      anyText = true;
      addProblem(scan, number, line, line.size(),
                 "a line longer than 65536 bytes (at most 64 KiB a line)");
      continue;
    }
    if (!readableText(line, problem)) {
      anyText = true;
      addProblem(scan, number, line, problem.at, problem.words);
      continue;
    }
    if (!layoutKnown) {
      if (isSkippedLine(SectorLayout::Legacy, line)) {
        anyText = anyText || !isSkippedLine(SectorLayout::Table, line);
        keepComment(scan, number, line);
        continue;
      }
      anyText = true;
      if (headerLine == 0 && line.find('\t') != std::string_view::npos) {
        const HeaderVerdict verdict = readTabHeader(line, file.layout, file.columns, problem);
        if (verdict == HeaderVerdict::NotAHeader) return ScanEnd::NoLayout;
        if (verdict == HeaderVerdict::Refused) {
          addProblem(scan, number, line, problem.at, problem.words);
          return ScanEnd::Stopped;
        }
        takeCheckedColumns(file);
        layoutKnown = true;
        file.firstRowLine = number + 1;
        continue;
      }
      if (headerLine != 0 && isDashesLine(line)) {
        if (readColumnHeader(header, line, file.spans, file.columns, problem) !=
            HeaderVerdict::Taken) {
          addProblem(scan, headerLine, header, problem.at, problem.words);
          return ScanEnd::Stopped;
        }
        file.layout = SectorLayout::Column;
        takeCheckedColumns(file);
        layoutKnown = true;
        file.firstRowLine = number + 1;
        continue;
      }
      if (!looksLikeLegacyLine(line)) {
        if (headerLine != 0) return ScanEnd::NoLayout;
        header = line;
        headerLine = number;
        continue;
      }
      // A legacy file: the line kept as a header was a world line too.
      file.layout = SectorLayout::Legacy;
      layoutKnown = true;
      file.firstRowLine = 1;
      if (headerLine != 0) scanRow(scan, headerLine, header);
    }
    if (!isSkippedLine(file.layout, line)) {
      scanRow(scan, number, line);
    } else {
      keepComment(scan, number, line);
    }
  }
  if (!layoutKnown) return anyText ? ScanEnd::NoLayout : ScanEnd::Empty;
  return ScanEnd::Checked;
}

// A new file that has no name, in $TMPDIR or /tmp. Result 0 or an errno.
int makeTemporaryFile(int& descriptor, std::string& folder) {
  const char* variable = std::getenv("TMPDIR");
  folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  const int result = openDescriptor(folder.c_str(), O_TMPFILE | O_RDWR, descriptor);
  if (result != EOPNOTSUPP && result != EISDIR && result != EINVAL) return result;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = folder + "/corvander-XXXXXX";
  descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return errno;
  if (unlink(name.c_str()) != 0) {
    const int failure = errno;
    (void)close(descriptor);
    descriptor = -1;
    return failure;
  }
  return kResultOk;
}

// What cannot be read twice, copied to a temporary file that is. Empty
// words when it was, else what failed.
std::string copyToTemporaryFile(int source, int& copy) {
  std::string folder;
  int result = makeTemporaryFile(copy, folder);
  stopOnSignal(result);
  if (result != kResultOk) {
    return "cannot make a temporary file in " + escapedText(folder) + ": " + systemReason(result);
  }
  ByteReader reader;
  reader.descriptor = source;
  bool first = true;
  for (;;) {
    result = fillReader(reader);
    stopOnSignal(result);
    if (result != kResultOk) return "cannot read: " + systemReason(result);
    if (!hasUnreadBytes(reader)) break;
    const auto bytes = unreadBytes(reader);
    errno = 0;
    result = writeAll(copy, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    stopOnSignal(result);
    if (result != kResultOk) {
      return "cannot copy to a temporary file in " + escapedText(folder) + ": " +
             (errno != 0 ? systemReason(errno) : std::string("a write did not complete"));
    }
    reader.start = reader.end;
    // Binary data (a device that never ends, say) is not copied further:
    // the check stops at its first bytes.
    if (first && looksBinary(bytes)) break;
    first = false;
  }
  if (lseek(copy, 0, SEEK_SET) != 0) {
    return "cannot read a temporary file in " + escapedText(folder) + ": " + systemReason(errno);
  }
  return {};
}

// The file's descriptor, one that can be read twice. Empty words, or what
// failed.
std::string openReadTwice(SectorFile& file, std::string_view path) {
  if (path == "-") return copyToTemporaryFile(STDIN_FILENO, file.descriptor);
  int descriptor = -1;
  const int result = openDescriptor(std::string(path).c_str(), O_RDONLY, descriptor);
  stopOnSignal(result);
  if (result != kResultOk) return "cannot open: " + systemReason(result);
  struct stat status {};
  std::string failure;
  if (fstat(descriptor, &status) != 0) {
    failure = "cannot open: " + systemReason(errno);
  } else if (S_ISDIR(status.st_mode)) {
    failure = "cannot open: " + systemReason(EISDIR);
  } else if (S_ISREG(status.st_mode)) {
    file.descriptor = descriptor;
    return {};
  } else {
    failure = copyToTemporaryFile(descriptor, file.descriptor);
  }
  (void)close(descriptor);
  return failure;
}

}  // namespace

bool openSectorFile(SectorFile& file, std::string_view path, SectorFileSummary& summary,
                    std::vector<std::string>& problems) {
  closeSectorFile(file);
  file = SectorFile{};
  file.shownName = path == "-" ? std::string("(standard input)") : shownPath(path);
  problems.clear();
  summary = SectorFileSummary{};
  if (const std::string failure = openReadTwice(file, path); !failure.empty()) {
    closeSectorFile(file);
    problems.push_back(file.shownName + ": " + failure + "\n");
    return false;
  }
  file.input.descriptor = file.descriptor;
  Scan scan(file, problems);
  const ScanEnd end = scanFile(scan);
  if (end == ScanEnd::Empty || end == ScanEnd::Binary ||
      (end == ScanEnd::NoLayout && scan.problemCount == 0)) {
    problems.clear();
    addFileLine(scan, end == ScanEnd::Empty
                          ? "not a sector file: it is empty (a header and rows, or lines of worlds)"
                      : end == ScanEnd::Binary ? "not a sector file: binary data (text in UTF-8)"
                                               : "not a sector file: no layout recognised (a "
                                                 "tab-separated header naming Hex and UWP, a "
                                                 "header over a line of dashes, or legacy lines "
                                                 "of worlds)");
  } else if (scan.problemCount > kShownProblems) {
    const std::uint64_t rest = scan.problemCount - kShownProblems;
    addFileLine(scan, std::to_string(rest) + (rest == 1 ? " more problem" : " more problems"));
  }
  if (!problems.empty()) {
    closeSectorFile(file);
    return false;
  }
  if (lseek(file.descriptor, 0, SEEK_SET) != 0) {
    addFileLine(scan, "cannot read: " + systemReason(errno));
    closeSectorFile(file);
    return false;
  }
  file.input = ByteReader{};
  file.input.descriptor = file.descriptor;
  file.lineNumber = 0;
  file.worldsLeft = scan.worlds;
  file.worldCount = scan.worlds;
  summary.layout = file.layout;
  summary.worldCount = scan.worlds;
  summary.hexes = scan.worlds > 0 && scan.firstWorldHasHex;
  summary.allegianceOrStars = scan.allegianceOrStars;
  summary.comments = std::move(scan.comments);
  return true;
}

void rewindSectorFile(SectorFile& file) {
  if (lseek(file.descriptor, 0, SEEK_SET) != 0) check(errno);
  file.input = ByteReader{};
  file.input.descriptor = file.descriptor;
  file.lineNumber = 0;
  file.worldsLeft = file.worldCount;
}

namespace {

// The file is no longer what its check found.
[[noreturn]] void stopAsChanged(const SectorFile& file) {
  stopWithWords(
      kUnreadableFile,
      file.shownName + ": changed while it was read (read it again when it stays as it is)\n");
}

}  // namespace

bool nextSectorWorld(SectorFile& file, SectorWorld& value) {
  if (file.worldsLeft == 0) return false;
  RowProblem problem;
  for (;;) {
    bool got = false;
    check(readNextLine(file, got));
    // Shorter than when it was checked, or no longer the same.
    if (!got) stopAsChanged(file);
    if (file.lineNumber < file.firstRowLine || isSkippedLine(file.layout, file.text)) continue;
    std::size_t hexAt = 0;
    // The check of the whole file found its text readable.
    if (file.lineTooLong || !readRow(file, false, file.text, value, hexAt, problem)) {
      stopAsChanged(file);
    }
    --file.worldsLeft;
    return true;
  }
}

void closeSectorFile(SectorFile& file) {
  if (file.descriptor < 0) return;
  const int descriptor = file.descriptor;
  file.descriptor = -1;
  if (close(descriptor) != 0 && errno != EINTR) check(errno);
}
