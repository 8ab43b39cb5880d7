// A file written with plain system calls, so that a failure has its errno:
// where --dot FILE goes.
#pragma once

#include <string>
#include <string_view>

namespace union_find_explore {

// Whether path names the very file that standard input reads (the same
// device and inode), which writing it would destroy before it is read.
bool isStandardInput(const std::string& path);
// Whether path names the regular file that standard output writes, which
// the transcript would overwrite with the graph, or the graph the
// transcript.
bool isStandardOutputFile(const std::string& path);

class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens (creating or truncating) the file, never as standard input,
  // output or error, whichever of them is closed; false with errno set.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Queues text, writing whenever enough has gathered; false on a failed write.
  bool write(std::string_view text);
  // Writes what is queued and closes the file; false with errno set.
  bool finish();

 private:
  bool flush();

  int fd_ = -1;
  std::string pending_;
};

}  // namespace union_find_explore
