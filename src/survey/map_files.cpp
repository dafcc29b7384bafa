/*
 * Makes the map and metadata files of a batch and fills them. startMapFiles creates the new files
 * and loads the renderer; writeMapFiles calls it again, then draws each page as SVG into one
 * buffer, which goes to its file as it is or through the renderer as PNG or PDF. The metadata text
 * follows, and only then are the files closed. An existing metadata file is read on its own
 * beforehand and handed in. Failures don't come back to the caller: the check functions and
 * refuseMetadata stop the program.
 */
#include "survey/map_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "console/file_links.h"
#include "console/runtime_error.h"
#include "console/text_file.h"
#include "map/atlas.h"
#include "map/map_render.h"
#include "map/sector_map.h"
#include "report/roll_lines.h"
#include "report/screen_report.h"
#include "report/world_words.h"
#include "sector/routes.h"
#include "sector/text_check.h"
#include "sector/xml_reader.h"
#include "survey/batch_formats.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0504; }

namespace {

// The renderer's sink. The context must be the TextFile put beside this function in the ByteSink,
// as the cast can't check it.
int writeToFile(void* context, std::string_view bytes) {
  return writeText(*static_cast<TextFile*>(context), bytes);
}

// Stops with the run-time error of a page the renderer could not make,
// naming its file and the renderer's own words.
void checkRender(const MapFiles& files, TextFile& file, int result) {
  // The renderer's words tell a drawing failure from a failed write. A result without them, or
  // another code handed back by writeToFile, is reported as a write to the file.
  if (result == kWriteNotCompleted && !files.problem.words.empty()) {
    check(noteFileFailure(file, result, "draw", files.problem.errorNumber, files.problem.words));
  }
  checkWrite(result);
}

void writePng(MapFiles& files, TextFile& file, const SurveyOptions& survey, std::string_view page) {
  checkRender(files, file,
              renderPng(page, paperSize(survey.paper), survey.dotsPerInch, {writeToFile, &file},
                        files.problem));
}

// Each world's card of the atlas: its report pages as the dialogue shows
// them, for the record it stands for, its name and hex typed, and its dice.
AtlasCards atlasCards(const std::vector<SectorWorld>& worlds) {
  // The lines of all cards stand in one run, in the order of the worlds; `counts` tells how many
  // belong to each of a card's three pages and to its dice. Adding lines without counting them
  // would shift every card after.
  AtlasCards cards;
  // Some 45 lines and 1.4 KB a world.
  cards.lines.reserve(2048 * worlds.size(), 48 * worlds.size());
  cards.counts.reserve(worlds.size());
  std::string profileLine;
  for (const SectorWorld& value : worlds) {
    profileLine.clear();
    appendProfileLine(profileLine, value);
    profileLine.pop_back();  // its LF
    // Declared outside the condition because `hex` is a view of it and is used further down.
    std::array<char, 4> number{};
    std::string_view hex;
    if (value.hex) {
      number = hexNumber(*value.hex);
      hex = {number.data(), number.size()};
    }
    const auto pages =
        addShownPages(cards.lines, recordOfWorld(value), value.name, hex, profileLine);
    // The dice lines have no count of their own, so it is taken as the growth of `lines` from
    // here.
    const std::size_t before = cards.lines.size();
    addRollLines(cards.lines, value.rolls);
    cards.counts.push_back({static_cast<std::uint16_t>(pages[0]),
                            static_cast<std::uint16_t>(pages[1]),
                            static_cast<std::uint16_t>(pages[2]),
                            static_cast<std::uint16_t>(cards.lines.size() - before)});
  }
  return cards;
}

void writeMap(MapFiles& files, const SurveyOptions& survey, const MapContent& content) {
  SvgOut page;
  // The first file serves every kind of map; only a PNG with a page for each file uses the others.
  TextFile& file = files.maps[0];
  const bool sector = survey.mode == SurveyMode::Sector;
  if (survey.mapKind == MapKind::Html) {
    appendAtlas(page, content, atlasCards(content.worlds));
    checkWrite(writeThrough(file, page.written()));
  } else if (survey.mapKind == MapKind::Svg) {
    appendMapSvg(page, content);
    checkWrite(writeThrough(file, page.written()));
  } else if (survey.mapKind == MapKind::Png) {
    if (sector) {
      appendOverviewPage(page, content, false);
    } else {
      appendSubsectorPage(page, content, survey.subsector);
    }
    writePng(files, file, survey, page.written());
    // With one file the loop does nothing. With 17, subsectors 0 to 15 go to files 1 to 16, the
    // order in which mapFilePaths lists them.
    for (int subsector = 0; subsector + 1 < files.mapCount; ++subsector) {
      // The buffer is used again for each page, and would still hold the page before.
      page.clear();
      appendSubsectorPage(page, content, subsector);
      writePng(files, files.maps[subsector + 1], survey, page.written());
    }
  } else {
    PdfDocument* document = nullptr;
    checkWrite(startPdf(document, {writeToFile, &file}));
    const SheetSize size = paperSize(survey.paper);
    // Kept and not checked at once, so that finishPdf is reached after a failed page too and the
    // document is released. The first failure ends the loop and is reported ahead of what
    // finishPdf returns.
    int result = kResultOk;
    if (sector) {
      appendOverviewPage(page, content, true);
      result = addPdfPage(document, page.written(), size, files.problem);
      for (int subsector = 0; subsector < kSubsectorCount && result == kResultOk; ++subsector) {
        page.clear();
        appendSubsectorPage(page, content, subsector);
        result = addPdfPage(document, page.written(), size, files.problem);
      }
    } else {
      appendSubsectorPage(page, content, survey.subsector);
      result = addPdfPage(document, page.written(), size, files.problem);
    }
    const int finished = finishPdf(document, files.problem);
    checkRender(files, file, result != kResultOk ? result : finished);
  }
}

}  // namespace

std::vector<std::string> mapFilePaths(const SurveyOptions& survey) {
  if (!survey.mapPath) return {};
  const std::string& path = *survey.mapPath;
  // Only a %s after the last slash counts; one in a directory's name stays as it is.
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (survey.mapKind != MapKind::Png || path.find("%s", nameStart) == std::string::npos) {
    return {path};
  }
  // Puts the word in for each %s of the file name: "maps/%s/a-%s.png" with "B" gives
  // "maps/%s/a-B.png". A lone % is copied, at the very end too, where the comparison finds one
  // character only.
  const auto named = [&](std::string_view word) {
    std::string page = path.substr(0, nameStart);
    for (std::size_t at = nameStart; at < path.size();) {
      if (path.compare(at, 2, "%s") == 0) {
        page += word;
        at += 2;
      } else {
        page += path[at++];
      }
    }
    return page;
  };
  if (survey.mode != SurveyMode::Sector) {
    return {named(std::string(1, static_cast<char>('A' + survey.subsector)))};
  }
  // The overview comes first and the letters after it, as writeMap expects.
  std::vector<std::string> paths = {named("sector")};
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    paths.push_back(named(std::string(1, static_cast<char>('A' + subsector))));
  }
  return paths;
}

std::string mapAnswers(const SurveyOptions& survey) {
  // The path decides first: for worlds read from a file, the nature, starport and density are left
  // out.
  if (survey.fromPath) {
    return "Worlds read from " + (*survey.fromPath == "-" ? std::string("standard input")
                                                          : shownText(*survey.fromPath, 200));
  }
  std::string text(natureName(survey.nature));
  text += " nature, ";
  if (survey.starport == 0) {
    text += "starports rolled";
  } else {
    text += "starport ";
    text += survey.starport;
  }
  text += ", density ";
  text += densityWords(survey.density);
  return text;
}

namespace {

// The metadata's path as its problems name it, on one line.
std::string shownPath(const std::string& path) { return shownText(path, path.size()); }

// "FILE: words", or "FILE:LINE:COLUMN: words" with the place.
[[noreturn]] void refuseMetadata(const std::string& path, std::string_view words,
                                 std::string_view place = {}) {
  // The place brings its own colon in front, as in ":3:7", so an empty one leaves just "FILE:
  // words".
  stopWithWords(kUnreadableFile,
                shownPath(path) + std::string(place) + ": " + std::string(words) + "\n");
}

// The whole of a plain file, at most kLongestMetadata bytes; stops with
// its problem.
std::string wholeMetadata(const std::string& path, int descriptor) {
  // Takes over the descriptor: it is closed before the text is returned and before each refusal.
  std::string text;
  ByteReader reader;
  reader.descriptor = descriptor;
  for (;;) {
    const int result = fillReader(reader);
    // Looked at before the other failures, since it is no error number for strerror to put in
    // words.
    if (result == kStoppedBySignal) check(result);
    if (result != kResultOk) {
      (void)close(descriptor);
      refuseMetadata(path, "cannot read: " + std::string(std::strerror(result)) +
                               " (a metadata file to keep, or none)");
    }
    // A fill that succeeds and brings no bytes is the end of the file.
    if (!hasUnreadBytes(reader)) break;
    const auto bytes = unreadBytes(reader);
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Marks the bytes as used; otherwise the next round would take them again.
    reader.start = reader.end;
    // Checked after each fill, so an endless or growing file is given up soon after it passes the
    // limit. A file of just the limit is accepted.
    if (text.size() > kLongestMetadata) {
      (void)close(descriptor);
      refuseMetadata(path, "larger than 4 MiB (one sector's metadata)");
    }
  }
  (void)close(descriptor);
  return text;
}

}  // namespace

bool readExistingMetadata(const std::string& path, SectorMetadata& metadata) {
  LinkEnd end;
  std::string_view why;
  struct stat status {};
  // Looked at before it is opened, because opening a FIFO or a device can wait or have effects of
  // its own.
  if (followLinks(path, end, why) != kResultOk || !end.exists ||
      stat(end.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  int descriptor = -1;
  // The path may change hands after the look. With these flags a link put at its end makes the
  // open fail, a FIFO doesn't hold it up, and a terminal doesn't become the controlling one.
  const int opened =
      openDescriptor(end.path.c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, descriptor);
  if (opened == kStoppedBySignal) check(opened);
  if (opened != kResultOk) {
    refuseMetadata(path, "cannot read: " + std::string(std::strerror(opened)) +
                             " (a metadata file to keep, or none)");
  }
  // What was opened is what was looked at: a plain file still.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    (void)close(descriptor);
    return false;
  }
  const std::string text = wholeMetadata(path, descriptor);
  // Refused apart from the reader's problems, as an empty text has no line or column to name.
  if (text.empty()) {
    refuseMetadata(path,
                   "not one sector's metadata: it is empty (the XML of one sector, its "
                   "root element Sector)");
  }
  MetadataProblem problem;
  if (!readSectorMetadata(text, metadata, problem)) {
    // The reader gives its problem as a position in the text, turned here into a line and a
    // column.
    const TextPlace place = placeOf(text, problem.at);
    refuseMetadata(path, problem.words,
                   ":" + std::to_string(place.line) + ":" + std::to_string(place.column));
  }
  return true;
}

void startMapFiles(MapFiles& files, const SurveyOptions& survey) {
  // A count above zero means that the files were started before, so a second call makes none anew.
  if (survey.mapPath && files.mapCount == 0) {
    const std::vector<std::string> paths = mapFilePaths(survey);
    for (const std::string& path : paths) {
      TextFile& file = files.maps[static_cast<std::size_t>(files.mapCount++)];
      file = describedFile("the map", {});
      check(createWhole(file, path));
    }
    // Loaded now, and not at the first page, so that a renderer that fails to load stops the run
    // early. SVG and HTML maps do without it.
    if (survey.mapKind == MapKind::Pdf || survey.mapKind == MapKind::Png) {
      const int loaded = loadMapRenderer(files.problem);
      if (loaded != kResultOk) checkRender(files, files.maps[0], loaded);
    }
  }
  // The mode does for the metadata what the count does for the maps.
  if (survey.metadataPath && files.metadata.mode == FileMode::Closed) {
    check(createWhole(files.metadata, *survey.metadataPath));
  }
}

void writeMapFiles(MapFiles& files, const SurveyOptions& survey,
                   std::optional<std::uint64_t> runSeed, const SectorNames& names,
                   const std::vector<SectorWorld>& worlds, const SectorMetadata* existing) {
  startMapFiles(files, survey);
  // A file's own routes are drawn as they are; none is worked out.
  const std::vector<Route> routes =
      existing != nullptr && existing->hasRoutes ? existing->routes : routesOf(worlds);
  if (survey.mapPath) {
    const std::string answers = mapAnswers(survey);
    std::optional<int> subsector;
    // Left without a value for a sector, whose map covers them all.
    if (survey.mode != SurveyMode::Sector) subsector = survey.subsector;
    writeMap(files, survey, {names, worlds, routes, runSeed, answers, survey.paper, subsector});
  }
  if (survey.metadataPath) {
    std::string text;
    if (existing != nullptr) {
      appendMergedMetadata(text, *existing, names, routes);
    } else {
      appendSectorMetadata(text, names, routes);
    }
    checkWrite(writeText(files.metadata, text));
  }
  // All whole before any takes its place.
  for (int i = 0; i < files.mapCount; ++i) checkWrite(closeFile(files.maps[i]));
  // Closed last, so that a map that fails to close stops the run before the metadata is put in
  // place.
  if (survey.metadataPath) checkWrite(closeFile(files.metadata));
}
