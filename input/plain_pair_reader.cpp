// The plain pairs read by hand. See plain_pair_reader.h.

#include "plain_pair_reader.h"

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

}  // namespace

std::size_t readPlainPairs(std::streambuf& buffer, int n, int* pairs, std::size_t most) {
  if (buffer.in_avail() <= 0 && buffer.sgetc() == std::streambuf::traits_type::eof()) {
    return 0;
  }
  const char* p = Block::next(buffer);
  const char* const end = Block::end(buffer);
  std::size_t count = 0;
  while (count < most) {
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
