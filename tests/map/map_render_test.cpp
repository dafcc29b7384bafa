/*
 * Renders a small SVG page to PNG and PDF and checks the bytes and result codes that come out.
 * Output arrives through a callback with a context pointer: here it gathers the bytes, or refuses
 * a write to play a failing sink. A PNG takes one call; a PDF is started, given its pages and
 * finished, and finishing also sets the caller's pointer to null.
 */
#include "map/map_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <regex>
#include <string>

#include "console/result_codes.h"

// What LeakSanitizer leaves out at the end of the tests in a sanitizer
// build: fontconfig's caches of fonts and patterns, which it keeps for the
// life of the process once librsvg has set text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The viewBox has the same numbers as the size in millimetres, so one unit is one millimetre. The
// text is there so that a font has to be set.
const char* const kPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50mm\" height=\"20mm\" viewBox=\"0 0 50 "
    "20\"><rect width=\"50\" height=\"20\" fill=\"#2f6db5\"/>"
    "<text x=\"2\" y=\"10\" font-family=\"DejaVu Sans\" font-size=\"5\">Okoro</text></svg>\n";

// Collects what it is given; fails with 101 from write `failAt` on.
struct Collector {
  std::string bytes;
  int writes = 0;
  int failAt = -1;
};

int collect(void* context, std::string_view bytes) {
  auto& collector = *static_cast<Collector*>(context);
  // Compared before the count goes up: failAt 0 refuses the first write, and -1 matches none since
  // the count starts at 0.
  if (collector.writes++ == collector.failAt) return kWriteNotCompleted;
  collector.bytes += bytes;
  return kResultOk;
}

// Needs four bytes from `at` on. The cast matters where char is signed: a byte above 127 would
// otherwise extend its sign over the higher bits. 00 00 02 4F gives 591.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(MapRender, APngIsThePageAtItsDotsPerInch) {
  // The width rounds down, comes out whole and rounds up: 59.06 to 59, 500, and 590.55 to 591
  // pixels.
  for (const int dpi : {30, 254, 300}) {
    Collector collector;
    RenderProblem problem;
    ASSERT_EQ(renderPng(kPage, {50, 20}, dpi, {collect, &collector}, problem), kResultOk);
    // The header's width ends at byte 20 and its height at 24, so a shorter output must stop the
    // test before these are read.
    ASSERT_GT(collector.bytes.size(), 24u);
    EXPECT_EQ(collector.bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(collector.bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(collector.bytes, 16),
              static_cast<std::uint32_t>(std::lround(50 / 25.4 * dpi)));
    EXPECT_EQ(bigEndian(collector.bytes, 20),
              static_cast<std::uint32_t>(std::lround(20 / 25.4 * dpi)));
  }
}

TEST(MapRender, APdfHasAPageForEachSvg) {
  Collector collector;
  PdfDocument* document = nullptr;
  ASSERT_EQ(startPdf(document, {collect, &collector}), kResultOk);
  RenderProblem problem;
  ASSERT_EQ(addPdfPage(document, kPage, {210, 297}, problem), kResultOk);
  ASSERT_EQ(addPdfPage(document, kPage, {215.9, 279.4}, problem), kResultOk);
  ASSERT_EQ(finishPdf(document, problem), kResultOk);
  EXPECT_EQ(document, nullptr);
  EXPECT_TRUE(collector.bytes.starts_with("%PDF-"));
  // The PDF's page tree has the type /Pages, which must not count as a page.
  const std::regex page(R"(/Type /Page\b[^s])");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(collector.bytes.begin(), collector.bytes.end(), page),
                    std::sregex_iterator()),
      2);
  // Each page's size in points.
  EXPECT_NE(collector.bytes.find("/MediaBox [ 0 0 595.275591 841.889764 ]"), std::string::npos);
  // 72 points to the inch: 215.9 / 25.4 * 72 = 612.
  EXPECT_NE(collector.bytes.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_NE(collector.bytes.find("DejaVuSans"), std::string::npos) << "the font named";
}

// A failed write gives its own code and no words; a page that librsvg
// cannot read 101, with librsvg's own words.
TEST(MapRender, FailuresAreTheirResultCodesWithTheLibrarysWords) {
  {
    Collector collector{{}, 0, 0};
    RenderProblem problem;
    EXPECT_EQ(renderPng(kPage, {50, 20}, 100, {collect, &collector}, problem), kWriteNotCompleted);
    EXPECT_EQ(problem.words, "");
    Collector fine;
    // The sink works this time, so the failure can only come from the unfinished tag.
    EXPECT_EQ(renderPng("<svg", {50, 20}, 100, {collect, &fine}, problem), kWriteNotCompleted);
    EXPECT_EQ(fine.bytes, "");
    EXPECT_TRUE(problem.words.starts_with("librsvg: ")) << problem.words;
    // The prefix alone is 9 characters, so this asks for some words after it.
    EXPECT_GT(problem.words.size(), 12u) << problem.words;
  }
  for (const char* page : {kPage, "not an svg"}) {
    const bool readable = std::string(page) == kPage;
    // Only the readable page gets a failing sink, so each pass has a single cause of failure.
    Collector collector{{}, 0, readable ? 0 : -1};
    PdfDocument* document = nullptr;
    ASSERT_EQ(startPdf(document, {collect, &collector}), kResultOk);
    RenderProblem problem;
    const int added = addPdfPage(document, page, {210, 297}, problem);
    const int finished = finishPdf(document, problem);
    // A refused write may show when the page is added or only at the finish; the first failure
    // counts. Finishing is called either way, as it is what clears the pointer.
    EXPECT_EQ(added == kResultOk ? finished : added, kWriteNotCompleted) << page;
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(problem.words.starts_with("librsvg: "), !readable) << problem.words;
  }
}

}  // namespace
