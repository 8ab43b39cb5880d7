// libFuzzer target: union-find-explore, in-process, with the fuzzer's bytes
// as its input. Sanitizers catch what goes wrong inside; the target checks
// the explorer's promises from outside:
//
// - the exit status is 0, 1 or 2, and 0 exactly when nothing was reported;
// - every problem is one whole line on standard error, "union-find-explore: ...";
// - colour reaches the output only when it was asked for, or allowed at a
//   terminal;
// - output that could not be written ends the run with status 1.
//
// An input may begin with a line "args: ..." that sets the command line,
// words split at blanks, and says where the run happens:
//   +tty-in, +tty-out  standard input or output is a terminal
//   +no-color          NO_COLOR is set
//   +read-error        the input ends in a read error rather than its end
//   +full-after=N      standard output fails after N bytes
// Every other word is an argument. --dot writes, whatever file it names, to
// one file of the fuzz target's own, so that no run writes a file anywhere
// else.
//
// The memory check reads the prepared tree in fuzz/root rather than /proc
// (see fuzz_dialogue.cpp): large counts are refused at once.
//
// Build: cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DUNION_FIND_FUZZ=ON
// Run:   build-fuzz/fuzz/fuzz-explore -dict=fuzz/explore.dict -max_total_time=60 \
//          -artifact_prefix=SCRATCH_DIR/ CORPUS_DIR fuzz/corpus-explore

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../explore/session/explorer.h"

namespace {

// The file that every --dot writes: one in the build tree, overwritten by
// each run, so that a run that ends in a crash leaves nothing behind.
const std::string& dotFile() {
  static const std::string path = UNION_FIND_FUZZ_DOT_FILE;
  return path;
}

[[noreturn]] void violated(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz-explore: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// The kernel's files as the memory check reads them: the prepared tree.
const memory_limits::KernelFiles preparedKernel(UNION_FIND_FUZZ_KERNEL_ROOT);

// The run's setting, read from the input's first line.
struct Setting {
  std::vector<std::string> args;
  union_find_explore::Surroundings surroundings{.memory = &preparedKernel};
  bool readError = false;
  long fullAfter = -1;      // bytes standard output takes before it fails; -1: never
  bool colorAsked = false;  // --color or --color=always given, last of the colour options
};

Setting readSetting(std::string_view& input) {
  Setting setting;
  if (!input.starts_with("args:")) {
    return setting;
  }
  const auto lineEnd = input.find('\n');
  std::istringstream words(std::string(input.substr(5, lineEnd - 5)));
  input.remove_prefix(lineEnd == std::string_view::npos ? input.size() : lineEnd + 1);
  bool dotFileNext = false;
  for (std::string word; words >> word;) {
    if (dotFileNext) {
      word = dotFile();
      dotFileNext = false;
    } else if (word == "+tty-in") {
      setting.surroundings.inputIsTerminal = true;
      continue;
    } else if (word == "+tty-out") {
      setting.surroundings.outputIsTerminal = true;
      continue;
    } else if (word == "+no-color") {
      setting.surroundings.noColor = true;
      continue;
    } else if (word == "+read-error") {
      setting.readError = true;
      continue;
    } else if (word.starts_with("+full-after=")) {
      setting.fullAfter = std::strtol(word.c_str() + 12, nullptr, 10) & 0xffff;
      continue;
    } else if (word.starts_with("--d") || word.starts_with("-d")) {
      // --dot, or a shortening of it: its file, joined or next, is ours.
      if (const auto equals = word.find('='); equals != std::string::npos) {
        word.replace(equals + 1, std::string::npos, dotFile());
      } else {
        dotFileNext = true;
      }
    }
    if (word == "--color" || word.starts_with("--color=")) {
      setting.colorAsked = word == "--color" || word == "--color=always";
    }
    setting.args.push_back(word);
  }
  return setting;
}

// The input, ending either at its end or in a read error, as a file on a
// failing disk or a terminal that hangs up does.
class Input : public std::streambuf {
 public:
  Input(std::string_view text, bool failAtEnd) : failAtEnd_(failAtEnd) {
    char* const start = const_cast<char*>(text.data());
    setg(start, start, start + text.size());
  }

 protected:
  int_type underflow() override {
    if (failAtEnd_) {
      throw std::system_error(EIO, std::generic_category(), "read");
    }
    return traits_type::eof();
  }

 private:
  bool failAtEnd_;
};

// Standard output: keeps nothing, notes whether colour came through, and
// fails once its room is used up.
class Output : public std::streambuf {
 public:
  explicit Output(long room) : room_(room) {}
  bool colored() const { return colored_; }
  bool failed() const { return failed_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize taken = n;
    if (room_ >= 0) {
      if (room_ < n) {
        taken = room_;
        failed_ = true;
      }
      room_ -= taken;
    }
    colored_ = colored_ || std::string_view(s, static_cast<std::size_t>(taken)).find('\x1b') !=
                               std::string_view::npos;
    return taken;
  }

 private:
  long room_;
  bool colored_ = false;
  bool failed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Setting setting = readSetting(input);
  Input inBuffer(input, setting.readError);
  std::istream in(&inBuffer);
  Output outBuffer(setting.fullAfter);
  std::ostream out(&outBuffer);
  std::ostringstream err;

  const int status =
      union_find_explore::runExplorer(setting.args, in, out, err, setting.surroundings);
  const std::string complaints = err.str();

  if (status != 0 && status != 1 && status != 2) {
    violated("exit status not 0, 1 or 2", std::to_string(status));
  }
  if ((status == 0) != complaints.empty()) {
    violated(status == 0 ? "status 0 after a complaint" : "status without a complaint",
             std::to_string(status) + ", standard error: " + complaints);
  }
  for (std::size_t at = 0; at < complaints.size();) {
    const auto end = complaints.find('\n', at);
    const std::string_view line = std::string_view(complaints).substr(at, end - at);
    if (end == std::string::npos || !line.starts_with("union-find-explore: ")) {
      violated("a complaint that is not one line of its own", line);
    }
    at = end + 1;
  }
  const bool colorAllowed = setting.colorAsked || (setting.surroundings.outputIsTerminal &&
                                                   !setting.surroundings.noColor);
  if (outBuffer.colored() && !colorAllowed) {
    violated("colour where none was asked for", complaints);
  }
  if (outBuffer.failed() && status != 1) {
    violated("lost output, yet status", std::to_string(status));
  }
  return 0;
}
