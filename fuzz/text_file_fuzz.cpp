// readLine on a file holding the input after its first byte, which gives the
// capacity; checked against a plain model of the same rules.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/result_codes.h"
#include "console/text_file.h"
#include "fuzz_check.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;

// The rules read straight from the whole text at once.
struct ModelReader {
  std::string_view text;
  std::size_t at = 0;
  bool skipRest = false;

  bool endsText(std::size_t i) const {
    return i >= text.size() || text[i] == kCarriageReturn || text[i] == kCtrlZ;
  }

  // Past a CR and one LF after it; a Ctrl-Z stays unread.
  void passLineEnd() {
    if (at < text.size() && text[at] == kCarriageReturn) {
      ++at;
      if (at < text.size() && text[at] == kLineFeed) ++at;
    }
  }

  std::string next(std::size_t capacity) {
    if (skipRest) {
      skipRest = false;
      while (!endsText(at)) ++at;
      passLineEnd();
    }
    std::string line;
    while (!endsText(at)) {
      if (line.size() == capacity) {
        skipRest = true;
        return line;
      }
      line.push_back(text[at++]);
    }
    passLineEnd();
    return line;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t capacity = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const int memory = memfd_create("text_file_fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(memory >= 0);
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = write(memory, rest.data(), rest.size());
    FUZZ_CHECK(written > 0);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  TextFile file;
  FUZZ_CHECK(openForReading(file, "/proc/self/fd/" + std::to_string(memory)) == kResultOk);
  close(memory);

  ModelReader model{text};
  std::size_t total = 0;
  // Each read takes a line or at least cuts one, so twice the bytes and a
  // few more reach the end; reads past it give empty lines.
  const std::size_t reads = 2 * text.size() + 3;
  for (std::size_t i = 0; i < reads; ++i) {
    std::string line = "junk";
    FUZZ_CHECK(readLine(file, capacity, line) == kResultOk);
    FUZZ_CHECK(line.size() <= capacity);
    FUZZ_CHECK(line.find(kCarriageReturn) == std::string::npos);
    total += line.size();
    FUZZ_CHECK(total <= text.size());
    FUZZ_CHECK(line == model.next(capacity));
  }
  FUZZ_CHECK(model.at == text.size() || text[model.at] == kCtrlZ);
  FUZZ_CHECK(closeFile(file) == kResultOk);
  return 0;
}
