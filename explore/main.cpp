// union-find-explore: the command-line program. It hands the real standard
// streams to the explorer (explorer.cpp), with what it knows of them.
//
// Build and run:  cmake -S . -B build && cmake --build build
//                 build/explore/union-find-explore < data.txt

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include "../input/answer_reader.h"
#include "../platform/write_all.h"
#include "session/explore_message.h"
#include "session/explorer.h"

namespace {

// Standard output written with write(2) from a buffer of its own; a failed
// write fails the stream, which the explorer then reports.
class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  ~OutputBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const bool written =
        writeAll(STDOUT_FILENO, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    setp(buffer_, buffer_ + sizeof buffer_);
    return written ? 0 : -1;
  }

 private:
  char buffer_[1 << 16];
};

// Says that memory ran out, with write(2), which needs none.
void sayMemoryExhausted() {
  char text[64];
  std::string_view message = union_find_explore::kProgram;
  std::size_t length = message.copy(text, sizeof text);
  message = ": memory exhausted\n";
  length += message.copy(text + length, sizeof text - length);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, length);
}

// From the start, an allocation that fails ends the program with a message
// and status 1. The handler runs where the allocation fails, before
// anything is thrown: with memory that short, the exception itself could
// not be had, and the throw would abort.
void endWhenMemoryRunsOut() {
  std::set_new_handler([] {
    sayMemoryExhausted();
    std::_Exit(1);
  });
}

// No transparent huge pages for this process. Where the system makes them
// for every mapping, khugepaged merges a process's small pages into huge
// ones, and charges the huge page to the memory cgroup before it frees the
// small pages it replaces: for a while the cgroup holds 2 MiB more than the
// process touched, which the memory check cannot foresee, and the log of
// operations, growing meanwhile into the room the check granted it, is
// killed. Without them the cgroup is charged for the pages the process
// touches, and no more.
void chargeOnlyTouchedPages() {
#ifdef PR_SET_THP_DISABLE
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
}

}  // namespace

int main(int argc, char** argv) try {
  endWhenMemoryRunsOut();
  chargeOnlyTouchedPages();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Static, not on the stack: their 128 KiB would not fit a stack that
  // `ulimit -s` has made small, where union-find itself still runs.
  static InputBuffer inputBuffer;
  static OutputBuffer outputBuffer;
  std::istream in(&inputBuffer);
  std::ostream out(&outputBuffer);
  union_find_explore::Surroundings surroundings;
  surroundings.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  surroundings.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  switch (typedLineScreen()) {
    case STDOUT_FILENO:
      surroundings.screen = union_find_explore::Surroundings::Screen::output;
      break;
    case STDERR_FILENO:
      surroundings.screen = union_find_explore::Surroundings::Screen::errors;
      break;
    default:
      surroundings.screen = union_find_explore::Surroundings::Screen::none;
  }
  const char* const noColor = std::getenv("NO_COLOR");
  surroundings.noColor = noColor != nullptr && noColor[0] != '\0';
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode)) {
    surroundings.inputFile = STDIN_FILENO;
  }
  return union_find_explore::runExplorer(args, in, out, std::cerr, surroundings);
} catch (const std::bad_alloc&) {
  // Thrown rather than handled: by an allocator that does not ask the
  // handler, before the explorer could catch it.
  sayMemoryExhausted();
  return 1;
}
