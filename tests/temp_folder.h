// Fresh folders of the tests' own in the system's temporary folder (TMPDIR,
// else /tmp), removed with their contents at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

// A new, empty folder named `prefix` and eight random characters; an empty
// path, and a test failure, when none can be made.
inline std::filesystem::path makeTempFolder(std::string_view prefix) {
  static constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 8; ++i) name += kCharacters[random() % kCharacters.size()];
    // Creating the folder is the test that the name is new.
    if (std::filesystem::create_directory(base / name, error)) return base / name;
    if (error == std::errc::file_exists) error.clear();
  }
  ADD_FAILURE() << "cannot make a temporary folder " << prefix << "* in " << base << ": "
                << (error ? error.message() : "every name tried is taken");
  return {};
}

// Removes the folder and everything in it; an empty path is left alone.
inline void removeTempFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A temporary folder for the lifetime of the object.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix) : path_(makeTempFolder(prefix)) {}
  ~TempFolder() { removeTempFolder(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
