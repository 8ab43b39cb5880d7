// The plain pairs read by hand. See plain_pair_reader.h.

#include "plain_pair_reader.h"

#include <cstddef>
#include <cstdint>

#include "input_words.h"

namespace union_find_explore {
namespace {

// The block of any stream buffer, through its protected members: a
// pointer to a member of this class is one of std::streambuf's.
struct Block : std::streambuf {
  static char* next(std::streambuf& b) { return (b.*&Block::gptr)(); }
  static char* end(std::streambuf& b) { return (b.*&Block::egptr)(); }
  static void consume(std::streambuf& b, char* to) {
    (b.*&Block::gbump)(static_cast<int>(to - next(b)));
  }
};

// A node number at p, up to 10 digits below n; nullptr when there is none.
const char* node(const char* p, const char* end, int n, int& value) {
  std::uint64_t number = 0;
  const char* const start = p;
  while (p < end && *p >= '0' && *p <= '9' && p - start < 10) {
    number = number * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  if (p == start || p == end || number >= static_cast<std::uint64_t>(n) ||
      (*p >= '0' && *p <= '9')) {
    return nullptr;
  }
  value = static_cast<int>(number);
  return p;
}

// The usual line, "A B\n" with one space, where the block holds the
// longest such line (two numbers of 10 digits, the space and the line end)
// from p, so that no digit's place need be checked against the block's
// end: the line's end, or nullptr for any other line, which the full
// reading then reads.
constexpr std::ptrdiff_t kLongestUsualLine = 22;

const char* usualLine(const char* p, int n, int& a, int& b) {
  const auto digits = [n](const char*& q, int& value) {
    std::uint64_t number = 0;
    const char* const start = q;
    while (static_cast<unsigned char>(*q - '0') < 10 && q - start < 10) {
      number = number * 10 + static_cast<unsigned>(*q - '0');
      ++q;
    }
    value = static_cast<int>(number);
    return q != start && number < static_cast<std::uint64_t>(n);
  };
  if (!digits(p, a) || *p != ' ') {
    return nullptr;
  }
  ++p;
  if (!digits(p, b) || *p != '\n') {
    return nullptr;
  }
  return p;
}

}  // namespace

std::size_t readPlainPairs(std::streambuf& buffer, int n, int* pairs, std::size_t most) {
  if (buffer.in_avail() <= 0 && buffer.sgetc() == std::streambuf::traits_type::eof()) {
    return 0;
  }
  const char* p = Block::next(buffer);
  const char* const end = Block::end(buffer);
  std::size_t count = 0;
  while (count < most) {
    if (end - p >= kLongestUsualLine) {
      int a = 0;
      int b = 0;
      if (const char* const lineEnd = usualLine(p, n, a, b)) {
        pairs[2 * count] = a;
        pairs[2 * count + 1] = b;
        ++count;
        p = lineEnd + 1;
        continue;
      }
    }
    const char* q = p;
    while (q < end && isBlank(*q)) {
      ++q;
    }
    int a = 0;
    int b = 0;
    if ((q = node(q, end, n, a)) == nullptr || !isBlank(*q)) {
      break;
    }
    while (q < end && isBlank(*q)) {
      ++q;
    }
    if ((q = node(q, end, n, b)) == nullptr) {
      break;
    }
    while (q < end && isBlank(*q)) {
      ++q;
    }
    if (q == end || *q != '\n') {
      break;
    }
    pairs[2 * count] = a;
    pairs[2 * count + 1] = b;
    ++count;
    p = q + 1;
  }
  Block::consume(buffer, const_cast<char*>(p));
  return count;
}

}  // namespace union_find_explore
