// The input as a metadata file: refused with a place within it, or read;
// and what is put into it then reads again, with the names and routes put
// in, and every byte of the file still there in its order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sector/sector_metadata.h"
#include "sector/text_check.h"

namespace {

// The text without blanks and slashes, which an empty element's "/>" and a
// blank name's content give up.
std::string kept(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/') out += c;
  }
  return out;
}

bool isSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SectorMetadata metadata;
  MetadataProblem problem;
  if (!readSectorMetadata(text, metadata, problem)) {
    FUZZ_CHECK(problem.at <= text.size());
    FUZZ_CHECK(!problem.words.empty() && problem.words.back() == ')');
    return 0;
  }
  FUZZ_CHECK(!firstRefusedCharacter(metadata.names.sector));
  SectorNames names;
  names.sector = metadata.names.sector.empty() ? "Tam & <Ko>" : metadata.names.sector;
  for (std::size_t letter = 0; letter < kSubsectorCount; ++letter) {
    FUZZ_CHECK(!firstRefusedCharacter(metadata.names.subsectors[letter]));
    names.subsectors[letter] = std::string("Sub \"") + static_cast<char>('A' + letter) + "\"";
  }
  const std::vector<Route> routes = {{{1, 1}, {1, 2}, RouteKind::Trade}};
  std::string merged;
  appendMergedMetadata(merged, metadata, names, routes);
  SectorMetadata again;
  FUZZ_CHECK(readSectorMetadata(merged, again, problem));
  FUZZ_CHECK(again.names.sector == names.sector);
  for (std::size_t letter = 0; letter < kSubsectorCount; ++letter) {
    const std::string& own = metadata.names.subsectors[letter];
    FUZZ_CHECK(again.names.subsectors[letter] == (own.empty() ? names.subsectors[letter] : own));
  }
  FUZZ_CHECK(again.hasRoutes);
  FUZZ_CHECK(again.routes == (metadata.hasRoutes ? metadata.routes : routes));
  FUZZ_CHECK(isSubsequence(kept(text), kept(merged)));
  return 0;
}
