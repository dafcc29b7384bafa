/*
 * Turns SVG pages into PDF or PNG with librsvg and cairo, handing the bytes to the caller's sink
 * as cairo makes them. A PDF takes startPdf, addPdfPage for each page and then finishPdf, which
 * also frees the document; a PNG is a single call. The sink's first failure is kept beside it and
 * returned in place of cairo's general error.
 */
#include "survey/map_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "console/result_codes.h"

namespace {

// A point is 1/72 inch, so a sheet 210 mm wide is about 595.3 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;

// What cairo calls with the bytes it makes: handed to the sink, whose first
// failure is kept.
struct SinkState {
  ByteSink sink;
  int result = kResultOk;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto& state = *static_cast<SinkState*>(closure);
  // After a failure the sink isn't called again. Cairo learns only that the write failed, so the
  // sink's own code stays in the state.
  if (state.result != kResultOk) return CAIRO_STATUS_WRITE_ERROR;
  state.result = state.sink.write(state.sink.context,
                                  std::string_view(reinterpret_cast<const char*>(data), length));
  return state.result == kResultOk ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Draws the SVG over the whole of `width` by `height` (in the context's
// units); false when librsvg cannot read or draw it.
bool drawSvg(cairo_t* context, std::string_view svg, double width, double height) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    g_clear_error(&error);
    return false;
  }
  const RsvgRectangle viewport = {0, 0, width, height};
  const bool drawn = rsvg_handle_render_document(handle, context, &viewport, &error) != FALSE;
  // Does nothing when the drawing left no error.
  g_clear_error(&error);
  g_object_unref(handle);
  return drawn;
}

}  // namespace

struct PdfDocument {
  SinkState sink;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
};

int startPdf(PdfDocument*& document, ByteSink sink) {
  // The surface waits for the first page, since cairo wants a size to make it.
  document = new PdfDocument{{sink}};
  return kResultOk;
}

int addPdfPage(PdfDocument* document, std::string_view svg, SheetSize size) {
  const double width = size.width * kPointsPerMillimetre;
  const double height = size.height * kPointsPerMillimetre;
  if (document->surface == nullptr) {
    // Cairo keeps the address of the sink state, so the document must stay where it is until the
    // surface is finished.
    document->surface =
        cairo_pdf_surface_create_for_stream(writeToSink, &document->sink, width, height);
    cairo_pdf_surface_set_metadata(document->surface, CAIRO_PDF_METADATA_CREATOR, "corvander");
    document->context = cairo_create(document->surface);
  } else {
    // A page's size must be set before anything is drawn on it.
    cairo_pdf_surface_set_size(document->surface, width, height);
  }
  if (!drawSvg(document->context, svg, width, height)) return kWriteNotCompleted;
  cairo_show_page(document->context);
  if (document->sink.result != kResultOk) return document->sink.result;
  return cairo_status(document->context) == CAIRO_STATUS_SUCCESS ? kResultOk : kWriteNotCompleted;
}

int finishPdf(PdfDocument*& document) {
  int result = kResultOk;
  if (document->surface != nullptr) {
    cairo_destroy(document->context);
    // Finishing writes out what cairo still holds, so the surface's status and the sink's result
    // are read only after it. With no page added there is no surface and nothing is written.
    cairo_surface_finish(document->surface);
    if (cairo_surface_status(document->surface) != CAIRO_STATUS_SUCCESS) {
      result = kWriteNotCompleted;
    }
    cairo_surface_destroy(document->surface);
  }
  if (document->sink.result != kResultOk) result = document->sink.result;
  delete document;
  document = nullptr;
  return result;
}

int renderPng(std::string_view svg, SheetSize size, int dotsPerInch, ByteSink sink) {
  // Rounded to whole pixels: 210 mm at 300 dots an inch is 2480.3, so 2480.
  const int width = static_cast<int>(std::lround(size.width / 25.4 * dotsPerInch));
  const int height = static_cast<int>(std::lround(size.height / 25.4 * dotsPerInch));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports a failure through the surface's status, not a null pointer, and such a surface
  // is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return kWriteNotCompleted;
  }
  cairo_t* context = cairo_create(surface);
  // The image starts out black and has no transparency, so the paper is painted white before the
  // page.
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_paint(context);
  const bool drawn = drawSvg(context, svg, width, height);
  cairo_destroy(context);
  SinkState state{sink};
  int result = kResultOk;
  if (!drawn) {
    result = kWriteNotCompleted;
  } else if (cairo_surface_write_to_png_stream(surface, writeToSink, &state) !=
             CAIRO_STATUS_SUCCESS) {
    result = state.result != kResultOk ? state.result : kWriteNotCompleted;
  }
  cairo_surface_destroy(surface);
  return result;
}
