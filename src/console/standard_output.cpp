#include "console/standard_output.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/byte_io.h"
#include "console/line_mode.h"
#include "console/result_codes.h"

namespace {

struct StandardOutput {
  bool sessionActive = false;   // the full-screen session runs
  dev_t sessionDevice = 0;      // the session's terminal, 0 before it starts
  dev_t controllingDevice = 0;  // /dev/tty itself
  int sessionCopy = -1;         // the session's terminal, for text kept while stdout is elsewhere
  bool showsSession = false;    // standard output is the session's terminal
  std::string kept;             // for the session's terminal, once it is given back
  bool endsLine = true;         // what went to standard output last ended a line
  bool screenWrittenOver = false;
};

StandardOutput out;

bool isDevice(const struct stat& status, dev_t device) {
  return S_ISCHR(status.st_mode) && device != 0 && status.st_rdev == device;
}

// The terminal device a descriptor shows, 0 for none. A descriptor opened
// through /dev/tty reports /dev/tty itself to fstat; the terminal knows its own.
dev_t terminalDeviceOf(int descriptor) {
  unsigned int device = 0;
  if (ioctl(descriptor, TIOCGDEV, &device) == 0) return device;
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISCHR(status.st_mode) ? status.st_rdev : 0;
}

}  // namespace

void noteSessionTerminal(int descriptor) {
  out.sessionActive = true;
  out.sessionDevice = terminalDeviceOf(descriptor);
  if (out.sessionDevice == 0) return;
  struct stat status {};
  if (stat("/dev/tty", &status) == 0 && S_ISCHR(status.st_mode)) {
    out.controllingDevice = status.st_rdev;
  }
  out.showsSession = terminalDeviceOf(STDOUT_FILENO) == out.sessionDevice;
  if (!out.showsSession) out.sessionCopy = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
}

void noteSessionEnded() { out.sessionActive = false; }

bool namesSessionTerminal(const char* path) {
  struct stat status {};
  return out.sessionActive && (out.showsSession || out.sessionCopy >= 0) &&
         stat(path, &status) == 0 &&
         (isDevice(status, out.sessionDevice) || isDevice(status, out.controllingDevice));
}

int writeStandardOutput(std::string_view text, FileTarget target) {
  const bool toSessionTerminal = target == FileTarget::SessionTerminal;
  if (out.sessionActive && (toSessionTerminal || out.showsSession)) {
    out.kept += text;
    return kResultOk;
  }
  if (toSessionTerminal && out.sessionCopy >= 0) return writeAll(out.sessionCopy, text);
  if (const int result = flushTranscript(); result != kResultOk) return result;
  if (!text.empty()) out.endsLine = text.back() == '\n';
  return writeAll(STDOUT_FILENO, text);
}

int sayOnStandardError(std::string_view words) {
  if (const int result = flushTranscript(); result != kResultOk) return result;
  std::string text(words);
  if (out.sessionActive && terminalDeviceOf(STDERR_FILENO) == out.sessionDevice) {
    out.screenWrittenOver = true;
    text.insert(0, "\r\n");  // from the start of a row of its own
  }
  const int result = writeAll(STDERR_FILENO, text);
  return result == kStoppedBySignal ? result : kResultOk;  // words lost are no failure
}

bool takeScreenWrittenOver() {
  const bool writtenOver = out.screenWrittenOver;
  out.screenWrittenOver = false;
  return writtenOver;
}

bool standardOutputEndsLine() { return out.endsLine; }

int releaseStandardOutput() {
  int result = flushTranscript();
  if (out.kept.empty() || result != kResultOk) return result;
  if (out.kept.back() != '\n') out.kept += "\r\n";
  if (out.showsSession) out.endsLine = true;
  result = writeAll(out.showsSession ? STDOUT_FILENO : out.sessionCopy, out.kept);
  out.kept.clear();
  return result;
}
