// SVG pages rendered through librsvg and cairo: a PDF of one or more pages,
// or one page as a PNG. The bytes go to a sink as cairo makes them. The
// libraries are loaded (librsvg-2.so.2, which brings cairo and GLib) when
// they are first needed, so that other runs never pay for them.
#pragma once

#include <string_view>

#include "map/paper.h"

// Takes the next bytes of the file; a result code, 0 for success.
struct ByteSink {
  int (*write)(void* context, std::string_view bytes) = nullptr;
  void* context = nullptr;
};

// Loads the libraries now: 0, or kWriteNotCompleted when they cannot be.
[[nodiscard]] int loadMapRenderer();

// A PDF being made, a page at a time.
struct PdfDocument;

// Result codes: 0; the sink's code when a write failed; kWriteNotCompleted
// when the renderer failed otherwise (no libraries, a page it could not
// read, no memory).
[[nodiscard]] int startPdf(PdfDocument*& document, ByteSink sink);
// A page of the size given (in millimetres) from its SVG.
[[nodiscard]] int addPdfPage(PdfDocument* document, std::string_view svg, SheetSize size);
// Ends the PDF and frees the document, also after a failure.
[[nodiscard]] int finishPdf(PdfDocument*& document);

// The page of that size as a PNG, dotsPerInch pixels to the inch.
[[nodiscard]] int renderPng(std::string_view svg, SheetSize size, int dotsPerInch, ByteSink sink);
