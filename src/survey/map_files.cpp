/*
 * Writes a batch's map and metadata through two files that last as long as the process.
 * startMapFiles opens those asked for; writeMapFiles calls it again, finds the routes once for
 * both, fills the map and then the metadata, and closes them last. Each page is built as SVG text
 * in a string, which goes out as it is or is rendered to PNG or PDF, whose bytes come back through
 * writeToMap.
 */
#include "survey/map_files.h"

#include <cerrno>
#include <csignal>
#include <string>

#include "console/runtime_error.h"
#include "console/text_file.h"
#include "survey/map_render.h"
#include "survey/routes.h"
#include "survey/sector_map.h"

static constexpr unsigned runTimeErrorUnit(ThisFile) { return 0x0504; }

namespace {

struct MapFiles {
  TextFile map = describedFile("the map", {});
  TextFile metadata = describedFile("the metadata", {});
};
MapFiles files;

// The context goes unused because the map file is shared by the whole namespace.
int writeToMap(void* /*context*/, std::string_view bytes) { return writeText(files.map, bytes); }

void writeMap(const MapContent& content) {
  const SurveyOptions& survey = content.survey;
  std::string page;
  if (survey.mapKind == MapKind::Svg) {
    appendMapSvg(page, content);
    checkWrite(writeText(files.map, page));
  } else if (survey.mapKind == MapKind::Png) {
    if (survey.mode == SurveyMode::Sector) {
      appendOverviewPage(page, content);
    } else {
      appendSubsectorPage(page, content, survey.subsector);
    }
    checkWrite(renderPng(page, paperSize(survey.paper), survey.dotsPerInch, {writeToMap}));
  } else {
    PdfDocument* document = nullptr;
    checkWrite(startPdf(document, {writeToMap}));
    const SheetSize size = paperSize(survey.paper);
    int result = kResultOk;
    if (survey.mode == SurveyMode::Sector) {
      appendOverviewPage(page, content);
      result = addPdfPage(document, page, size);
      // The first page that fails ends the loop, and its result is kept for the check below.
      for (int subsector = 0; subsector < kSubsectorCount && result == kResultOk; ++subsector) {
        page.clear();
        appendSubsectorPage(page, content, subsector);
        result = addPdfPage(document, page, size);
      }
    } else {
      appendSubsectorPage(page, content, survey.subsector);
      result = addPdfPage(document, page, size);
    }
    // The document is finished even after a failed page, and the page's result goes before that of
    // finishing, so the first failure is the one reported.
    const int finished = finishPdf(document);
    checkWrite(result != kResultOk ? result : finished);
  }
}

}  // namespace

void startMapFiles(const SurveyOptions& survey) {
  // Only a closed file is created, so the second call from writeMapFiles leaves one already
  // started alone.
  if (survey.mapPath && files.map.mode == FileMode::Closed) {
    check(createWhole(files.map, *survey.mapPath));
    // SVG is written as text and needs no renderer.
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
  if (survey.mapPath) writeMap({survey, runSeed, names, worlds, routes});
  if (survey.metadataPath) {
    std::string text;
    appendSectorMetadata(text, names, routes);
    checkWrite(writeText(files.metadata, text));
  }
  // Both whole before either takes its place.
  if (survey.mapPath) checkWrite(closeFile(files.map));
  if (survey.metadataPath) checkWrite(closeFile(files.metadata));
}
