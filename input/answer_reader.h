// The dialogue's answers, read from standard input (input_buffer.h) with
// the one scan of decimal numbers (digit_scan.h), every read checked, and,
// at a terminal, the line end that Ctrl-D leaves out put back on the
// screen. The dialogue (dialogue.h) reads through AnswerReader and nothing
// else.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <ios>
#include <iostream>
#include <istream>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <utility>

#include "digit_scan.h"
#include "input_buffer.h"
#include "input_rules.h"

// ---- Answers typed at a terminal ----

// A terminal (in its usual, canonical mode) hands over what is typed a line
// at a time, one line a read: the keys up to Enter, or up to Ctrl-D, which
// ends a line without a line end (and, on a line where nothing was typed,
// ends the input). Its screen shows the keys
// as they are typed, so after Ctrl-D the cursor stands after the typed text,
// or after the prompt, and what the program writes next would run on from
// there. The dialogue's bytes are fixed, so the missing line end goes to the
// screen alone, through standard output or else standard error, whichever
// is that terminal: never into a file or a pipe. Input that is not a
// terminal is read as it is.
//
// typedLineScreen() is where that line end goes: STDOUT_FILENO or
// STDERR_FILENO, or -1 when neither shows what is typed, or nothing is.
inline int typedLineScreen() {
  struct stat in {};
  if (!isatty(STDIN_FILENO) || fstat(STDIN_FILENO, &in) != 0) {
    return -1;
  }
  const auto showsInput = [&in](int fd) {
    struct stat screen {};
    return isatty(fd) && fstat(fd, &screen) == 0 && screen.st_rdev == in.st_rdev;
  };
  if (showsInput(STDOUT_FILENO)) {
    return STDOUT_FILENO;
  }
  return showsInput(STDERR_FILENO) ? STDERR_FILENO : -1;
}

class TypedInput {
 public:
  explicit TypedInput(InputBuffer& input)
      : input_(input),
        terminal_(isatty(STDIN_FILENO) != 0),
        screen_(typedLineScreen()),
        promptsOnScreen_(screen_ == STDOUT_FILENO) {}

  // A prompt has been written and shown: its answer begins, and the cursor
  // stands after the prompt if the prompt is on this screen.
  void prompted() {
    waited_ = false;
    midLine_ = promptsOnScreen_;
  }

  // std::cin >> value. At a terminal it notes whether keys had to be waited
  // for, and how the last line typed ended.
  void read(int& value) {
    if (!terminal_) {
      std::cin >> decimal(value);
      return;
    }
    // Blanks are skipped here, one at a time, so that each line the
    // terminal hands over is seen as it arrives.
    for (;;) {
      const bool typedNow = input_.unread().empty();
      const int c = input_.sgetc();
      if (c == std::char_traits<char>::eof()) {
        waited_ = true;
        std::cin.setstate(std::ios::eofbit | std::ios::failbit);
        return;
      }
      if (typedNow) {
        tookLine();
        // A line the terminal may have cut is dropped whole: none of its
        // numbers can be trusted.
        if (input_.dropCutLine()) {
          cut_ = true;
          return;
        }
      }
      if (std::isspace(c) == 0) {
        break;
      }
      input_.sbumpc();
    }
    // A number that runs to the end of what was typed, where Ctrl-D rather
    // than Enter handed it over, ends there: "3" and Ctrl-D is the count
    // 3, and the next line typed is an answer of its own. Formatted
    // extraction would wait for that line and read on into it.
    if (isNumberStart(input_.unread()) && !input_.lastLineEnded()) {
      takeTypedNumber(value);
      return;
    }
    std::cin >> decimal(value);
  }

  // Whether the last read() met a line that the terminal may have cut, and
  // dropped it; asking forgets it.
  bool takeCut() { return std::exchange(cut_, false); }

  // Before the program writes after an answer: if keys had to be typed for
  // it and the last were ended by Ctrl-D, starts a new line on the screen.
  void endTypedLine() {
    if (waited_ && midLine_ && screen_ >= 0) {
      // Only the screen's look depends on it, so a failure is left alone.
      [[maybe_unused]] const ssize_t written = ::write(screen_, "\n", 1);
    }
    midLine_ = false;
  }

  // Drops the rest of the line: at a terminal only as much of it as has been
  // typed, for Ctrl-D may have ended it, and the next line typed is a new
  // answer.
  void dropRestOfLine() {
    if (!terminal_) {
      std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return;
    }
    const std::string_view rest = input_.unread();
    const std::size_t lineEnd = rest.find('\n');
    const std::size_t count = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
    for (std::size_t i = 0; i < count; ++i) {
      input_.sbumpc();
    }
  }

 private:
  // Takes the number that is all of what is left of the typed line, as
  // `std::cin >> decimal(value)` would take it were the line ended there.
  void takeTypedNumber(int& value) {
    const ScannedNumber scanned = scanNumber(input_.unread());
    for (std::size_t i = 0; i < scanned.length; ++i) {
      input_.sbumpc();
    }
    if (!storeAsInt(scanned, value)) {
      std::cin.setstate(std::ios::failbit);
    }
  }
  // Whether text is a sign and digits, or a part of them, and nothing else.
  static bool isNumberStart(std::string_view text) {
    return scanNumber(text).length == text.size();
  }
  // A line was taken from the terminal; the screen shows it.
  void tookLine() {
    waited_ = true;
    midLine_ = !input_.lastLineEnded();
  }

  InputBuffer& input_;            // standard input, under std::cin
  bool terminal_ = false;         // standard input is a terminal
  int screen_ = -1;               // a descriptor that writes on its screen, or -1
  bool promptsOnScreen_ = false;  // standard output is that screen
  bool waited_ = false;           // the answer was not all typed before its prompt
  bool midLine_ = false;          // the screen's cursor stands in the middle of a line
  bool cut_ = false;              // see takeCut()
};

// ---- Reading the answers ----

// How reading an answer ended.
enum class Read {
  number,      // every number asked for was read
  ended,       // the input ended first
  invalid,     // something else than a number stood where one was due
  tooLarge,    // a number beyond an int: bad input even where the input ends after it
  failed,      // a read failed: error() says why
  lostOutput,  // the prompt could not be written, so nothing was read
  cut,         // a line the terminal may have cut was dropped (LineMayBeCut)
};

// Reads the answers to the dialogue's prompts from standard input: decimal
// numbers, as `std::cin >> value` reads them. A read error (a directory as
// input, a closed descriptor, a terminal that hung up) is not the end of the
// input and must not pass for it: our buffer tells them apart, and keeps
// the errno. Every read is checked, so an error is reported once, by the
// read that met it, with its own reason.
//
// While it lives, std::cin reads through its buffer; one AnswerReader at a
// time, as there is one standard input.
class AnswerReader {
 public:
  AnswerReader() : saved_(std::cin.rdbuf(&input_)) { std::cin.clear(); }
  ~AnswerReader() { std::cin.rdbuf(saved_); }
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // Shows the prompt just written and reads its answer, one number or more,
  // stopping at the first that is not read. Nothing is read once output is
  // lost.
  template <typename... Values>
  Read read(Values&... values) {
    if (!std::cout.flush()) {
      return Read::lostOutput;
    }
    typed_.prompted();
    Read result = Read::number;
    ((result = result == Read::number ? readNumber(values) : result), ...);
    if (result != Read::failed) {
      typed_.endTypedLine();
    }
    return result;
  }

  // Skips the rest of a line that did not hold an answer; false on a read
  // error.
  bool skipLine() {
    std::cin.clear();
    typed_.dropRestOfLine();
    return input_.error() == 0;
  }

  // Why the read that failed did.
  const char* error() const { return std::strerror(input_.error()); }

 private:
  Read readNumber(int& value) {
    typed_.read(value);
    if (input_.error() != 0) {
      return Read::failed;
    }
    if (typed_.takeCut()) {
      return Read::cut;
    }
    if (std::cin) {
      return Read::number;
    }
    // A failed extraction leaves INT_MAX or INT_MIN only for a number beyond
    // an int; anything else leaves 0 or the value untouched.
    if (value == INT_MAX || value == INT_MIN) {
      return Read::tooLarge;
    }
    return std::cin.eof() ? Read::ended : Read::invalid;
  }

  InputBuffer input_;         // standard input, read by read(2)
  std::streambuf* saved_;     // what std::cin read through before
  TypedInput typed_{input_};  // what a terminal needs beyond the reads themselves
};
