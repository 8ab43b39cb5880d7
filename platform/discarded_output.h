// A stream buffer that takes whatever is written and keeps none of it: for
// what the class announces while the explorer builds it, and for the
// benchmarks and tests that need a stream nobody reads.
#pragma once

#include <streambuf>

namespace union_find_explore {

class DiscardedOutput : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace union_find_explore
