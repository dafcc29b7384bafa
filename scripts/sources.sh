# shellcheck shell=bash
# Prints the *.cpp and *.h files under the folders named, NUL-separated and
# sorted, leaving out build folders.
source_files() {
  find "$@" -name 'build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z
}
