// Counts what the name filter leaves out: of 10 million names of a --worlds
// run, of the hexes of 10 million sector hexes, and with --all of every
// name of every tier (some minutes: the tiers hold 9.6 thousand million).
//
//   build/corvander_name_count [--all] [--threads N]
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sector/name_filter.h"
#include "sector/world_names.h"

namespace {

// Measures how many names the filter rejects, by three counts that share no state. The run count
// compares numbers consumed with names asked for, the hex count parses each name back to see
// whether it came from the hex's first number, and the full count composes and tests each index of
// each tier. The first two use this sample size; the last needs --all.
constexpr std::uint64_t kSample = 10000000;

void countRun() {
  WorldNames names;
  startWorldNames(names, 1);
  for (std::uint64_t i = 0; i < kSample; ++i) nextWorldName(names);
  std::uint64_t used = 0;
  // What was taken beyond the names asked for was skipped: a sum of 10,000,300 would mean 300 left
  // out.
  for (const std::uint64_t count : names.used) used += count;
  std::printf("--worlds 10000000 --seed 1: %llu numbers taken, %llu names left out\n",
              static_cast<unsigned long long>(used),
              static_cast<unsigned long long>(used - kSample));
}

// A hex whose own first number is not fit takes a later one.
void countHexes() {
  std::uint64_t replaced = 0;
  std::uint64_t hexes = 0;
  for (std::uint64_t seed = 0; hexes < kSample; ++seed) {
    HexNames names;
    startHexNames(names, seed);
    for (int hex = 0; hex < kSectorHexes && hexes < kSample; ++hex, ++hexes) {
      const NameText name = hexWorldName(names, hex);
      const auto number = nameNumber(name.view());
      // The order belongs to the tier the name was found in, and its entry for this hex is the
      // first number. A name that parses to no number is not counted.
      if (number && permuted(names.orders[number->tier], hex) != number->index) ++replaced;
    }
  }
  std::printf("10000000 sector hexes (seeds 0 on): %llu names replaced\n",
              static_cast<unsigned long long>(replaced));
}

void countAll(unsigned threads) {
  std::uint64_t total = 0;
  std::uint64_t unfit = 0;
  for (int tier = 0; tier < kNameTiers; ++tier) {
    const std::uint64_t size = nameTierSize(tier);
    std::vector<std::uint64_t> counts(threads);
    std::vector<std::thread> workers;
    for (unsigned part = 0; part < threads; ++part) {
      // part is copied because the loop changes it while workers run; the other captures outlive
      // the workers through the joins below.
      workers.emplace_back([&, part] {
        // Multiplying before dividing makes one part's end the next part's first: size 10 over 3
        // threads gives 0 to 3, 3 to 6 and 6 to 10, ends excluded. Zero threads would divide by
        // zero, so main passes at least 1.
        const std::uint64_t first = size * part / threads;
        const std::uint64_t end = size * (part + 1) / threads;
        std::uint64_t count = 0;
        for (std::uint64_t index = first; index < end; ++index) {
          if (!nameIsFit(composedName(tier, index).view())) ++count;
        }
        counts[part] = count;
      });
    }
    std::uint64_t tierUnfit = 0;
    for (unsigned part = 0; part < threads; ++part) {
      // A slot of counts may be read only once its worker has ended.
      workers[part].join();
      tierUnfit += counts[part];
    }
    std::printf("tier %d: %llu names, %llu left out\n", tier, static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(tierUnfit));
    std::fflush(stdout);
    total += size;
    unfit += tierUnfit;
  }
  std::printf("all tiers: %llu names, %llu left out, %llu remain\n",
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(unfit),
              static_cast<unsigned long long>(total - unfit));
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false;
  unsigned threads = 6;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--all") == 0) {
      all = true;
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = static_cast<unsigned>(std::stoul(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--all] [--threads N]\n", argv[0]);
      return 2;
    }
  }
  countRun();
  countHexes();
  if (all) countAll(threads == 0 ? 1 : threads);
  return 0;
}
