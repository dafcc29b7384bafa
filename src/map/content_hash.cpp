/*
 * Hashes a text at run time through the header's constexpr function.
 */
#include "map/content_hash.h"

std::string sha256Base64(std::string_view text) {
  const std::array<char, 44> encoded = sha256Base64Of(text);
  // The array has no terminating null, so its size is passed.
  return {encoded.data(), encoded.size()};
}
