// A file written with plain system calls. See file_writer.h.

#include "file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "write_all.h"

namespace union_find_explore {

namespace {

// Whether path names the file that fd is open on, and, if regularOnly, that
// file is a regular file.
bool isFileOf(int fd, const std::string& path, bool regularOnly) {
  struct stat open {};
  struct stat file {};
  return ::fstat(fd, &open) == 0 && (!regularOnly || S_ISREG(open.st_mode)) &&
         ::stat(path.c_str(), &file) == 0 && open.st_dev == file.st_dev &&
         open.st_ino == file.st_ino;
}

}  // namespace

bool isStandardInput(const std::string& path) { return isFileOf(STDIN_FILENO, path, false); }

bool isStandardOutputFile(const std::string& path) { return isFileOf(STDOUT_FILENO, path, true); }

FileWriter::~FileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool FileWriter::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || fd > STDERR_FILENO) {
    fd_ = fd;
    return fd_ >= 0;
  }
  // A closed standard stream would have handed its number to the file, and
  // what is written there would land in the graph.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return fd_ >= 0;
}

bool FileWriter::write(std::string_view text) {
  pending_ += text;
  return pending_.size() < (1 << 16) || flush();
}

bool FileWriter::finish() {
  const bool flushed = flush();
  const int fd = std::exchange(fd_, -1);
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!flushed) {
    errno = saved;
  }
  return flushed && closed;
}

bool FileWriter::flush() {
  if (!writeAll(fd_, pending_)) {
    return false;
  }
  pending_.clear();
  return true;
}

}  // namespace union_find_explore
