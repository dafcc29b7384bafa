// The worked example as a batch's world value.
#pragma once

#include "report/report_test_support.h"
#include "sector/sector_world.h"

// Okoro as the record holds it after fillOkoro() and any changes since:
// in hex 0304, named, with the seed.
inline SectorWorld recordValue(std::uint64_t seed = 1) {
  SectorWorld value;
  takeGeneratedWorld(world, value);
  value.hex = hexFromNumber(world.hexLocation);
  value.name = "Okoro";
  value.seed = seed;
  return value;
}
