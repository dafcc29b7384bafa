// Runs the built program with arguments and no controlling terminal, as a
// batch is run from a shell or a script, and the tools that read what it
// leaves (python3, rsvg-convert) as its user would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct BatchRun {
  int status = -1;  // wait status
  std::string standardOutput;
  std::string standardError;
  bool timedOut = false;
};

// The program in workDir with the arguments after argv[0] and `input` on
// standard input.
BatchRun runBatch(const std::string& workDir, const std::vector<std::string>& arguments,
                  std::string_view input = {});

// As runBatch, but standard output is closed after `lines` line feeds have
// been read, as by `| head -n lines`.
BatchRun runBatchClosedAfter(const std::string& workDir, const std::vector<std::string>& arguments,
                             int lines);

// `sh -c command` in workDir; its standard output and error kept apart.
BatchRun runShell(const std::string& workDir, const std::string& command);

// "--worlds 3 --seed 7", for messages.
std::string argumentText(const std::vector<std::string>& arguments);

// The names in the folder, without . and ..
std::vector<std::string> folderNames(const std::string& path);

}  // namespace e2e
