#include "map/map_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/result_codes.h"

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

// The PNG's encoding: no filter and zlib's level 2. Map pages are large
// areas of one colour, which deflate finds without a filter's help; cairo's
// own writer tries every filter on each row at level 6, for a larger file.
constexpr int kPngFilter = PNG_FILTER_NONE;
constexpr int kPngCompressionLevel = 2;

// librsvg with cairo, libpng and GLib, loaded when the first PDF or PNG is
// made: linked in, their relocations would be paid at every start of the
// program, by every run that draws no page.
struct Renderer {
  decltype(&rsvg_handle_new_from_data) newHandle = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) unref = nullptr;
  decltype(&g_error_free) freeError = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_status) status = nullptr;
  decltype(&cairo_status_to_string) statusWords = nullptr;
  decltype(&cairo_show_page) showPage = nullptr;
  decltype(&cairo_set_source_rgb) setSourceRgb = nullptr;
  decltype(&cairo_paint) paint = nullptr;
  decltype(&cairo_surface_flush) flushSurface = nullptr;
  decltype(&cairo_surface_finish) finishSurface = nullptr;
  decltype(&cairo_surface_status) surfaceStatus = nullptr;
  decltype(&cairo_surface_destroy) destroySurface = nullptr;
  decltype(&cairo_image_surface_create) createImage = nullptr;
  decltype(&cairo_image_surface_get_data) imageData = nullptr;
  decltype(&cairo_image_surface_get_stride) imageStride = nullptr;
  decltype(&cairo_format_stride_for_width) strideForWidth = nullptr;
  decltype(&cairo_pdf_surface_create_for_stream) createPdf = nullptr;
  decltype(&cairo_pdf_surface_set_size) setPdfSize = nullptr;
  decltype(&cairo_pdf_surface_set_metadata) setPdfMetadata = nullptr;
  decltype(&png_create_write_struct) createPngWriter = nullptr;
  decltype(&png_create_info_struct) createPngInfo = nullptr;
  decltype(&png_destroy_write_struct) destroyPngWriter = nullptr;
  decltype(&png_set_longjmp_fn) setPngLongjmp = nullptr;
  decltype(&png_longjmp) pngLongjmp = nullptr;
  decltype(&png_get_error_ptr) pngErrorPointer = nullptr;
  decltype(&png_get_io_ptr) pngOutputPointer = nullptr;
  decltype(&png_set_write_fn) setPngWriter = nullptr;
  decltype(&png_set_IHDR) setPngHeader = nullptr;
  decltype(&png_set_filter) setPngFilter = nullptr;
  decltype(&png_set_compression_level) setPngLevel = nullptr;
  decltype(&png_set_bgr) setPngBgr = nullptr;
  decltype(&png_set_filler) setPngFiller = nullptr;
  decltype(&png_write_info) writePngInfo = nullptr;
  decltype(&png_write_row) writePngRow = nullptr;
  decltype(&png_write_end) writePngEnd = nullptr;
};

template <typename Function>
bool take(void* library, const char* name, Function& function) {
  void* const symbol = dlsym(library, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

// What the process may still map, in bytes, under its limits of address
// space and of data; none without a limit.
std::optional<std::uint64_t> roomLeft() {
  std::uint64_t least = UINT64_MAX;
  bool limited = false;
  std::uint64_t pages[7] = {};
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return std::nullopt;
  const int read = std::fscanf(statm, "%lu %lu %lu %lu %lu %lu %lu", &pages[0], &pages[1],
                               &pages[2], &pages[3], &pages[4], &pages[5], &pages[6]);
  std::fclose(statm);
  if (read != 7) return std::nullopt;
  const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  // statm: the whole size first, data and stack sixth.
  for (const auto& [resource, used] :
       {std::pair{RLIMIT_AS, pages[0] * pageSize}, std::pair{RLIMIT_DATA, pages[5] * pageSize}}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
    limited = true;
    least = std::min(least, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
  }
  if (!limited) return std::nullopt;
  return least;
}

// The renderer, loaded on the first call; none, with the loader's words,
// when it cannot be.
struct Loaded {
  Renderer renderer;
  bool found = false;
  std::string words;
};

const Loaded& loaded() {
  static const Loaded result = [] {
    Loaded load;
    // The threads that pango and librsvg start would each take a malloc
    // arena of their own, 64 MB of address space apiece, which a limit on
    // it does not hold: under a limit the program's one thread and theirs
    // share one (a PDF then takes a little longer).
    if (roomLeft()) (void)mallopt(M_ARENA_MAX, 1);
    // Their own dependencies, cairo, libpng and GLib, come with them, and
    // dlsym finds their functions through them.
    void* const library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
    void* const png =
        library == nullptr ? nullptr : dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr || png == nullptr) {
      const char* words = dlerror();
      load.words = words != nullptr ? words : "librsvg-2.so.2 or libpng16.so.16 cannot be loaded";
      return load;
    }
    Renderer& r = load.renderer;
    load.found =
        take(library, "rsvg_handle_new_from_data", r.newHandle) &&
        take(library, "rsvg_handle_render_document", r.renderDocument) &&
        take(library, "g_object_unref", r.unref) && take(library, "g_error_free", r.freeError) &&
        take(library, "cairo_create", r.create) && take(library, "cairo_destroy", r.destroy) &&
        take(library, "cairo_status", r.status) &&
        take(library, "cairo_status_to_string", r.statusWords) &&
        take(library, "cairo_show_page", r.showPage) &&
        take(library, "cairo_set_source_rgb", r.setSourceRgb) &&
        take(library, "cairo_paint", r.paint) &&
        take(library, "cairo_surface_flush", r.flushSurface) &&
        take(library, "cairo_surface_finish", r.finishSurface) &&
        take(library, "cairo_surface_status", r.surfaceStatus) &&
        take(library, "cairo_surface_destroy", r.destroySurface) &&
        take(library, "cairo_image_surface_create", r.createImage) &&
        take(library, "cairo_image_surface_get_data", r.imageData) &&
        take(library, "cairo_image_surface_get_stride", r.imageStride) &&
        take(library, "cairo_format_stride_for_width", r.strideForWidth) &&
        take(library, "cairo_pdf_surface_create_for_stream", r.createPdf) &&
        take(library, "cairo_pdf_surface_set_size", r.setPdfSize) &&
        take(library, "cairo_pdf_surface_set_metadata", r.setPdfMetadata) &&
        take(png, "png_create_write_struct", r.createPngWriter) &&
        take(png, "png_create_info_struct", r.createPngInfo) &&
        take(png, "png_destroy_write_struct", r.destroyPngWriter) &&
        take(png, "png_set_longjmp_fn", r.setPngLongjmp) &&
        take(png, "png_longjmp", r.pngLongjmp) &&
        take(png, "png_get_error_ptr", r.pngErrorPointer) &&
        take(png, "png_get_io_ptr", r.pngOutputPointer) &&
        take(png, "png_set_write_fn", r.setPngWriter) &&
        take(png, "png_set_IHDR", r.setPngHeader) && take(png, "png_set_filter", r.setPngFilter) &&
        take(png, "png_set_compression_level", r.setPngLevel) &&
        take(png, "png_set_bgr", r.setPngBgr) && take(png, "png_set_filler", r.setPngFiller) &&
        take(png, "png_write_info", r.writePngInfo) && take(png, "png_write_row", r.writePngRow) &&
        take(png, "png_write_end", r.writePngEnd);
    if (!load.found) load.words = "a function of librsvg, cairo or libpng is missing";
    return load;
  }();
  return result;
}

const Renderer* renderer() { return loaded().found ? &loaded().renderer : nullptr; }

int noRenderer(RenderProblem& problem) {
  problem = {loaded().words, 0};
  return kWriteNotCompleted;
}

int failure(RenderProblem& problem, std::string words, int errorNumber = 0) {
  if (problem.words.empty()) problem = {std::move(words), errorNumber};
  return kWriteNotCompleted;
}

int cairoFailure(const Renderer& r, cairo_status_t status, RenderProblem& problem) {
  const int errorNumber = status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : 0;
  return failure(problem, std::string("cairo: ") + r.statusWords(status), errorNumber);
}

// The address space that drawing a page takes beyond what the process
// holds, measured with a margin: the first page of a process more, for the
// threads that pango starts and its caches of fonts, which stay.
constexpr std::uint64_t kMegabyte = 1024ULL * 1024;
constexpr std::uint64_t kFirstPageMemory = 64 * kMegabyte;
constexpr std::uint64_t kPageMemory = 16 * kMegabyte;

// The pages this process has drawn: after the first, its fonts and threads
// are there.
int& pagesDrawn() {
  static int drawn = 0;
  return drawn;
}

// Whether the memory that drawing a page takes, and `image` bytes more, can
// be had under the process's limits; the words why not.
int checkRoom(std::uint64_t image, RenderProblem& problem) {
  const std::uint64_t needed = (pagesDrawn() == 0 ? kFirstPageMemory : kPageMemory) + image;
  const std::optional<std::uint64_t> left = roomLeft();
  if (!left || *left >= needed) return kResultOk;
  char words[160];
  std::snprintf(words, sizeof words,
                "drawing the page takes about %llu MB more memory, and the process's limit "
                "(ulimit -v or -d) leaves %llu MB",
                static_cast<unsigned long long>((needed + kMegabyte - 1) / kMegabyte),
                static_cast<unsigned long long>(*left / kMegabyte));
  return failure(problem, words, ENOMEM);
}

// What cairo and libpng call with the bytes they make: handed to the sink,
// whose first failure is kept.
struct SinkState {
  ByteSink sink;
  int result = kResultOk;
};

int writeBytes(SinkState& state, const void* data, std::size_t length) {
  if (state.result == kResultOk) {
    state.result = state.sink.write(state.sink.context,
                                    std::string_view(static_cast<const char*>(data), length));
  }
  return state.result;
}

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  return writeBytes(*static_cast<SinkState*>(closure), data, length) == kResultOk
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// Draws the SVG over the whole of `width` by `height` (in the context's
// units); false, with librsvg's words, when it cannot read or draw it.
bool drawSvg(const Renderer& r, cairo_t* context, std::string_view svg, double width, double height,
             RenderProblem& problem) {
  GError* error = nullptr;
  RsvgHandle* handle = r.newHandle(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  bool drawn = handle != nullptr;
  if (drawn) {
    const RsvgRectangle viewport = {0, 0, width, height};
    drawn = r.renderDocument(handle, context, &viewport, &error) != FALSE;
    r.unref(handle);
  }
  if (!drawn) {
    (void)failure(problem, std::string("librsvg: ") +
                               (error != nullptr ? error->message : "the page cannot be drawn"));
  }
  if (error != nullptr) r.freeError(error);
  return drawn;
}

// libpng's state while it writes: where its bytes go, and its words on a
// failure, after which it jumps back to where the writing began.
struct PngState {
  const Renderer* renderer = nullptr;
  SinkState sink;
  std::string words;
};

void pngFailed(png_structp png, png_const_charp words) {
  const Renderer& r = *renderer();
  static_cast<PngState*>(r.pngErrorPointer(png))->words = words;
  r.pngLongjmp(png, 1);
}

void pngWarned(png_structp /*png*/, png_const_charp /*words*/) {}

void pngWrite(png_structp png, png_bytep data, std::size_t length) {
  auto& state = *static_cast<PngState*>(renderer()->pngOutputPointer(png));
  (void)writeBytes(state.sink, data, length);
}

void pngFlush(png_structp /*png*/) {}

// The image as an 8-bit RGB PNG, its rows read as cairo keeps them (a pixel
// in 32 bits, the blue byte first on a little-endian machine).
int encodePng(const Renderer& r, cairo_surface_t* surface, int width, int height, ByteSink sink,
              RenderProblem& problem) {
  r.flushSurface(surface);
  const unsigned char* const data = r.imageData(surface);
  const auto stride = static_cast<std::size_t>(r.imageStride(surface));
  PngState state{&r, {sink}, {}};
  png_structp png = r.createPngWriter(PNG_LIBPNG_VER_STRING, &state, pngFailed, pngWarned);
  if (png == nullptr) return failure(problem, "libpng: no memory for its writer", ENOMEM);
  png_infop info = r.createPngInfo(png);
  // libpng jumps back here on a failure; nothing in between has a destructor
  // to run.
  if (setjmp(*r.setPngLongjmp(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
    r.destroyPngWriter(&png, &info);
    return failure(problem, "libpng: " + state.words);
  }
  if (info == nullptr) r.pngLongjmp(png, 1);
  r.setPngWriter(png, &state, pngWrite, pngFlush);
  r.setPngHeader(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  r.setPngFilter(png, PNG_FILTER_TYPE_BASE, kPngFilter);
  r.setPngLevel(png, kPngCompressionLevel);
  r.writePngInfo(png, info);
  if constexpr (std::endian::native == std::endian::little) {
    r.setPngBgr(png);
    r.setPngFiller(png, 0, PNG_FILLER_AFTER);
  } else {
    r.setPngFiller(png, 0, PNG_FILLER_BEFORE);
  }
  for (int row = 0; row < height && state.sink.result == kResultOk; ++row) {
    r.writePngRow(png, data + static_cast<std::size_t>(row) * stride);
  }
  if (state.sink.result == kResultOk) r.writePngEnd(png, info);
  r.destroyPngWriter(&png, &info);
  return state.sink.result;
}

}  // namespace

struct PdfDocument {
  SinkState sink;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
};

int loadMapRenderer(RenderProblem& problem) {
  return renderer() != nullptr ? kResultOk : noRenderer(problem);
}

int startPdf(PdfDocument*& document, ByteSink sink) {
  document = new PdfDocument{{sink}};
  return kResultOk;
}

int addPdfPage(PdfDocument* document, std::string_view svg, SheetSize size,
               RenderProblem& problem) {
  const Renderer* r = renderer();
  if (r == nullptr) return noRenderer(problem);
  if (checkRoom(0, problem) != kResultOk) return kWriteNotCompleted;
  const double width = size.width * kPointsPerMillimetre;
  const double height = size.height * kPointsPerMillimetre;
  if (document->surface == nullptr) {
    document->surface = r->createPdf(writeToSink, &document->sink, width, height);
    r->setPdfMetadata(document->surface, CAIRO_PDF_METADATA_CREATOR, "corvander");
    document->context = r->create(document->surface);
  } else {
    r->setPdfSize(document->surface, width, height);
  }
  if (const cairo_status_t status = r->status(document->context); status != CAIRO_STATUS_SUCCESS) {
    return document->sink.result != kResultOk ? document->sink.result
                                              : cairoFailure(*r, status, problem);
  }
  const bool drawn = drawSvg(*r, document->context, svg, width, height, problem);
  ++pagesDrawn();
  if (!drawn) return kWriteNotCompleted;
  r->showPage(document->context);
  if (document->sink.result != kResultOk) return document->sink.result;
  const cairo_status_t status = r->status(document->context);
  return status == CAIRO_STATUS_SUCCESS ? kResultOk : cairoFailure(*r, status, problem);
}

int finishPdf(PdfDocument*& document, RenderProblem& problem) {
  int result = kResultOk;
  if (document->surface != nullptr) {
    const Renderer& r = *renderer();
    r.destroy(document->context);
    r.finishSurface(document->surface);
    const cairo_status_t status = r.surfaceStatus(document->surface);
    // A failed write is the sink's to tell.
    if (status != CAIRO_STATUS_SUCCESS && document->sink.result == kResultOk) {
      result = cairoFailure(r, status, problem);
    }
    r.destroySurface(document->surface);
  }
  if (document->sink.result != kResultOk) result = document->sink.result;
  delete document;
  document = nullptr;
  return result;
}

int renderPng(std::string_view svg, SheetSize size, int dotsPerInch, ByteSink sink,
              RenderProblem& problem) {
  const Renderer* r = renderer();
  if (r == nullptr) return noRenderer(problem);
  const int width = static_cast<int>(std::lround(size.width / 25.4 * dotsPerInch));
  const int height = static_cast<int>(std::lround(size.height / 25.4 * dotsPerInch));
  // The image, and as much again for what librsvg draws apart from it.
  const std::uint64_t image =
      static_cast<std::uint64_t>(r->strideForWidth(CAIRO_FORMAT_RGB24, width)) *
      static_cast<std::uint64_t>(height);
  if (checkRoom(2 * image, problem) != kResultOk) return kWriteNotCompleted;
  cairo_surface_t* surface = r->createImage(CAIRO_FORMAT_RGB24, width, height);
  if (const cairo_status_t status = r->surfaceStatus(surface); status != CAIRO_STATUS_SUCCESS) {
    r->destroySurface(surface);
    return cairoFailure(*r, status, problem);
  }
  cairo_t* context = r->create(surface);
  r->setSourceRgb(context, 1, 1, 1);
  r->paint(context);
  const bool drawn = drawSvg(*r, context, svg, width, height, problem);
  ++pagesDrawn();
  const cairo_status_t status = r->status(context);
  r->destroy(context);
  int result = kResultOk;
  if (!drawn) {
    result = kWriteNotCompleted;
  } else if (status != CAIRO_STATUS_SUCCESS) {
    result = cairoFailure(*r, status, problem);
  } else {
    result = encodePng(*r, surface, width, height, sink, problem);
  }
  r->destroySurface(surface);
  return result;
}
