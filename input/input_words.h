// The input words: the reader that splits the input into words and lines,
// the numbers they are read as, and how a word is shown in a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include "digit_scan.h"
#include "input_buffer.h"
#include "input_rules.h"

namespace union_find_explore {

// What a message shows of a word of the input at most, in bytes.
constexpr std::size_t kWordShown = 40;

// A word of the input, kept only as far as a message or a number needs it:
// its first bytes, its length and its scan as a number. So a word of any
// length costs the same few bytes.
class Word {
 public:
  // A cut at kWordShown that falls inside a character of UTF-8 backs up to
  // its start, three bytes at most: what follows it must be seen.
  static constexpr std::size_t kKept = kWordShown + 4;

  Word() = default;
  // A word given whole, as on the command line.
  static Word of(std::string_view text);

  void clear() {
    kept_ = 0;
    length_ = 0;
    scan_ = DigitScan();
    scanning_ = true;
  }
  void add(char c) {
    if (kept_ < kKept) {
      bytes_[kept_++] = c;
    }
    scanning_ = scanning_ && scan_.take(c);
    ++length_;
  }

  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  // The word's first bytes; the whole word when whole().
  std::string_view kept() const { return {bytes_, kept_}; }
  bool whole() const { return kept_ == length_; }
  // Whether the word is exactly name.
  bool is(std::string_view name) const { return whole() && kept() == name; }
  friend bool operator==(const Word& word, std::string_view name) { return word.is(name); }
  // The scan of the word's start as a number.
  ScannedNumber scanned() const { return scan_.result(); }

 private:
  char bytes_[kKept] = {};
  std::size_t kept_ = 0;
  std::size_t length_ = 0;
  DigitScan scan_;
  bool scanning_ = true;  // every byte so far continued the number
};

// What separates the words of a line; a line end is no blank.
inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits the input into blank-separated words and notices where lines end,
// reading straight from the stream buffer: a data set can be millions of
// pairs, even on one line, and is never held whole.
//
// At a terminal, Ctrl-D hands over what was typed without a line end: the
// word it follows ends there, and so does its line, for the next keys are
// a line of their own. A stream buffer that is our InputBuffer reports a
// failed read as a std::system_error, as any other may throw one.
class Reader {
 public:
  Reader(std::streambuf* buffer, bool terminal)
      : buffer_(buffer), terminal_(terminal), ours_(dynamic_cast<InputBuffer*>(buffer)) {}

  // Reads the next word of the current line into word; false when the line
  // (whose end is consumed) or the input has ended.
  bool nextWord(Word& word);
  // Discards the rest of the current line.
  void skipLine();
  bool ended() const { return ended_; }
  // At a terminal: how many times keys were handed over, and whether the
  // last were handed over by Ctrl-D rather than Enter, so that the cursor
  // stands after them. Our InputBuffer tells at once; another stream
  // buffer only once its line has been read.
  long handedOver() const { return handedOver_; }
  bool lastCut() const { return lastCut_; }
  // Whether a line that the terminal may have cut was dropped since last
  // asked (LineMayBeCut): the reader saw it as an empty line.
  bool takeMayBeCut() { return std::exchange(mayBeCut_, false); }
  // The bytes of the line that ended last, its line end left out.
  std::uint64_t lastLineBytes() const { return lastLineBytes_; }

 private:
  int peek();
  void take() {
    const int c = buffer_->sbumpc();
    ++lineBytes_;
    if (terminal_) {
      last_ = c;
    }
  }
  void endLine() {
    lastLineBytes_ = lineBytes_;
    lineBytes_ = 0;
  }

  std::streambuf* buffer_;
  bool terminal_;
  InputBuffer* ours_;                // buffer_, if it is ours, which tells of read errors
  int last_ = '\n';                  // at a terminal, the last byte taken
  long handedOver_ = 0;              // see handedOver()
  bool lastCut_ = false;             // see lastCut()
  bool mayBeCut_ = false;            // see takeMayBeCut()
  std::uint64_t lineBytes_ = 0;      // bytes taken of the current line
  std::uint64_t lastLineBytes_ = 0;  // see lastLineBytes()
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

Number readNumber(const Word& word);
Number readNumber(std::string_view word);

// A word of the input or the command line as a message names it: a control
// byte (a NUL, an escape that would command the terminal, a C1 control in
// UTF-8 or raw) as \xHH, and a word longer than `limit` bytes cut there,
// with "…": a message stays one short line whatever was typed. `more` says
// that text is only the start of the word.
std::string printable(std::string_view text, std::size_t limit = std::string_view::npos,
                      bool more = false);
std::string printable(const Word& word);

// A number as a message names it: its value, or the word, cut, when it is
// too long for even a long long.
std::string numberInMessage(const Number& number, const Word& word);

}  // namespace union_find_explore
