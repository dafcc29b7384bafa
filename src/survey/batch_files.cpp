/*
 * Looks for two files of one run that are really the same file. Each file named by the options
 * becomes an entry, and the entries are compared in pairs; the first match comes back as a line of
 * text, and an empty string means there is none. Entries are a snapshot taken at the call, so the
 * check has to run before the outputs are created.
 */
#include "survey/batch_files.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "console/byte_io.h"
#include "survey/map_files.h"

namespace {

// Either device and inode count or the resolved path does, depending on exists; the other half
// keeps its defaults.
struct BatchFile {
  std::string what;  // "standard output", "--map 'm.svg'"
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;  // for a file that does not exist yet
};

bool discards(const struct stat& status) {
  // Told by device number and not by path, so a link to it or a redirected output counts as well.
  return S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3);  // /dev/null
}

// The path a file not there yet will have: its folder resolved, then its name.
std::string resolvedPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash stays on the folder, so "/a.svg" resolves "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char resolved[PATH_MAX];
  // With a folder that can't be resolved the path stays as written, and then only equal spellings
  // match.
  if (realpath(folder.c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

void addFile(std::vector<BatchFile>& files, const std::string& what, const std::string& path) {
  BatchFile file;
  file.what = what + " '" + escapedText(path) + "'";
  struct stat status {};
  // stat follows links, so a link and its target get the same inode. Any failure, not just a
  // missing file, leads to the comparison by path.
  if (stat(path.c_str(), &status) == 0) {
    if (discards(status)) return;
    file.exists = true;
    file.device = status.st_dev;
    file.inode = status.st_ino;
  } else {
    file.resolved = resolvedPath(path);
  }
  files.push_back(file);
}

bool sameFile(const BatchFile& one, const BatchFile& other) {
  if (one.exists != other.exists) return false;
  if (one.exists) return one.device == other.device && one.inode == other.inode;
  return one.resolved == other.resolved;
}

}  // namespace

std::string sameFileConflict(const SurveyOptions& survey,
                             const std::optional<std::string>& recordPath) {
  std::vector<BatchFile> files;
  struct stat output {};
  // A closed standard output makes fstat fail and adds no entry.
  if (fstat(STDOUT_FILENO, &output) == 0 && !discards(output)) {
    files.push_back({"standard output", true, output.st_dev, output.st_ino, {}});
  }
  for (const std::string& path : mapFilePaths(survey)) addFile(files, "--map", path);
  if (survey.metadataPath) addFile(files, "--metadata", *survey.metadataPath);
  if (recordPath) addFile(files, "--record", *recordPath);
  if (survey.fromPath && *survey.fromPath != "-") addFile(files, "--from", *survey.fromPath);
  // Standard input read as the sector file; a terminal it is read from
  // may show the worlds too.
  struct stat input {};
  // On a terminal, input and output are often the same device, which would match here; character
  // devices are therefore left out.
  if (survey.fromPath && *survey.fromPath == "-" && fstat(STDIN_FILENO, &input) == 0 &&
      !S_ISCHR(input.st_mode)) {
    files.push_back({"--from - (standard input)", true, input.st_dev, input.st_ino, {}});
  }
  // Each pair is looked at once and no entry meets itself. The order of adding decides which pair
  // is named, and which of the two comes first.
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (sameFile(files[i], files[j])) {
        return files[i].what + " and " + files[j].what + " are one file";
      }
    }
  }
  return {};
}

std::string dialogueFileConflict(const std::optional<std::string>& recordPath,
                                 const std::optional<std::string>& explainPath) {
  if (!recordPath || !explainPath) return {};
  std::vector<BatchFile> files;
  addFile(files, "--record", *recordPath);
  addFile(files, "--explain", *explainPath);
  // addFile adds nothing for a path that discards its data, so the size must be checked before
  // indexing.
  if (files.size() == 2 && sameFile(files[0], files[1])) {
    return files[0].what + " and " + files[1].what + " are one file";
  }
  return {};
}
