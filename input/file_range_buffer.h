// A part of a file read again: the bytes from one offset to another of a
// descriptor, through a stream buffer, with pread(2), so that the
// descriptor's own offset, where the input goes on, stays where it is.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string_view>
#include <system_error>

#include "input_buffer.h"
#include "input_rules.h"

// Reads [start, end) of fd; where the file now ends before end, the bytes
// end there. A read that fails is a std::system_error, as InputBuffer's
// are. skipMark: the part starts where InputBuffer started, and a
// byte-order mark there is skipped, as it skipped it.
class FileRangeBuffer : public std::streambuf {
 public:
  FileRangeBuffer(int fd, std::uint64_t start, std::uint64_t end, bool skipMark)
      : fd_(fd), at_(start), end_(end), skipMark_(skipMark) {}

  // The offset in the file of the next byte to be taken.
  std::uint64_t offset() const { return at_ - static_cast<std::uint64_t>(egptr() - gptr()); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    if (at_ >= end_) {
      return traits_type::eof();
    }
    if (!block_) {
      block_ = std::make_unique<char[]>(kBlockBytes);
    }
    const std::uint64_t wanted = std::min<std::uint64_t>(kBlockBytes, end_ - at_);
    ssize_t count = 0;
    do {
      count = ::pread(fd_, block_.get(), static_cast<std::size_t>(wanted), static_cast<off_t>(at_));
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
      throw std::system_error(errno, std::generic_category(), "read");
    }
    if (count == 0) {
      end_ = at_;  // the file ends here now
      return traits_type::eof();
    }
    at_ += static_cast<std::uint64_t>(count);
    const auto held = static_cast<std::size_t>(count);
    const std::size_t mark = skipMark_ ? byteOrderMarkLength({block_.get(), held}) : std::size_t{0};
    skipMark_ = false;
    setg(block_.get(), block_.get() + mark, block_.get() + held);
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : underflow();
  }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
  int fd_;
  std::uint64_t at_;   // the offset of the next byte to read
  std::uint64_t end_;  // and of the end
  bool skipMark_;
  std::unique_ptr<char[]> block_;
};
