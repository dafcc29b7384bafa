// Lines of text one after another in one buffer, the end of each noted:
// many short lines (a card's rows, the dice of many worlds) without a
// string each, the buffer kept from one use to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LineList {
  std::string text;
  std::vector<std::uint32_t> ends;  // where each line ends in `text`

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t at) const {
    const std::uint32_t start = at == 0 ? 0 : ends[at - 1];
    return {text.data() + start, ends[at] - start};
  }
  // Ends the line written into `text` since the last end.
  void endLine() { ends.push_back(static_cast<std::uint32_t>(text.size())); }
  void add(std::string_view line) {
    text += line;
    endLine();
  }
  void clear() {
    text.clear();
    ends.clear();
  }
};
