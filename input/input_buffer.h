// Standard input for both programs: our own read(2) buffer under std::cin.
//
// Nothing here looks into the C library's FILE or depends on the streams
// being synchronised with stdio: the buffer knows what each read handed
// over and why a read failed. So it builds with any C and C++ library.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ios>
#include <streambuf>
#include <string_view>
#include <utility>

#include "input_rules.h"

// ---- Standard input, a read at a time ----

// Standard input read with read(2) into a block of our own. It keeps what
// the last read handed over (from a terminal, the line just typed), and
// tells a read error, with its errno, from the end of the input. The end
// stays the end, as with stdio: a terminal reports it once per Ctrl-D, and
// another read would wait for a line the person meant never to type. So
// does an error.
//
// There is one standard input, so there is one block: it lives in static
// storage, neither on the stack, which a small `ulimit -s` leaves little
// of, nor on the heap, where an allocation could fail before anything is
// ready to report it.
class InputBuffer : public std::streambuf {
 public:
  InputBuffer() : terminal_(isatty(STDIN_FILENO) != 0) { setg(block(), block(), block()); }
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;

  // What the last read handed over and has not been taken yet.
  std::string_view unread() const { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }
  // What the last read handed over, all of it; empty once the input ended.
  std::string_view lastRead() const {
    return {eback(), static_cast<std::size_t>(egptr() - eback())};
  }
  // Whether what the last read handed over ended with a line end.
  bool lastLineEnded() const { return egptr() > eback() && egptr()[-1] == '\n'; }

  // The errno of the read that failed, or 0 while none has.
  int error() const { return error_; }

  // Whether the last read came from a terminal and handed over a line that
  // the terminal may have cut (see terminalLineMayBeCut); if so, drops what
  // is left of it. True once for each such line.
  bool dropCutLine() {
    if (!std::exchange(mayBeCut_, false)) {
      return false;
    }
    setg(eback(), egptr(), egptr());
    return true;
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    setg(block(), block(), block());
    mayBeCut_ = false;
    std::size_t held = 0;
    while (!ended_ && error_ == 0) {
      const ssize_t count = ::read(STDIN_FILENO, block() + held, blockBytes - held);
      if (count > 0) {
        held += static_cast<std::size_t>(count);
        // The input's first bytes are read on until they are known to be,
        // or not to be, a byte-order mark, which is then skipped.
        if (first_ && isMarkStart({block(), held})) {
          continue;
        }
        const std::size_t mark = first_ ? byteOrderMarkLength({block(), held}) : 0;
        first_ = false;
        if (mark == held) {
          held = 0;
          continue;
        }
        mayBeCut_ = terminal_ && terminalLineMayBeCut({block(), held});
        setg(block(), block() + mark, block() + held);
        return traits_type::to_int_type(*gptr());
      }
      if (count == 0) {
        ended_ = true;
      } else if (errno != EINTR) {
        error_ = errno;
      }
    }
    // A start of the mark and then the end is input of its own.
    if (held > 0) {
      setg(block(), block(), block() + held);
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
  }

 private:
  static constexpr std::size_t blockBytes = std::size_t{1} << 16;
  static char* block() {
    static char storage[blockBytes];
    return storage;
  }

  // Whether text is the start of a byte-order mark, and not yet all of it.
  static bool isMarkStart(std::string_view text) {
    return text.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(text);
  }

  bool terminal_ = false;  // standard input is a terminal
  bool first_ = true;      // nothing has been read yet
  bool mayBeCut_ = false;  // see dropCutLine()
  bool ended_ = false;     // a read returned nothing: the input has ended
  int error_ = 0;          // errno of the read that failed, 0 while none has
};
