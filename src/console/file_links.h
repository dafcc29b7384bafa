// Where a path leads once its symbolic links are followed as the kernel's
// protected-symlinks rule allows, whatever this system's own setting: in a
// folder that anyone may write to and that is sticky (/tmp), a link is
// followed only when it belongs to the user running the program or to the
// folder's owner. So a link that another user planted there never leads a
// run into a file of its own user.
#pragma once

#include <string>
#include <string_view>

struct LinkEnd {
  std::string path;          // the path with every link followed
  bool exists = false;       // something is at `path`
  bool throughLink = false;  // a link was followed on the way
  // The last part is a link of /proc (/proc/self/fd/1, to a pipe perhaps),
  // whose text names no path: left in `path` for the kernel to follow.
  bool kernelLink = false;
};

// Result 0, or EACCES for a link that may not be followed, ENOENT for a
// link that leads nowhere, ELOOP for too many links, or the errno of what
// could not be looked at; `why` then says it in words, where the system's
// reason alone would not.
[[nodiscard]] int followLinks(std::string_view path, LinkEnd& end, std::string_view& why);

// Opens the path, its links followed as followLinks allows: what it leads to
// is opened by the path that followLinks found, and is made (O_CREAT) only
// where nothing is, never through a link. A path that ends in a slash names
// a folder, as the kernel takes it. Result 0, a failure of followLinks with
// `why`, or as openDescriptor.
[[nodiscard]] int openFollowingLinks(std::string_view path, int flags, int& descriptor,
                                     std::string_view& why);
