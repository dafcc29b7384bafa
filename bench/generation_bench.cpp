// Cost of generating one world after the starport choice.
#include <benchmark/benchmark.h>

#include "console/random_source.h"
#include "generation/generate_world.h"
#include "generation/world_record.h"

namespace {

constexpr char kStarports[] = {'A', 'B', 'C', 'D', 'E', 'X'};

void generateWorld(benchmark::State& state) {
  seedRandom(20240601);
  for (auto _ : state) {
    resetWorld();
    world.starport = kStarports[randomBelow(6)];
    generateWorldRules();
    benchmark::DoNotOptimize(world);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generateWorld);

// As the main loop does it: a fresh seed from the clock for every world.
void generateWorldSeededFromClock(benchmark::State& state) {
  for (auto _ : state) {
    seedRandomFromClock();
    resetWorld();
    world.starport = kStarports[randomBelow(6)];
    generateWorldRules();
    benchmark::DoNotOptimize(world);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generateWorldSeededFromClock);

}  // namespace

BENCHMARK_MAIN();
