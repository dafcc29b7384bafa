#include "survey/map_files.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "map/map_render.h"
#include "map/sector_map.h"
#include "report/world_words.h"
#include "sector/routes.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0504; }

namespace {

// The --map file; with a %s in a PNG's name, a file for each page.
struct MapFiles {
  std::array<TextFile, kSubsectorCount + 1> maps;
  int mapCount = 0;
  TextFile metadata = describedFile("the metadata", {});
  RenderProblem problem;  // what the renderer said of its last failure
};
MapFiles files;

int writeToFile(void* context, std::string_view bytes) {
  return writeText(*static_cast<TextFile*>(context), bytes);
}

// Stops with the run-time error of a page the renderer could not make,
// naming its file and the renderer's own words.
void checkRender(TextFile& file, int result) {
  if (result == kWriteNotCompleted && !files.problem.words.empty()) {
    check(noteFileFailure(file, result, "draw", files.problem.errorNumber, files.problem.words));
  }
  checkWrite(result);
}

void writePng(TextFile& file, const SurveyOptions& survey, std::string_view page) {
  checkRender(file, renderPng(page, paperSize(survey.paper), survey.dotsPerInch,
                              {writeToFile, &file}, files.problem));
}

void writeMap(const SurveyOptions& survey, const MapContent& content) {
  SvgOut page;
  TextFile& file = files.maps[0];
  const bool sector = survey.mode == SurveyMode::Sector;
  if (survey.mapKind == MapKind::Svg) {
    appendMapSvg(page, content);
    checkWrite(writeThrough(file, page.written()));
  } else if (survey.mapKind == MapKind::Png) {
    if (sector) {
      appendOverviewPage(page, content, false);
    } else {
      appendSubsectorPage(page, content, survey.subsector);
    }
    writePng(file, survey, page.written());
    for (int subsector = 0; subsector + 1 < files.mapCount; ++subsector) {
      page.clear();
      appendSubsectorPage(page, content, subsector);
      writePng(files.maps[subsector + 1], survey, page.written());
    }
  } else {
    PdfDocument* document = nullptr;
    checkWrite(startPdf(document, {writeToFile, &file}));
    const SheetSize size = paperSize(survey.paper);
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
    checkRender(file, result != kResultOk ? result : finished);
  }
}

}  // namespace

std::vector<std::string> mapFilePaths(const SurveyOptions& survey) {
  if (!survey.mapPath) return {};
  const std::string& path = *survey.mapPath;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (survey.mapKind != MapKind::Png || path.find("%s", nameStart) == std::string::npos) {
    return {path};
  }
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
  std::vector<std::string> paths = {named("sector")};
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    paths.push_back(named(std::string(1, static_cast<char>('A' + subsector))));
  }
  return paths;
}

std::string mapAnswers(const SurveyOptions& survey) {
  if (survey.fromPath) {
    return "worlds read from " +
           (*survey.fromPath == "-" ? std::string("standard input") : *survey.fromPath);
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

void startMapFiles(const SurveyOptions& survey) {
  if (survey.mapPath && files.mapCount == 0) {
    const std::vector<std::string> paths = mapFilePaths(survey);
    for (const std::string& path : paths) {
      TextFile& file = files.maps[static_cast<std::size_t>(files.mapCount++)];
      file = describedFile("the map", {});
      check(createWhole(file, path));
    }
    if (survey.mapKind != MapKind::Svg) {
      const int loaded = loadMapRenderer(files.problem);
      if (loaded != kResultOk) checkRender(files.maps[0], loaded);
    }
  }
  if (survey.metadataPath && files.metadata.mode == FileMode::Closed) {
    check(createWhole(files.metadata, *survey.metadataPath));
  }
}

void writeMapFiles(const SurveyOptions& survey, std::uint64_t runSeed, const SectorNames& names,
                   const std::vector<SectorWorld>& worlds) {
  startMapFiles(survey);
  const std::vector<Route> routes = routesOf(worlds);
  if (survey.mapPath) {
    const std::string answers = mapAnswers(survey);
    std::optional<int> subsector;
    if (survey.mode != SurveyMode::Sector) subsector = survey.subsector;
    // A seed only where it made worlds: none for worlds all read from a file.
    std::optional<std::uint64_t> seed;
    if (!survey.fromPath || !survey.reroll.empty()) seed = runSeed;
    writeMap(survey, {names, worlds, routes, seed, answers, survey.paper, subsector});
  }
  if (survey.metadataPath) {
    std::string text;
    appendSectorMetadata(text, names, routes);
    checkWrite(writeText(files.metadata, text));
  }
  // All whole before any takes its place.
  for (int i = 0; i < files.mapCount; ++i) checkWrite(closeFile(files.maps[i]));
  if (survey.metadataPath) checkWrite(closeFile(files.metadata));
}
