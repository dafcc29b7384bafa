// Lines of text one after another in one buffer, the end of each noted:
// many short lines (a card's rows, the dice of many worlds) without a
// string each. Its room is made once for them all and grown only should
// that not do; a line is written in place, the bytes after the last end
// being the one it is at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

struct LineList {
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;  // the bytes written, the line being written among them
  std::size_t capacity = 0;
  std::vector<std::uint32_t> ends;  // where each line ends

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t at) const {
    const std::uint32_t start = at == 0 ? 0 : ends[at - 1];
    return {buffer.get() + start, ends[at] - start};
  }
  // Room for some `lines` of `bytes` in all.
  void reserve(std::size_t bytes, std::size_t lines) {
    if (bytes > capacity - used) grow(bytes);
    ends.reserve(ends.size() + lines);
  }
  // The place of `size` more bytes of the line being written; what is
  // written there counts once endLineAt() or moveTo() says where it ends.
  char* room(std::size_t size) {
    if (size > capacity - used) grow(size);
    return buffer.get() + used;
  }
  void moveTo(const char* at) { used = static_cast<std::size_t>(at - buffer.get()); }
  void put(std::string_view text) {
    if (text.empty()) return;  // perhaps no bytes to copy from, nor room yet
    std::memcpy(room(text.size()), text.data(), text.size());
    used += text.size();
  }
  void put(char character) {
    *room(1) = character;
    ++used;
  }
  // Ends the line being written, at `at` or where the last put left it.
  void endLineAt(const char* at) {
    moveTo(at);
    endLine();
  }
  void endLine() { ends.push_back(static_cast<std::uint32_t>(used)); }
  void add(std::string_view line) {
    put(line);
    endLine();
  }
  void clear() {
    used = 0;
    ends.clear();
  }
  void grow(std::size_t size) {
    const std::size_t larger = std::max(2 * capacity, used + size);
    std::unique_ptr<char[]> moved(new char[larger]);
    if (used > 0) std::memcpy(moved.get(), buffer.get(), used);
    buffer = std::move(moved);
    capacity = larger;
  }
};
