// Reading a sector file: a table as --worlds N --format tab writes it (no
// hexes), checked whole, then read world by world with each row written
// again; the peak resident memory (VmHWM) after it. Run each size on its own
// to compare the peaks.
//
// Instructions per row, as the difference between 200,000 and 20,000 rows
// under callgrind, counted inside readAndWriteTable only (making the table
// is not):
//
//   valgrind --tool=callgrind --toggle-collect='*readAndWriteTable*'
//       build/corvander_bench --benchmark_filter='readTable/20000/'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/random_source.h"
#include "generation/generate_world.h"
#include "generation/starport_selection.h"
#include "generation/world_record.h"
#include "sector/sector_file.h"
#include "sector/world_names.h"
#include "sector/world_table.h"

namespace {

constexpr std::uint64_t kRunSeed = 1766707200123456789ULL;

// A table of generated worlds in the system's temporary folder.
std::string makeTable(std::int64_t rows) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("corvander-bench-" + std::to_string(getpid()) + ".tsv"))
                               .string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << worldTableHeader(false);
  WorldNames names;
  startWorldNames(names, 7);
  SectorWorld value;
  std::string row;
  for (std::int64_t i = 0; i < rows; ++i) {
    // Seeds of the clock's size, as a run without --seed has them.
    const std::uint64_t seed = kRunSeed + static_cast<std::uint64_t>(i);
    seedRandom(seed);
    resetWorld();
    world.nature = Standard;
    rollStarport();
    generateWorldRules();
    takeGeneratedWorld(world, value);
    value.name = nextWorldName(names).view();
    value.seed = seed;
    row.clear();
    appendWorldRow(row, {}, value, false);
    out << row;
  }
  return path;
}

__attribute__((noinline)) std::uint64_t readAndWriteTable(const std::string& path,
                                                          std::string& row) {
  SectorFile file;
  SectorFileSummary summary;
  if (openSectorFile(file, path, summary) != 0 || refused(summary.problems)) {
    std::fputs("the table cannot be read\n", stderr);
    std::abort();
  }
  SectorWorld value;
  std::uint64_t rows = 0;
  while (nextSectorWorld(file, value) == NextWorld::Got) {
    row.clear();
    appendWorldRow(row, {}, value, false);
    benchmark::DoNotOptimize(row.data());
    ++rows;
  }
  (void)closeSectorFile(file);
  return rows;
}

long peakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

void readTable(benchmark::State& state) {
  const std::string path = makeTable(state.range(0));
  std::string row;
  for (auto _ : state) benchmark::DoNotOptimize(readAndWriteTable(path, row));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["VmHWM_KiB"] = static_cast<double>(peakResidentKib());
  std::filesystem::remove(path);
}
BENCHMARK(readTable)->Arg(20000)->Arg(200000)->Arg(1000000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
