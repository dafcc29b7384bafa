// SHA-256 in base64 across the lengths where its padding takes one block or
// two, against Python's hashlib.
#include "map/content_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContentHash, MatchesSha256AtEveryPaddingEdge) {
  // Padding adds a marker byte and an eight-byte length, nine bytes at least. So 55 bytes still
  // fit one block of 64 (55 + 9 = 64) and 56 need a second; 119 fit two (119 + 9 = 128) and 120
  // need a third.
  const struct {
    std::size_t length;
    const char* base64;
  } cases[] = {
      {0, "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {3, "mDSHbc+wXLFnpcJJU+uljErImxrfV/KPL50JrxB+6PA="},
      {55, "n0OQ+NMMLdkuyfCVtl4rmumwqSWlJY4kHJ8ekQ9zQxg="},
      {56, "s1Q5pKxvCUi21vnjxq8PX1kM4g8b3nCQ73lwaG7Gc4o="},
      {63, "fT50oF19sVvOStnsBljqmOPwbu7PFrTG//LaRX3cLzQ="},
      {64, "/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs="},
      {119, "MeulHDE6XAgiat8Y1KNZz9/Y0ugWsT9K+VL36mWE3Ps="},
      {120, "Lz0zVDLHC1gK8Ojhs2dKfAINaDql9zqq7f3FWvkEwhw="},
      {200, "wqkI2Y9d+Yet5BtfziEwZ++8wh7yJAISpB5UtefCiuU="},
  };
  for (const auto& [length, base64] : cases) {
    EXPECT_EQ(sha256Base64(std::string(length, 'a')), base64) << length << " bytes";
  }
}

}  // namespace
