// The paper of a printed page, and the size of a sheet.
#pragma once

enum class Paper { A4, Letter };

// Width and height of a sheet, in millimetres.
struct SheetSize {
  double width = 0;
  double height = 0;
};
SheetSize paperSize(Paper paper);  // A4 210 x 297, Letter 215.9 x 279.4
