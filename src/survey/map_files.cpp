#include "survey/map_files.h"

#include <cerrno>
#include <csignal>
#include <string>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "map/map_render.h"
#include "map/sector_map.h"
#include "report/world_words.h"
#include "sector/routes.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0504; }

namespace {

struct MapFiles {
  TextFile map = describedFile("the map", {});
  TextFile metadata = describedFile("the metadata", {});
};
MapFiles files;

int writeToMap(void* /*context*/, std::string_view bytes) { return writeText(files.map, bytes); }

void writeMap(const SurveyOptions& survey, const MapContent& content) {
  SvgOut page;
  if (survey.mapKind == MapKind::Svg) {
    appendMapSvg(page, content);
    checkWrite(writeThrough(files.map, page.written()));
  } else if (survey.mapKind == MapKind::Png) {
    if (survey.mode == SurveyMode::Sector) {
      appendOverviewPage(page, content);
    } else {
      appendSubsectorPage(page, content, survey.subsector);
    }
    checkWrite(
        renderPng(page.written(), paperSize(survey.paper), survey.dotsPerInch, {writeToMap}));
  } else {
    PdfDocument* document = nullptr;
    checkWrite(startPdf(document, {writeToMap}));
    const SheetSize size = paperSize(survey.paper);
    int result = kResultOk;
    if (survey.mode == SurveyMode::Sector) {
      appendOverviewPage(page, content);
      result = addPdfPage(document, page.written(), size);
      for (int subsector = 0; subsector < kSubsectorCount && result == kResultOk; ++subsector) {
        page.clear();
        appendSubsectorPage(page, content, subsector);
        result = addPdfPage(document, page.written(), size);
      }
    } else {
      appendSubsectorPage(page, content, survey.subsector);
      result = addPdfPage(document, page.written(), size);
    }
    const int finished = finishPdf(document);
    checkWrite(result != kResultOk ? result : finished);
  }
}

}  // namespace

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
  if (survey.mapPath && files.map.mode == FileMode::Closed) {
    check(createWhole(files.map, *survey.mapPath));
    if (survey.mapKind != MapKind::Svg) check(loadMapRenderer());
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
    writeMap(survey, {names, worlds, routes, runSeed, answers, survey.paper, subsector});
  }
  if (survey.metadataPath) {
    std::string text;
    appendSectorMetadata(text, names, routes);
    checkWrite(writeText(files.metadata, text));
  }
  // Both whole before either takes its place.
  if (survey.mapPath) checkWrite(closeFile(files.map));
  if (survey.metadataPath) checkWrite(closeFile(files.metadata));
}
