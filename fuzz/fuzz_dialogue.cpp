// libFuzzer target: the whole dialogue, in-process, with the fuzzer's bytes
// as standard input. Each run must end with status 0 or 1, and every merge
// the dialogue announces must name nodes in range; sanitizers catch the rest.
//
// The memory check reads the prepared tree in fuzz/root rather than /proc,
// which would halve the rate of runs: a v2 cgroup whose 1 MiB + 8,015 bytes
// admit counts up to 1000 (8 bytes a node, 1/512 of that, and 1 MiB) and
// refuse every larger one before anything is built, so large counts cost
// nothing and the refusal is fuzzed too. Its proc/meminfo leaves the
// machine far more than that.
//
// Build: cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUNION_FIND_FUZZ=ON
// Run:   build-fuzz/fuzz/fuzz-dialogue -max_total_time=60 CORPUS_DIR fuzz/corpus

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "union_find.h"

namespace {

[[noreturn]] void violated(const char* what, std::string_view line) {
  std::fprintf(stderr, "fuzz-dialogue: %s: %.*s\n", what, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

// Standard output for the dialogue: keeps only the current line, and checks
// each one as it ends, so a long dialogue costs no memory.
class CheckedOutput : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    if (traits_type::to_char_type(c) == '\n') {
      check(line_);
      line_.clear();
    } else {
      line_.push_back(traits_type::to_char_type(c));
    }
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) {
      overflow(traits_type::to_int_type(s[i]));
    }
    return n;
  }

 private:
  void check(std::string_view line) {
    if (const auto at = line.find("Creating "); at != std::string_view::npos) {
      nodes_ = std::atoi(line.data() + at + 9);
    }
    if (const auto at = line.find("Unifying "); at != std::string_view::npos) {
      int a = -1;
      int b = -1;
      if (std::sscanf(std::string(line.substr(at)).c_str(), "Unifying %d with %d...", &a, &b) !=
          2) {
        violated("unreadable merge line", line);
      }
      if (a < 0 || a >= nodes_ || b < 0 || b >= nodes_) {
        violated("merge of a node out of range", line);
      }
    }
  }

  std::string line_;
  int nodes_ = 0;
};

// Standard error for the dialogue: its complaints are expected, and dropped.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

// The dialogue reads a terminal on standard input in its own way, looking
// into stdin's buffer; the fuzzer's bytes come through std::cin's buffer
// instead, so standard input must not be a terminal, even when the fuzzer
// is started at one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "r", stdin) == nullptr) {
    std::perror("fuzz-dialogue: /dev/null");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  CheckedOutput out;
  Discard err;
  std::streambuf* const savedIn = std::cin.rdbuf(in.rdbuf());
  std::streambuf* const savedOut = std::cout.rdbuf(&out);
  std::streambuf* const savedErr = std::cerr.rdbuf(&err);
  std::cin.clear();
  std::cout.clear();
  std::cerr.clear();

  const int status = union_find_main();
  // The last line of a dialogue cut short has no line end; check it too.
  std::cout << '\n';

  std::cin.rdbuf(savedIn);
  std::cout.rdbuf(savedOut);
  std::cerr.rdbuf(savedErr);
  std::cin.clear();
  std::cout.clear();
  std::cerr.clear();
  if (status != 0 && status != 1) {
    std::fprintf(stderr, "fuzz-dialogue: exit status %d\n", status);
    std::abort();
  }
  return 0;
}
