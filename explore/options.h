// The explorer's options: what the command line asks for, read in the GNU
// way, with --help and --version.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace union_find_explore {

// The name every message of the explorer starts with.
constexpr std::string_view kProgram = "union-find-explore";

// A message's line as it is put together, in a buffer of its own that
// needs no allocation (a message may say that memory ran out): handed to
// the stream whole when it ends, or in pieces should it not fit.
class MessageLine : public std::streambuf {
 public:
  explicit MessageLine(std::ostream& err) : err_(err) { setp(bytes_, bytes_ + sizeof bytes_); }
  // Hands over what is held.
  void end() {
    err_.write(pbase(), pptr() - pbase());
    setp(bytes_, bytes_ + sizeof bytes_);
  }

 protected:
  int_type overflow(int_type c) override {
    end();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      sputc(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }

 private:
  std::ostream& err_;
  char bytes_[512];
};

// Writes one message, a line of its own: "union-find-explore: " and the
// parts. Every message of the explorer is written here, whole, in one
// write: at a terminal, keys echoed while it is written cannot land in the
// middle of the line.
template <typename... Parts>
void writeMessage(std::ostream& err, const Parts&... parts) {
  MessageLine buffer(err);
  std::ostream line(&buffer);
  line << kProgram << ": ";
  (line << ... << parts);
  line << '\n';
  buffer.end();
  err.flush();
}

// --color=WHEN
enum class Color { automatic, always, never };

// What the command line asked for.
struct Settings {
  Color color = Color::automatic;
  bool quiet = false;                    // draw nothing, give only the summary
  std::optional<std::string> dotPath;    // --dot FILE
  std::optional<std::string> countWord;  // the count, when given as the argument
};

// Whether changed links are marked in colour rather than with '*': when
// asked always, or by default at a terminal where NO_COLOR is not set.
bool marksInColor(Color color, bool outputIsTerminal, bool noColor);

// Reads the command line into settings; returns an exit status when the
// run ends there: --help or --version written to out (0, or 1 when out
// fails), or a bad argument named on err (1).
std::optional<int> parseArguments(const std::vector<std::string>& args, Settings& settings,
                                  std::ostream& out, std::ostream& err);

}  // namespace union_find_explore
