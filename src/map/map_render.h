// SVG pages rendered through librsvg and cairo: a PDF of one or more pages,
// or one page as a PNG, encoded through libpng. The bytes go to a sink as
// they are made. The libraries are loaded (librsvg-2.so.2, which brings
// cairo, libpng and GLib) when they are first needed, so that other runs
// never pay for them.
//
// GLib ends the process when an allocation fails, so a page whose memory
// the process's limit (ulimit -v, or -d) cannot hold is refused before the
// libraries are asked to draw it.
#pragma once

#include <string>
#include <string_view>

#include "map/paper.h"

// Takes the next bytes of the file; a result code, 0 for success.
struct ByteSink {
  int (*write)(void* context, std::string_view bytes) = nullptr;
  void* context = nullptr;
};

// Why the renderer failed, where a call gave kWriteNotCompleted: the words
// of librsvg, cairo, libpng or the loader, or of the memory check; ENOMEM
// with them for memory not to be had.
struct RenderProblem {
  std::string words;
  int errorNumber = 0;
};

// Loads the libraries now: 0, or kWriteNotCompleted when they cannot be.
[[nodiscard]] int loadMapRenderer(RenderProblem& problem);

// A PDF being made, a page at a time.
struct PdfDocument;

// Result codes: 0; the sink's code when a write failed; kWriteNotCompleted
// when the renderer failed otherwise (no libraries, a page it could not
// read, no memory), with the problem told.
[[nodiscard]] int startPdf(PdfDocument*& document, ByteSink sink);
// A page of the size given (in millimetres) from its SVG.
[[nodiscard]] int addPdfPage(PdfDocument* document, std::string_view svg, SheetSize size,
                             RenderProblem& problem);
// Ends the PDF and frees the document, also after a failure; a problem
// already told is kept.
[[nodiscard]] int finishPdf(PdfDocument*& document, RenderProblem& problem);

// The page of that size as a PNG, dotsPerInch pixels to the inch.
[[nodiscard]] int renderPng(std::string_view svg, SheetSize size, int dotsPerInch, ByteSink sink,
                            RenderProblem& problem);
