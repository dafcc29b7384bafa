#include "console/file_links.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "console/byte_io.h"
#include "console/result_codes.h"

namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit

// The folder part of a path, "." for none.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// `link` must come from lstat, as the owner that counts is the link's own. In a folder of mode
// 1777 a third user's link is refused; in one of mode 0755 it passes.
bool mayFollow(const struct stat& link, const struct stat& folder) {
  const bool openToAll = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !openToAll || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

bool onProc(const std::string& path) {
  struct statfs system {};
  return statfs(path.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

int followLinks(std::string_view path, LinkEnd& end, std::string_view& why) {
  why = {};
  end = LinkEnd{};
  // The parts still to walk, last first, each with whether a link's text
  // gave it; `done` is the path walked so far, without a link in it.
  struct Part {
    std::string name;
    bool fromLink;
  };
  std::vector<Part> parts;
  const auto push = [&parts](std::string_view text, bool fromLink) {
    std::vector<Part> some;
    while (!text.empty()) {
      const std::size_t slash = text.find('/');
      const std::string_view part = text.substr(0, slash);
      if (!part.empty() && part != ".") some.push_back({std::string(part), fromLink});
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    }
    for (auto it = some.rbegin(); it != some.rend(); ++it) parts.push_back(*it);
  };
  std::string done = path.starts_with('/') ? "/" : "";
  push(path, false);
  int links = 0;
  bool missing = false;
  bool missingFromLink = false;
  while (!parts.empty()) {
    const std::string part = parts.back().name;
    const bool fromLink = parts.back().fromLink;
    parts.pop_back();
    std::string next = done;
    if (!next.empty() && next.back() != '/') next += '/';
    next += part;
    struct stat status {};
    if (part == ".." || lstat(next.c_str(), &status) != 0) {
      if (part != ".." && errno != ENOENT) return errno;
      if (part != ".." && !parts.empty()) return ENOENT;  // a folder on the way is missing
      done = next;
      missing = part != "..";
      missingFromLink = missing && fromLink;
      continue;
    }
    if (!S_ISLNK(status.st_mode)) {
      done = next;
      continue;
    }
    struct stat folder {};
    const std::string folderPath = done.empty() ? "." : folderOf(next);
    if (stat(folderPath.c_str(), &folder) != 0) return errno;
    if (parts.empty() && onProc(folderPath)) {
      // A descriptor's link (to a pipe, say) leads where no path does; the
      // kernel follows it.
      if (stat(next.c_str(), &status) != 0) return errno;
      done = next;
      end.throughLink = true;
      end.kernelLink = true;
      continue;
    }
    if (!mayFollow(status, folder)) {
      why = "it is a symbolic link of another user in a sticky folder that anyone may write to";
      return EACCES;
    }
    if (++links > kMostLinks) return ELOOP;
    char target[PATH_MAX];
    const ssize_t length = readlink(next.c_str(), target, sizeof target - 1);
    if (length < 0) return errno;
    const std::string_view text(target, static_cast<std::size_t>(length));
    end.throughLink = true;
    if (text.starts_with('/'))
      done.assign(1, '/');  // assign: GCC 12 warns wrongly (-Wrestrict) of "/"
    push(text, true);
  }
  end.path = done.empty() ? "." : done;
  end.exists = !missing;
  if (missing && missingFromLink) {
    why = "it is a symbolic link to a file that does not exist, which is never made through it";
    return ENOENT;
  }
  return 0;
}

int openFollowingLinks(std::string_view path, int flags, int& descriptor, std::string_view& why) {
  descriptor = -1;
  LinkEnd end;
  if (const int result = followLinks(path, end, why); result != kResultOk) return result;
  // Nothing is followed past what followLinks found; a file is made only
  // where nothing was.
  if (!end.kernelLink) flags |= O_NOFOLLOW;
  if (!end.exists && (flags & O_CREAT) != 0) flags |= O_EXCL;
  if (path.ends_with('/') && !end.path.ends_with('/')) end.path += '/';
  return openDescriptor(end.path.c_str(), flags, descriptor);
}
