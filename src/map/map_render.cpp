#include "map/map_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "console/result_codes.h"

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

// librsvg with cairo and GLib, loaded when the first PDF or PNG is made:
// linked in, their relocations took 12 million instructions at every start
// of the program, six times the rest of it.
struct Renderer {
  decltype(&rsvg_handle_new_from_data) newHandle = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) unref = nullptr;
  decltype(&g_error_free) freeError = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_status) status = nullptr;
  decltype(&cairo_show_page) showPage = nullptr;
  decltype(&cairo_set_source_rgb) setSourceRgb = nullptr;
  decltype(&cairo_paint) paint = nullptr;
  decltype(&cairo_surface_finish) finishSurface = nullptr;
  decltype(&cairo_surface_status) surfaceStatus = nullptr;
  decltype(&cairo_surface_destroy) destroySurface = nullptr;
  decltype(&cairo_image_surface_create) createImage = nullptr;
  decltype(&cairo_surface_write_to_png_stream) writePng = nullptr;
  decltype(&cairo_pdf_surface_create_for_stream) createPdf = nullptr;
  decltype(&cairo_pdf_surface_set_size) setPdfSize = nullptr;
  decltype(&cairo_pdf_surface_set_metadata) setPdfMetadata = nullptr;
};

template <typename Function>
bool take(void* library, const char* name, Function& function) {
  void* const symbol = dlsym(library, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

// The renderer, loaded on the first call; none when it cannot be.
const Renderer* renderer() {
  static Renderer loaded;
  static const bool found = [] {
    // Its own dependencies, cairo and GLib, come with it, and dlsym finds
    // their functions through it.
    void* const library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    Renderer& r = loaded;
    return take(library, "rsvg_handle_new_from_data", r.newHandle) &&
           take(library, "rsvg_handle_render_document", r.renderDocument) &&
           take(library, "g_object_unref", r.unref) && take(library, "g_error_free", r.freeError) &&
           take(library, "cairo_create", r.create) && take(library, "cairo_destroy", r.destroy) &&
           take(library, "cairo_status", r.status) &&
           take(library, "cairo_show_page", r.showPage) &&
           take(library, "cairo_set_source_rgb", r.setSourceRgb) &&
           take(library, "cairo_paint", r.paint) &&
           take(library, "cairo_surface_finish", r.finishSurface) &&
           take(library, "cairo_surface_status", r.surfaceStatus) &&
           take(library, "cairo_surface_destroy", r.destroySurface) &&
           take(library, "cairo_image_surface_create", r.createImage) &&
           take(library, "cairo_surface_write_to_png_stream", r.writePng) &&
           take(library, "cairo_pdf_surface_create_for_stream", r.createPdf) &&
           take(library, "cairo_pdf_surface_set_size", r.setPdfSize) &&
           take(library, "cairo_pdf_surface_set_metadata", r.setPdfMetadata);
  }();
  return found ? &loaded : nullptr;
}

// What cairo calls with the bytes it makes: handed to the sink, whose first
// failure is kept.
struct SinkState {
  ByteSink sink;
  int result = kResultOk;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto& state = *static_cast<SinkState*>(closure);
  if (state.result != kResultOk) return CAIRO_STATUS_WRITE_ERROR;
  state.result = state.sink.write(state.sink.context,
                                  std::string_view(reinterpret_cast<const char*>(data), length));
  return state.result == kResultOk ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void freeError(const Renderer& r, GError*& error) {
  if (error != nullptr) r.freeError(error);
  error = nullptr;
}

// Draws the SVG over the whole of `width` by `height` (in the context's
// units); false when librsvg cannot read or draw it.
bool drawSvg(const Renderer& r, cairo_t* context, std::string_view svg, double width,
             double height) {
  GError* error = nullptr;
  RsvgHandle* handle = r.newHandle(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    freeError(r, error);
    return false;
  }
  const RsvgRectangle viewport = {0, 0, width, height};
  const bool drawn = r.renderDocument(handle, context, &viewport, &error) != FALSE;
  freeError(r, error);
  r.unref(handle);
  return drawn;
}

}  // namespace

struct PdfDocument {
  SinkState sink;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
};

int loadMapRenderer() { return renderer() != nullptr ? kResultOk : kWriteNotCompleted; }

int startPdf(PdfDocument*& document, ByteSink sink) {
  document = new PdfDocument{{sink}};
  return loadMapRenderer();
}

int addPdfPage(PdfDocument* document, std::string_view svg, SheetSize size) {
  const Renderer* r = renderer();
  if (r == nullptr) return kWriteNotCompleted;
  const double width = size.width * kPointsPerMillimetre;
  const double height = size.height * kPointsPerMillimetre;
  if (document->surface == nullptr) {
    document->surface = r->createPdf(writeToSink, &document->sink, width, height);
    r->setPdfMetadata(document->surface, CAIRO_PDF_METADATA_CREATOR, "corvander");
    document->context = r->create(document->surface);
  } else {
    r->setPdfSize(document->surface, width, height);
  }
  if (!drawSvg(*r, document->context, svg, width, height)) return kWriteNotCompleted;
  r->showPage(document->context);
  if (document->sink.result != kResultOk) return document->sink.result;
  return r->status(document->context) == CAIRO_STATUS_SUCCESS ? kResultOk : kWriteNotCompleted;
}

int finishPdf(PdfDocument*& document) {
  int result = kResultOk;
  if (document->surface != nullptr) {
    const Renderer& r = *renderer();
    r.destroy(document->context);
    r.finishSurface(document->surface);
    if (r.surfaceStatus(document->surface) != CAIRO_STATUS_SUCCESS) result = kWriteNotCompleted;
    r.destroySurface(document->surface);
  }
  if (document->sink.result != kResultOk) result = document->sink.result;
  delete document;
  document = nullptr;
  return result;
}

int renderPng(std::string_view svg, SheetSize size, int dotsPerInch, ByteSink sink) {
  const Renderer* r = renderer();
  if (r == nullptr) return kWriteNotCompleted;
  const int width = static_cast<int>(std::lround(size.width / 25.4 * dotsPerInch));
  const int height = static_cast<int>(std::lround(size.height / 25.4 * dotsPerInch));
  cairo_surface_t* surface = r->createImage(CAIRO_FORMAT_RGB24, width, height);
  if (r->surfaceStatus(surface) != CAIRO_STATUS_SUCCESS) {
    r->destroySurface(surface);
    return kWriteNotCompleted;
  }
  cairo_t* context = r->create(surface);
  r->setSourceRgb(context, 1, 1, 1);
  r->paint(context);
  const bool drawn = drawSvg(*r, context, svg, width, height);
  r->destroy(context);
  SinkState state{sink};
  int result = kResultOk;
  if (!drawn) {
    result = kWriteNotCompleted;
  } else if (r->writePng(surface, writeToSink, &state) != CAIRO_STATUS_SUCCESS) {
    result = state.result != kResultOk ? state.result : kWriteNotCompleted;
  }
  r->destroySurface(surface);
  return result;
}
