// Writing bytes to a descriptor whole, for both programs: write(2) may
// take fewer bytes than it is given, or be interrupted by a signal.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

// Writes all of bytes to fd, in as many write(2) calls as it takes, a call
// that a signal interrupted made again; false, with errno set (EIO for a
// write that took nothing), once a call fails.
inline bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      errno = EIO;
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}
