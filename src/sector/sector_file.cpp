#include "sector/sector_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/file_links.h"
#include "console/result_codes.h"
#include "console/text_file.h"
#include "sector/file_text.h"
#include "sector/hex_grid.h"
#include "sector/text_check.h"

namespace {

// Reads the next line into file.text, without its LF or CR LF and the
// blanks and tabs at its end; `got` is false at the end of the file. The
// text stands in the read-ahead buffer until the next read, or in file.line
// when it spans a refill, or in file.decoded from a file of Windows-1252. A
// line past kLongestSectorLine keeps so many bytes and is marked too long.
// Result 0, or the read's failure.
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
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (file.windows1252) {
    file.decoded.clear();
    appendWindows1252(file.decoded, text);
    text = file.decoded;
  }
  file.text = text;
  return kResultOk;
}

// The row read: for the check (`measure`), its texts taken or not.
bool readRow(SectorFile& file, bool measure, bool take, std::string_view line, SectorWorld& value,
             std::size_t& hexAt, RowProblem& problem) {
  RowReader& reader = file.reader;
  reader.columns = &file.header.columns;
  reader.spans = &file.spans;
  reader.olderTable = file.layout == SectorLayout::OlderTable;
  reader.measure = measure;
  reader.take = take;
  switch (file.layout) {
    case SectorLayout::Table:
    case SectorLayout::Tab:
    case SectorLayout::OlderTable: return readTabRow(line, reader, value, hexAt, problem);
    case SectorLayout::Column: return readColumnRow(line, reader, value, hexAt, problem);
    case SectorLayout::Legacy: return readLegacyRow(line, reader, value, hexAt, problem);
  }
  return false;
}

// What a line is once the layout is known: one that may hold a world, one
// to skip (blank, a comment, the column layout's dashes again), one that
// holds none (a legacy line without a hex and UWP), or the header again (as
// files put together from several have it); the last two are warned of.
enum class LineKind { World, Skipped, NoWorld, HeaderAgain };
LineKind kindOf(const SectorFile& file, std::string_view line) {
  if (isSkippedLine(file.layout, line)) return LineKind::Skipped;
  if (file.layout == SectorLayout::Legacy) {
    return looksLikeLegacyLine(line) ? LineKind::World : LineKind::NoWorld;
  }
  if (line.size() == file.headerText.size() && line == file.headerText) {
    return LineKind::HeaderAgain;
  }
  if (file.layout == SectorLayout::Column && isDashesLine(line)) return LineKind::Skipped;
  return LineKind::World;
}

// The path as given, its control bytes and the characters that no output
// carries (checkText's) as \xNN, so that a problem stays one line and shows
// what it is.
std::string shownPath(std::string_view path) {
  std::string shown;
  TextFault fault;
  while (!path.empty()) {
    if (checkText(path, false, fault)) {
      shown += path;
      break;
    }
    shown += path.substr(0, fault.at);
    path.remove_prefix(fault.at);
    // The whole character, or the byte that is none.
    std::size_t length = 1;
    while (!fault.notUtf8 && length < path.size() &&
           (static_cast<unsigned char>(path[length]) & 0xC0) == 0x80) {
      ++length;
    }
    shown += escapedText(path.substr(0, length));
    path.remove_prefix(length);
  }
  return shown;
}

std::string systemReason(int errorNumber) { return std::strerror(errorNumber); }

// A problem of the file as a whole.
ReadProblem fileProblem(std::string what, std::string expected = {}) {
  return {0, 0, std::move(what), std::move(expected), false};
}

// The check of the whole file: counters, and the line where each hex was
// first (0 while none was).
struct Scan {
  Scan(SectorFile& scanned, SectorFileSummary& found)
      : file(scanned), summary(found), problems(found.problems) {}
  SectorFile& file;
  SectorFileSummary& summary;
  ReadProblems& problems;
  std::uint64_t worlds = 0;
  std::uint64_t firstWorldLine = 0;
  bool firstWorldHasHex = false;
  bool rowSeen = false;  // a line was read as a world's
  std::array<std::uint64_t, kSectorHexes> hexLine{};
  SectorWorld value;
  RowProblem problem;
  TextFault fault;
  // Lines before the layout is known: none may hold a world. The last one
  // may be the column layout's header, which the next line's dashes tell.
  std::vector<ReadProblem> pending;
  std::uint64_t morePending = 0;
  std::string lastPending;
  std::uint64_t lastPendingLine = 0;
};

void addAt(Scan& scan, std::uint64_t lineNumber, std::string_view line, std::size_t at,
           std::string what, std::string expected, bool warning = false) {
  const std::size_t column = characterCount(line.substr(0, std::min(at, line.size()))) + 1;
  addProblem(scan.problems, {lineNumber, column, std::move(what), std::move(expected), warning});
}

void refuseRow(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  addAt(scan, lineNumber, line, scan.problem.at, std::move(scan.problem.what),
        std::move(scan.problem.expected));
}

// The row checked, its texts taken where `take`; true when it is the
// file's next world and has a hex, to be held.
bool checkRow(Scan& scan, std::uint64_t lineNumber, std::string_view line, bool take,
              SectorWorld& value) {
  std::size_t hexAt = 0;
  scan.rowSeen = true;
  if (!readRow(scan.file, true, take, line, value, hexAt, scan.problem)) {
    refuseRow(scan, lineNumber, line);
    return false;
  }
  const bool hasHex = value.hex.has_value();
  if (scan.worlds == 0) {
    scan.firstWorldLine = lineNumber;
    scan.firstWorldHasHex = hasHex;
  } else if (hasHex != scan.firstWorldHasHex) {
    const std::string first = std::to_string(scan.firstWorldLine);
    addAt(scan, lineNumber, line, hexAt,
          hasHex ? "a hex, where line " + first + " has none"
                 : "no hex, where line " + first + " has one",
          "a hex on every row or on none");
    return false;
  }
  if (hasHex) {
    std::uint64_t& first = scan.hexLine[static_cast<std::size_t>(sectorIndex(*value.hex))];
    if (first != 0) {
      const auto number = hexNumber(*value.hex);
      addAt(scan, lineNumber, line, hexAt,
            "hex " + std::string(number.data(), number.size()) + " again, first on line " +
                std::to_string(first),
            "each hex once");
      return false;
    }
    first = lineNumber;
  }
  ++scan.worlds;
  scan.summary.allegianceOrStars = scan.file.reader.allegianceOrStars;
  // The first world without a hex: it is read again with the rest.
  return hasHex;
}

// Reads a row for the check. Worlds with hexes, at most one a hex, are held
// as they are read, so that the file need not be read again; those without
// are read again world by world, in flat memory.
void scanRow(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  SectorFile& file = scan.file;
  const bool hold = scan.worlds == 0 || scan.firstWorldHasHex;
  std::vector<SectorWorld>& held = file.heldWorlds;
  SectorWorld& value = hold ? held.emplace_back() : scan.value;
  if (!checkRow(scan, lineNumber, line, hold, value) && hold) held.pop_back();
}

// A line before the layout is known that holds no world, kept for a
// warning once the layout is known.
void addPending(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  if (scan.pending.size() < kShownProblems) {
    scan.pending.push_back(
        namesHexAndUwp(line)
            ? ReadProblem{lineNumber, 1, "a header without its line of dashes", "skipped", true}
            : ReadProblem{lineNumber, 1, "no hex and UWP: not a world line", "skipped", true});
  } else {
    ++scan.morePending;
  }
  scan.lastPending = line;
  scan.lastPendingLine = lineNumber;
}

// The lines kept before the layout became known, but for the header, as
// warnings.
void warnPending(Scan& scan, bool lastIsHeader) {
  if (lastIsHeader) {
    if (scan.morePending > 0) {
      --scan.morePending;
    } else if (!scan.pending.empty()) {
      scan.pending.pop_back();
    }
  }
  for (ReadProblem& problem : scan.pending) {
    if (scan.file.layout != SectorLayout::Legacy) problem.what = "a line before the header";
    addProblem(scan.problems, std::move(problem));
  }
  scan.problems.warnings += scan.morePending;
  scan.pending.clear();
}

// A comment line before the first world, kept for the names it may give;
// tabs are blanks in it, as in the names it gives.
void keepComment(Scan& scan, std::uint64_t lineNumber, std::string_view line) {
  std::vector<CommentLine>& comments = scan.summary.comments;
  if (scan.rowSeen || comments.size() == kMostCommentLines) return;
  const std::size_t text = std::min(line.find_first_not_of(" \t", 1), line.size());
  comments.push_back({lineNumber, std::string(line.substr(text))});
}

enum class ScanEnd { Checked, Stopped, Empty, Binary, NoLayout, NotUtf8, Signal };

// Tells the layout from a line while it is not known: a tab-delimited
// header, the dashes under a column header, or a legacy world line. Stopped
// after a header that is refused.
std::optional<ScanEnd> detectLayout(Scan& scan, std::uint64_t number, std::string_view line,
                                    bool& layoutKnown) {
  SectorFile& file = scan.file;
  RowProblem& problem = scan.problem;
  if (line.find('\t') != std::string_view::npos) {
    const HeaderVerdict verdict = readTabHeader(line, file.layout, file.header, problem);
    if (verdict == HeaderVerdict::Refused) {
      refuseRow(scan, number, line);
      return ScanEnd::Stopped;
    }
    if (verdict == HeaderVerdict::Taken) {
      layoutKnown = true;
      file.firstRowLine = number + 1;
      file.headerText = line;
      warnPending(scan, false);
      return std::nullopt;
    }
  } else if (scan.lastPendingLine != 0 && isDashesLine(line)) {
    const HeaderVerdict verdict =
        readColumnHeader(scan.lastPending, line, file.spans, file.header, problem);
    if (verdict == HeaderVerdict::Refused) {
      refuseRow(scan, scan.lastPendingLine, scan.lastPending);
      return ScanEnd::Stopped;
    }
    if (verdict == HeaderVerdict::Taken) {
      file.layout = SectorLayout::Column;
      layoutKnown = true;
      file.firstRowLine = number + 1;
      file.headerText = scan.lastPending;
      warnPending(scan, true);
      return std::nullopt;
    }
  } else if (looksLikeLegacyLine(line)) {
    file.layout = SectorLayout::Legacy;
    file.header = {};
    file.headerText.clear();
    layoutKnown = true;
    file.firstRowLine = number;
    warnPending(scan, false);
    scanRow(scan, number, line);
    return std::nullopt;
  }
  addPending(scan, number, line);
  return std::nullopt;
}

// Reads every line once: the layout from the first lines, then each row.
// Stopped after a header that is refused or a failed read (its problem
// added); NotUtf8 at the first line that is not UTF-8 in a file read as
// UTF-8, with scan.fault.
ScanEnd scanFile(Scan& scan, int& signalled) {
  SectorFile& file = scan.file;
  const auto failed = [&](int result) {
    if (result == kStoppedBySignal) {
      signalled = result;
      return ScanEnd::Signal;
    }
    addProblem(scan.problems, fileProblem("cannot read: " + systemReason(result)));
    return ScanEnd::Stopped;
  };
  if (const int result = fillReader(file.input); result != kResultOk) return failed(result);
  if (!hasUnreadBytes(file.input)) return ScanEnd::Empty;
  if (looksBinary(unreadBytes(file.input))) return ScanEnd::Binary;
  bool layoutKnown = false;
  bool anyText = false;
  for (;;) {
    bool got = false;
    if (const int result = readNextLine(file, got); result != kResultOk) return failed(result);
    if (!got) break;
    const std::string_view line = file.text;
    const std::uint64_t number = file.lineNumber;
    if (file.lineTooLong) {
      anyText = true;
      addAt(scan, number, line, line.size(), "a line longer than 65536 bytes",
            "at most 64 KiB a line");
      continue;
    }
    if (!checkText(line, true, scan.fault)) {
      if (scan.fault.notUtf8 && !file.windows1252) return ScanEnd::NotUtf8;
      anyText = true;
      addAt(scan, number, line, scan.fault.at, scan.fault.what, scan.fault.expected);
      continue;
    }
    if (!line.empty() && line[0] == '#') keepComment(scan, number, line);
    if (!layoutKnown) {
      anyText = anyText || !line.empty();
      if (isSkippedLine(SectorLayout::Legacy, line)) continue;
      if (const auto end = detectLayout(scan, number, line, layoutKnown)) return *end;
      continue;
    }
    switch (kindOf(file, line)) {
      case LineKind::World: scanRow(scan, number, line); break;
      case LineKind::Skipped: break;
      case LineKind::NoWorld:
        addAt(scan, number, line, 0, "no hex and UWP: not a world line", "skipped", true);
        break;
      case LineKind::HeaderAgain: addAt(scan, number, line, 0, "the header again", "skipped", true);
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
// words when it was, else what failed; `signalled` set when a signal
// stopped a call.
std::string copyToTemporaryFile(int source, int& copy, int& signalled) {
  std::string folder;
  int result = makeTemporaryFile(copy, folder);
  const auto stopped = [&](int code) {
    if (code == kStoppedBySignal) signalled = code;
    return code == kStoppedBySignal;
  };
  if (stopped(result)) return "stopped";
  if (result != kResultOk) {
    return "cannot make a temporary file in " + escapedText(folder) + ": " + systemReason(result);
  }
  ByteReader reader;
  reader.descriptor = source;
  bool first = true;
  for (;;) {
    result = fillReader(reader);
    if (stopped(result)) return "stopped";
    if (result != kResultOk) return "cannot read: " + systemReason(result);
    if (!hasUnreadBytes(reader)) break;
    const auto bytes = unreadBytes(reader);
    errno = 0;
    result = writeAll(copy, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (stopped(result)) return "stopped";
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
std::string openReadTwice(SectorFile& file, std::string_view path, int& signalled) {
  if (path == "-") return copyToTemporaryFile(STDIN_FILENO, file.descriptor, signalled);
  int descriptor = -1;
  std::string_view why;
  const int result = openFollowingLinks(path, O_RDONLY, descriptor, why);
  if (result == kStoppedBySignal) {
    signalled = result;
    return "stopped";
  }
  if (result != kResultOk) {
    return "cannot open: " + systemReason(result) + (why.empty() ? "" : ": " + std::string(why));
  }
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
    failure = copyToTemporaryFile(descriptor, file.descriptor, signalled);
  }
  (void)close(descriptor);
  return failure;
}

// Back to the file's first byte, for a pass from its start. Result 0 or an
// errno.
int startOver(SectorFile& file) {
  if (lseek(file.descriptor, 0, SEEK_SET) != 0) return errno;
  file.input = ByteReader{};
  file.input.descriptor = file.descriptor;
  file.lineNumber = 0;
  return kResultOk;
}

}  // namespace

int openSectorFile(SectorFile& file, std::string_view path, SectorFileSummary& summary) {
  (void)closeSectorFile(file);
  file = SectorFile{};
  file.shownName = path == "-" ? std::string("(standard input)") : shownPath(path);
  summary = SectorFileSummary{};
  ReadProblems& problems = summary.problems;
  int signalled = kResultOk;
  if (const std::string failure = openReadTwice(file, path, signalled); !failure.empty()) {
    (void)closeSectorFile(file);
    if (signalled == kResultOk) addProblem(problems, fileProblem(failure));
    return signalled;
  }
  file.input.descriptor = file.descriptor;
  ScanEnd end = ScanEnd::Checked;
  ReadProblem notUtf8;
  for (;;) {
    Scan scan(file, summary);
    file.reader = RowReader{};
    end = scanFile(scan, signalled);
    if (end != ScanEnd::NotUtf8) {
      if (end == ScanEnd::Checked) {
        file.worldsLeft = scan.worlds;
        file.worldCount = scan.worlds;
        summary.worldCount = scan.worlds;
        summary.hexes = scan.worlds > 0 && scan.firstWorldHasHex;
      }
      break;
    }
    // Read again from the start as Windows-1252, the one warning first.
    const std::string_view line = file.text;
    notUtf8 = {file.lineNumber, characterCount(line.substr(0, scan.fault.at)) + 1, scan.fault.what,
               "the file read as Windows-1252", true};
    summary = SectorFileSummary{};
    addProblem(problems, notUtf8);
    file.windows1252 = true;
    file.heldWorlds.clear();
    if (const int result = startOver(file); result != kResultOk) {
      addProblem(problems, fileProblem("cannot read: " + systemReason(result)));
      end = ScanEnd::Stopped;
      break;
    }
  }
  if (end == ScanEnd::Signal) {
    (void)closeSectorFile(file);
    return signalled;
  }
  if (end == ScanEnd::Empty || end == ScanEnd::Binary ||
      (end == ScanEnd::NoLayout && !refused(problems))) {
    problems = ReadProblems{};
    addProblem(problems,
               end == ScanEnd::Empty ? fileProblem("not a sector file: it is empty",
                                                   "a header and rows, or lines of worlds")
               : end == ScanEnd::Binary
                   ? fileProblem("not a sector file: binary data", "text in UTF-8")
                   : fileProblem("not a sector file: no layout recognised",
                                 "a tab-separated header naming Hex and UWP, a header over a "
                                 "line of dashes, or legacy lines of worlds"));
  }
  // Warnings in the order of their lines: the one of Windows-1252 came
  // first.
  std::stable_sort(problems.shown.begin(), problems.shown.end(),
                   [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
  summary.layout = file.layout;
  summary.keptColumns = file.header.kept;
  if (refused(problems)) {
    file.heldWorlds = {};
    (void)closeSectorFile(file);
    return kResultOk;
  }
  if (const int result = startOver(file); result != kResultOk) {
    addProblem(problems, fileProblem("cannot read: " + systemReason(result)));
    (void)closeSectorFile(file);
  }
  return kResultOk;
}

int rewindSectorFile(SectorFile& file) {
  file.worldsLeft = file.worldCount;
  return file.heldWorlds.empty() ? startOver(file) : kResultOk;
}

std::vector<SectorWorld> takeHeldWorlds(SectorFile& file) {
  file.worldsLeft = 0;
  return std::move(file.heldWorlds);
}

ReadProblem changedFileProblem() {
  return fileProblem("changed while it was read", "read it again when it stays as it is");
}

NextWorld nextSectorWorld(SectorFile& file, SectorWorld& value) {
  if (file.worldsLeft == 0) return NextWorld::End;
  if (!file.heldWorlds.empty()) {
    value = file.heldWorlds[file.heldWorlds.size() - file.worldsLeft--];
    return NextWorld::Got;
  }
  RowProblem problem;
  for (;;) {
    bool got = false;
    if (const int result = readNextLine(file, got); result != kResultOk) {
      file.failure = result;
      return NextWorld::Failed;
    }
    // Shorter than when it was checked, or no longer the same.
    if (!got) return NextWorld::Changed;
    if (file.lineNumber < file.firstRowLine || kindOf(file, file.text) != LineKind::World) {
      continue;
    }
    std::size_t hexAt = 0;
    // The check of the whole file found its text readable.
    if (file.lineTooLong || !readRow(file, false, true, file.text, value, hexAt, problem)) {
      return NextWorld::Changed;
    }
    --file.worldsLeft;
    return NextWorld::Got;
  }
}

int closeSectorFile(SectorFile& file) {
  if (file.descriptor < 0) return kResultOk;
  const int descriptor = file.descriptor;
  file.descriptor = -1;
  if (close(descriptor) != 0 && errno != EINTR) return errno;
  return kResultOk;
}
