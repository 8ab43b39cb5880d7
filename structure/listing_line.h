// The listing's line writer: "id:value, " entries after a heading, the
// numbers formatted by hand, for printGroups, which a scripted dialogue
// runs on every turn over up to 10^8 nodes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <ios>
#include <iostream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string_view>

#include "../platform/write_all.h"
#include "array_for_overwrite.h"

// Digit pairs "00" to "99", for the listing's numbers: two digits a copy.
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of pair, 0 to 99, at out.
inline void appendDigitPair(char* out, unsigned pair) {
  std::memcpy(out, &digitPairs[2 * static_cast<std::size_t>(pair)], 2);
}

// Writes value, which has exactly Digits digits, in decimal at out; returns
// the end of the digits. A caller that knows the length beforehand, as a
// scan over node numbers in order does, is spared the tests of it.
template <int Digits>
char* appendDigits(char* out, unsigned value) {
  if constexpr (Digits == 1) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  } else if constexpr (Digits == 2) {
    appendDigitPair(out, value);
    return out + 2;
  } else if constexpr (Digits == 3) {
    *out = static_cast<char>('0' + value / 100);
    appendDigitPair(out + 1, value % 100);
    return out + 3;
  } else if constexpr (Digits == 4) {
    appendDigitPair(out, value / 100);
    appendDigitPair(out + 2, value % 100);
    return out + 4;
  } else if constexpr (Digits <= 8) {
    return appendDigits<4>(appendDigits<Digits - 4>(out, value / 10'000), value % 10'000);
  } else {
    return appendDigits<8>(appendDigits<Digits - 8>(out, value / 100'000'000), value % 100'000'000);
  }
}

// Writes value, 0 to 9999, in decimal at out; returns the end of the digits.
inline char* appendUpToFourDigits(char* out, unsigned value) {
  if (value < 100) {
    return value < 10 ? appendDigits<1>(out, value) : appendDigits<2>(out, value);
  }
  return value < 1000 ? appendDigits<3>(out, value) : appendDigits<4>(out, value);
}

// Writes value, 0 or more, in decimal at out; returns the end of the digits.
// Every length is written from the table of digit pairs, four digits at a
// time, the highest first, in unsigned arithmetic, where each division by a
// constant is a multiplication and a shift. (With std::to_chars for the
// longest numbers and signed arithmetic, the scan that calls this grew by
// half, and at -O3 GCC split it into copies by the node's number of digits:
// union-find ran 1.18 times the dialogue's floor at both levels, against
// 1.08 with this.)
inline char* appendDecimal(char* out, int value) {
  const auto rest = static_cast<unsigned>(value);
  if (rest < 10'000) {
    return appendUpToFourDigits(out, rest);
  }
  if (rest < 100'000'000) {
    return appendDigits<4>(appendUpToFourDigits(out, rest / 10'000), rest % 10'000);
  }
  return appendDigits<8>(appendUpToFourDigits(out, rest / 100'000'000), rest % 100'000'000);
}

// How much of a listing is formatted before it is handed on.
constexpr std::size_t listingBufferBytes = std::size_t{1} << 16;

// std::cout's stream buffer as the program starts: the one that writes to
// standard output, in step with stdio. (Each file that includes this one
// has its copy, made after <iostream> has made std::cout.)
const std::streambuf* const standardOutputBuffer = std::cout.rdbuf();

// One line of "id:value, " entries after a heading. A listing can run to
// 10^8 entries, and a scripted dialogue is mostly listings, so the entries
// are formatted by hand into a buffer that is handed on whenever the next
// entry might not fit, and the line end goes into the same buffer: the cost
// stays close to that of the bytes themselves, and the memory bounded. The
// buffer is allocated once, on the heap: a small `ulimit -s` has no room for
// it on the stack.
//
// While std::cout writes to standard output through its own buffer, the
// listing goes past it, straight to write(2), one call for each buffer
// full, and so one call for a whole line of up to 64 KiB: stdio's buffer of
// 4 KiB would split a long line into three calls. Once something else
// stands in for std::cout's buffer (a test's, or a fuzz target's), the
// listing goes to that.
class ListingLine {
 public:
  explicit ListingLine(std::string_view heading)
      : start_(buffer()),
        lastFit_(start_ + listingBufferBytes - longestEntry - 1),
        out_(start_ + heading.copy(start_, heading.size())) {}

  // Appends "id:value, ". IdDigits, where it is not 0, is the number of
  // digits of id.
  template <int IdDigits = 0>
  void add(int id, int value) {
    if (out_ > lastFit_) [[unlikely]] {
      out_ = handOver(start_, out_);
    }
    if constexpr (IdDigits == 0) {
      out_ = appendDecimal(out_, id);
    } else {
      out_ = appendDigits<IdDigits>(out_, static_cast<unsigned>(id));
    }
    *out_++ = ':';
    // Most groups in a listing are of one node, or of a few: a digit
    // written here spares them the call. (The dialogue at 16,000 nodes
    // took 1.2 to 1.5 times as long without it.)
    if (static_cast<unsigned>(value) < 10) {
      *out_++ = static_cast<char>('0' + value);
    } else {
      out_ = appendDecimal(out_, value);
    }
    *out_++ = ',';
    *out_++ = ' ';
  }

  // Writes what is left and the line end, the bytes of std::endl, and
  // flushes std::cout as std::endl does.
  void end() {
    *out_++ = '\n';
    handOver(start_, out_);
    std::cout.flush();
  }

  // Allocates the buffer now, if it is not yet, for a caller that would
  // rather meet a lack of memory before it writes anything.
  static void reserve() { buffer(); }

 private:
  static constexpr std::size_t longestEntry = 2 * (std::numeric_limits<int>::digits10 + 1) + 3;

  static char* buffer() {
    static const std::unique_ptr<char[]> storage = arrayForOverwrite<char>(listingBufferBytes);
    return storage.get();
  }
  // Writes the buffer up to out, and returns where the next entry goes. It
  // is given the pointers, not the object, so that the object's own
  // address never escapes and its cursor can stay in a register.
  [[gnu::noinline]] static char* handOver(char* start, const char* out) {
    std::string_view bytes(start, static_cast<std::size_t>(out - start));
    if (std::cout.rdbuf() != standardOutputBuffer) {
      std::cout << bytes;
      return start;
    }
    // What std::cout holds goes first. A write that fails marks std::cout
    // as one that failed, as its own would, and nothing more is written.
    if (!std::cout.flush()) {
      return start;
    }
    if (!writeAll(STDOUT_FILENO, bytes)) {
      std::cout.setstate(std::ios::badbit);
    }
    return start;
  }

  char* const start_;    // the buffer
  char* const lastFit_;  // the last place where any entry still fits
  char* out_;            // where the next entry goes
};
