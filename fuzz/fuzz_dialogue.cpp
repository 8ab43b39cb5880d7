// libFuzzer target: the whole dialogue, in-process, with the fuzzer's bytes
// as standard input, read through the dialogue's own buffer from descriptor
// 0. Each run must end with status 0 or 1, and every merge the dialogue
// announces must name nodes in range; sanitizers catch the rest.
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

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "../dialogue.h"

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

// The dialogue reads descriptor 0 itself, so the fuzzer's bytes are put
// there: in a file in memory, which holds any number of them (a pipe would
// fill), and which is never a terminal, even when the fuzzer is started at
// one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int file = memfd_create("fuzz-dialogue-input", 0);
  if (file < 0 || dup2(file, STDIN_FILENO) < 0) {
    std::perror("fuzz-dialogue: standard input");
    std::abort();
  }
  close(file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(STDIN_FILENO, 0) != 0 ||
      pwrite(STDIN_FILENO, data, size, 0) != static_cast<ssize_t>(size) ||
      lseek(STDIN_FILENO, 0, SEEK_SET) != 0) {
    std::perror("fuzz-dialogue: standard input");
    std::abort();
  }
  CheckedOutput out;
  Discard err;
  std::streambuf* const savedOut = std::cout.rdbuf(&out);
  std::streambuf* const savedErr = std::cerr.rdbuf(&err);
  std::cin.clear();
  std::cout.clear();
  std::cerr.clear();

  static const memory_limits::KernelFiles preparedKernel(UNION_FIND_FUZZ_KERNEL_ROOT);
  const int status = runDialogue(preparedKernel);
  // The last line of a dialogue cut short has no line end; check it too.
  std::cout << '\n';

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
