// SHA-256 of a text, in base64 as a Content-Security-Policy names an inline
// script or style by its hash ('sha256-...'). Worked out by the compiler for
// a text known when the program is built: the atlas's script and style.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace content_hash {

// Plain arrays and pointers: Clang's compiler counts each step of a
// constant evaluation, a call of std::array's operator[] among them.
inline constexpr std::uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

using Block = std::array<unsigned char, 64>;

constexpr void compress(std::uint32_t* state, const unsigned char* block) {
  std::uint32_t w[64]{};
  for (std::size_t i = 0; i < 16; ++i) {
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  }
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 =
        rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 =
        rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + kRounds[i] + w[i];
    const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + s0 + majority;
  }
  const std::uint32_t added[8] = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state[i] += added[i];
}

}  // namespace content_hash

// The 44 characters: 43 and one of padding.
constexpr std::array<char, 44> sha256Base64Of(std::string_view text) {
  using content_hash::Block;
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::size_t at = 0;
  unsigned char block[64]{};
  for (; at + 64 <= text.size(); at += 64) {
    for (std::size_t i = 0; i < 64; ++i) block[i] = static_cast<unsigned char>(text[at + i]);
    content_hash::compress(state, block);
  }
  // The rest, a 1 bit, zeros and the length in bits, in one or two blocks.
  std::array<Block, 2> tail{};
  const std::size_t rest = text.size() - at;
  for (std::size_t i = 0; i < rest; ++i) tail[0][i] = static_cast<unsigned char>(text[at + i]);
  tail[0][rest] = 0x80;
  const std::size_t blocks = rest + 9 <= 64 ? 1 : 2;
  const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
  for (std::size_t i = 0; i < 8; ++i) {
    tail[blocks - 1][63 - i] = static_cast<unsigned char>(bits >> (8 * i));
  }
  for (std::size_t each = 0; each < blocks; ++each)
    content_hash::compress(state, tail[each].data());

  std::array<unsigned char, 33> digest{};  // 32 bytes and one of padding for base64
  for (std::size_t i = 0; i < 32; ++i) {
    digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
  }
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<char, 44> encoded{};
  for (std::size_t i = 0; i < 33; i += 3) {
    const std::uint32_t group = static_cast<std::uint32_t>(digest[i]) << 16 |
                                static_cast<std::uint32_t>(digest[i + 1]) << 8 | digest[i + 2];
    for (std::size_t k = 0; k < 4; ++k)
      encoded[i / 3 * 4 + k] = kAlphabet[(group >> (18 - 6 * k)) & 63];
  }
  encoded.back() = '=';  // 32 bytes: 43 characters and one of padding
  return encoded;
}

std::string sha256Base64(std::string_view text);
