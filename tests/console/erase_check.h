// A check on the bytes of a frame for terminals without back-colour erase.
#pragma once

#include <cstddef>
#include <string_view>

// libvterm erases in the pen's colours, as with bce. Without bce a terminal
// erases in its default colours, so there an erase (ech, el, clear) must come
// only while the attributes are reset. Gives the offset of one that is not;
// `defaultPen` tells whether they are reset, before and after the bytes.
inline std::size_t eraseOutsideDefaultPen(std::string_view bytes, bool& defaultPen) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t final = bytes.find_first_not_of("0123456789;", at + 2);
    if (final == std::string_view::npos) break;
    const std::string_view params = bytes.substr(at + 2, final - at - 2);
    if (bytes[final] == 'm') {
      defaultPen = params.find_first_not_of("0;") == std::string_view::npos || params == "0;10";
    } else if (std::string_view("XKJ").find(bytes[final]) != std::string_view::npos &&
               !defaultPen) {
      return at;
    }
  }
  return std::string_view::npos;
}
