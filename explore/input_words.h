// The input words: the reader that splits the input into words and lines,
// the numbers they are read as, and how a word is shown in a message.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace union_find_explore {

// Splits the input into blank-separated words and notices where lines end,
// reading straight from the stream buffer: a data set can be millions of
// pairs, even on one line, and is never held whole.
class Reader {
 public:
  explicit Reader(std::streambuf* buffer) : buffer_(buffer) {}

  // Reads the next word of the current line into word; false when the line
  // (whose end is consumed) or the input has ended.
  bool nextWord(std::string& word);
  // Discards the rest of the current line.
  void skipLine();
  bool ended() const { return ended_; }

 private:
  std::streambuf* buffer_;
  bool ended_ = false;
};

// A word read as a decimal integer, as union-find reads one: an optional
// sign, then digits.
struct Number {
  bool valid = false;   // the word is a sign and digits
  bool fits = false;    // its value fits in an int
  long long value = 0;  // the value, when it fits in a long long
  bool huge = false;    // beyond even a long long
};

Number readNumber(std::string_view word);

// What a message shows of a word of the input at most, in bytes.
constexpr std::size_t kWordShown = 40;

// A word of the input or the command line as a message names it: a control
// byte (a NUL, an escape that would command the terminal) as \xHH, and a
// word longer than `limit` bytes cut there, with "…": a message stays one
// short line whatever was typed.
std::string printable(std::string_view word, std::size_t limit = std::string_view::npos);

// A number as a message names it: its value, or the word, cut, when it is
// too long for even a long long.
std::string numberInMessage(const Number& number, std::string_view word);

}  // namespace union_find_explore
