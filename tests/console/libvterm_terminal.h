// libvterm as an 80 x 25 terminal, for tests and fuzz targets of the frame
// encoder.
#pragma once

#include <vterm.h>

#include <memory>

#include "console/screen_cells.h"

using VTermPointer = std::unique_ptr<VTerm, decltype(&vterm_free)>;

inline VTermPointer newTerminal(bool utf8) {
  VTermPointer vt(vterm_new(kScreenRows, kScreenColumns), vterm_free);
  vterm_set_utf8(vt.get(), utf8 ? 1 : 0);
  vterm_screen_reset(vterm_obtain_screen(vt.get()), 1);
  return vt;
}

// libvterm as a terminal of any size.
inline VTermPointer newTerminalOfSize(int rows, int columns, bool utf8) {
  VTermPointer vt(vterm_new(rows, columns), vterm_free);
  vterm_set_utf8(vt.get(), utf8 ? 1 : 0);
  vterm_screen_reset(vterm_obtain_screen(vt.get()), 1);
  return vt;
}
