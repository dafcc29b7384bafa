// Writes the 17 pages of a sector's PDF (`--sector --seed N --map x.pdf`)
// as SVG files, so that the PDF's making can be timed against librsvg's own
// rsvg-convert of the same pages:
//
//   build/corvander_map_pages SEED FOLDER   # FOLDER/page01.svg ... page17.svg
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/sector_map.h"
#include "sector/routes.h"
#include "sector/world_names.h"
#include "survey/batch_worlds.h"
#include "survey/map_files.h"

namespace {

bool writeFile(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corvander_map_pages SEED FOLDER\n");
    return 2;
  }
  const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  SurveyOptions survey;
  survey.mode = SurveyMode::Sector;
  const std::vector<SectorWorld> worlds = generateHexWorlds(survey, seed);
  SectorNames names;
  names.sector = sectorName(seed).view();
  for (int subsector = 0; subsector < kSubsectorCount; ++subsector) {
    names.subsectors[static_cast<std::size_t>(subsector)] = subsectorName(seed, subsector).view();
  }
  const std::vector<Route> routes = routesOf(worlds);
  const std::string answers = mapAnswers(survey);
  const MapContent content{names, worlds, routes, seed, answers, Paper::A4, std::nullopt};
  for (int page = 0; page <= kSubsectorCount; ++page) {
    SvgOut svg;
    if (page == 0) {
      appendOverviewPage(svg, content, true);
    } else {
      appendSubsectorPage(svg, content, page - 1);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/page%02d.svg", page + 1);
    if (!writeFile(argv[2] + std::string(name), svg.written())) {
      std::fprintf(stderr, "corvander_map_pages: cannot write %s%s\n", argv[2], name);
      return 1;
    }
  }
  return 0;
}
