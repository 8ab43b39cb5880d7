// Standard input for both programs: our own read(2) buffer under std::cin,
// one scan of decimal numbers, and, at a terminal, the line end that Ctrl-D
// leaves out put back on the screen. The dialogue (dialogue.h) reads through
// AnswerReader and nothing else.
//
// Nothing here looks into the C library's FILE or depends on the streams
// being synchronised with stdio: the buffer knows what each read handed
// over and why a read failed. So it builds with any C and C++ library.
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

// ---- What the input may start with, and what a terminal may cut ----

// The UTF-8 byte-order mark, which some editors put at the start of a text
// file: the input's first bytes, when they are this, are skipped.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How many bytes of a byte-order mark text starts with: all of it or none.
inline std::size_t byteOrderMarkLength(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// A terminal in its usual, canonical mode keeps this many bytes of a line
// (Linux: 4095) and drops what is typed beyond them, up to Enter.
inline constexpr std::size_t kTerminalLineKept = 4095;

// Whether a line that a terminal handed over, as one read, may have been
// cut: as long before its end (Enter, or Ctrl-D) as the terminal keeps.
// What it holds cannot be trusted: a number may stop where the cut fell.
inline bool terminalLineMayBeCut(std::string_view line) {
  const std::size_t typed = line.size() - (line.ends_with('\n') ? 1 : 0);
  return typed >= kTerminalLineKept;
}

// What both programs say of such a line, after their name:
// `complain(LineMayBeCut{})`.
struct LineMayBeCut {};
inline std::ostream& operator<<(std::ostream& out, LineMayBeCut) {
  return out << "a line of " << kTerminalLineKept
             << " bytes or more may have been cut by the terminal; "
                "give long input from a file or a pipe";
}

// What both programs say of a node count that is not there, and of one
// that is not a number.
inline constexpr std::string_view kNoCount = "input ended before the node count";
struct ExpectedCount {};
inline std::ostream& operator<<(std::ostream& out, ExpectedCount) {
  return out << "expected a node count between 0 and " << INT_MAX;
}

// The question both programs ask for the count.
inline constexpr std::string_view kCountPrompt = "How many nodes would you like? ";

// What both programs say of a count past what an int holds, and of a
// negative one: `complain(CountBeyondRange{})`, `complain(CountBelowZero{n})`.
struct CountBeyondRange {};
inline std::ostream& operator<<(std::ostream& out, CountBeyondRange) {
  return out << "node count is beyond the range 0 to " << INT_MAX;
}
struct CountBelowZero {
  long long count;
};
inline std::ostream& operator<<(std::ostream& out, CountBelowZero below) {
  return out << "node count " << below.count << " is not between 0 and " << INT_MAX;
}

// ---- Standard input, a read at a time ----

// Standard input read with read(2) into a block of our own. It keeps what
// the last read handed over (from a terminal, the line just typed), and
// tells a read error, with its errno, from the end of the input. The end
// stays the end, as with stdio: a terminal reports it once per Ctrl-D, and
// another read would wait for a line the person meant never to type. So
// does an error.
//
// There is one standard input, so there is one block: it lives in static
// storage, neither on the stack, which a small `ulimit -s` leaves little
// of, nor on the heap, where an allocation could fail before anything is
// ready to report it.
class InputBuffer : public std::streambuf {
 public:
  InputBuffer() : terminal_(isatty(STDIN_FILENO) != 0) { setg(block(), block(), block()); }
  InputBuffer(const InputBuffer&) = delete;
  InputBuffer& operator=(const InputBuffer&) = delete;

  // What the last read handed over and has not been taken yet.
  std::string_view unread() const { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }
  // What the last read handed over, all of it; empty once the input ended.
  std::string_view lastRead() const {
    return {eback(), static_cast<std::size_t>(egptr() - eback())};
  }
  // Whether what the last read handed over ended with a line end.
  bool lastLineEnded() const { return egptr() > eback() && egptr()[-1] == '\n'; }

  // The errno of the read that failed, or 0 while none has.
  int error() const { return error_; }

  // Whether the last read came from a terminal and handed over a line that
  // the terminal may have cut (see terminalLineMayBeCut); if so, drops what
  // is left of it. True once for each such line.
  bool dropCutLine() {
    if (!std::exchange(mayBeCut_, false)) {
      return false;
    }
    setg(eback(), egptr(), egptr());
    return true;
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    setg(block(), block(), block());
    mayBeCut_ = false;
    std::size_t held = 0;
    while (!ended_ && error_ == 0) {
      const ssize_t count = ::read(STDIN_FILENO, block() + held, blockBytes - held);
      if (count > 0) {
        held += static_cast<std::size_t>(count);
        // The input's first bytes are read on until they are known to be,
        // or not to be, a byte-order mark, which is then skipped.
        if (first_ && isMarkStart({block(), held})) {
          continue;
        }
        const std::size_t mark = first_ ? byteOrderMarkLength({block(), held}) : 0;
        first_ = false;
        if (mark == held) {
          held = 0;
          continue;
        }
        mayBeCut_ = terminal_ && terminalLineMayBeCut({block(), held});
        setg(block(), block() + mark, block() + held);
        return traits_type::to_int_type(*gptr());
      }
      if (count == 0) {
        ended_ = true;
      } else if (errno != EINTR) {
        error_ = errno;
      }
    }
    // A start of the mark and then the end is input of its own.
    if (held > 0) {
      setg(block(), block(), block() + held);
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
  }

 private:
  static constexpr std::size_t blockBytes = std::size_t{1} << 16;
  static char* block() {
    static char storage[blockBytes];
    return storage;
  }

  // Whether text is the start of a byte-order mark, and not yet all of it.
  static bool isMarkStart(std::string_view text) {
    return text.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(text);
  }

  bool terminal_ = false;  // standard input is a terminal
  bool first_ = true;      // nothing has been read yet
  bool mayBeCut_ = false;  // see dropCutLine()
  bool ended_ = false;     // a read returned nothing: the input has ended
  int error_ = 0;          // errno of the read that failed, 0 while none has
};

// ---- Decimal numbers ----

// What a scan of a decimal number (an optional sign, then digits) found.
struct ScannedNumber {
  enum Status {
    number,      // value is the number
    noDigits,    // no digit came, after the sign if there was one; value is 0
    outOfRange,  // beyond a long long: value is LLONG_MAX or LLONG_MIN
  };
  long long value = 0;
  Status status = noDigits;
  std::size_t length = 0;  // bytes of the sign and digits taken
};

// The digit scan both programs share, taking a byte at a time, so that it
// holds nothing of a number however long it is: a sign first, then digits
// for as long as they come. Past the range of a long long the digits are
// still taken, and the value stays clamped.
class DigitScan {
 public:
  // Takes c if it continues the number; false, taking nothing, where the
  // number has ended.
  bool take(char c) {
    if (length_ == 0 && (c == '+' || c == '-')) {
      negative_ = c == '-';
      ++length_;
      return true;
    }
    if (c < '0' || c > '9') {
      return false;
    }
    const auto digit = static_cast<unsigned>(c - '0');
    // A negative number may go one further than a positive one.
    const unsigned long long limit =
        static_cast<unsigned long long>(LLONG_MAX) + (negative_ ? 1 : 0);
    if (!outOfRange_) {
      if (magnitude_ > (limit - digit) / 10) {
        outOfRange_ = true;
      } else {
        magnitude_ = magnitude_ * 10 + digit;
      }
    }
    digits_ = true;
    ++length_;
    return true;
  }

  // What was scanned so far.
  ScannedNumber result() const {
    if (!digits_) {
      return {0, ScannedNumber::noDigits, length_};
    }
    if (outOfRange_) {
      return {negative_ ? LLONG_MIN : LLONG_MAX, ScannedNumber::outOfRange, length_};
    }
    // The magnitude of LLONG_MIN is no long long: negate in unsigned terms.
    const long long value =
        negative_ ? static_cast<long long>(0 - magnitude_) : static_cast<long long>(magnitude_);
    return {value, ScannedNumber::number, length_};
  }

 private:
  unsigned long long magnitude_ = 0;  // the digits' value, while in range
  std::size_t length_ = 0;            // bytes taken
  bool negative_ = false;             // the sign was '-'
  bool digits_ = false;               // a digit was taken
  bool outOfRange_ = false;           // the digits went beyond a long long
};

// Scans the decimal number at the start of text. A word is a number when
// the scan says so and its length is the word's: "5y" scans as 5 of length 1.
inline ScannedNumber scanNumber(std::string_view text) {
  DigitScan scan;
  for (const char c : text) {
    if (!scan.take(c)) {
      break;
    }
  }
  return scan.result();
}

// Stores a scanned number in value as extracting an int does: 0 where
// there were no digits, INT_MAX or INT_MIN beyond an int's range; false in
// those cases, where the extraction fails.
inline bool storeAsInt(const ScannedNumber& scanned, int& value) {
  if (scanned.status == ScannedNumber::noDigits) {
    value = 0;
  } else if (scanned.value > INT_MAX) {
    value = INT_MAX;
  } else if (scanned.value < INT_MIN) {
    value = INT_MIN;
  } else {
    value = static_cast<int>(scanned.value);
    return true;
  }
  return false;
}

// `in >> decimal(value)` extracts an int exactly as `in >> value` does with
// libstdc++ in the C locale: blanks skipped, a sign and digits taken, and a
// value beyond an int (or none at all) fails the stream, leaving INT_MAX or
// INT_MIN (or 0). It holds a few bytes however long the number is, whereas
// libc++'s own extraction keeps every digit. It is an extractor, not a
// num_get facet, because imbuing a facet allocates a locale, and nothing
// may be allocated before the dialogue can report a lack of memory.
struct Decimal {
  int& value;
};
inline Decimal decimal(int& value) { return {value}; }

inline std::istream& operator>>(std::istream& in, Decimal number) {
  const std::istream::sentry ready(in);  // skips the blanks, and fails at the end
  if (!ready) {
    return in;
  }
  std::streambuf& buffer = *in.rdbuf();
  std::ios_base::iostate state = std::ios_base::goodbit;
  DigitScan scan;
  for (;;) {
    const int c = buffer.sgetc();
    if (c == std::char_traits<char>::eof()) {
      state |= std::ios_base::eofbit;
      break;
    }
    if (!scan.take(static_cast<char>(c))) {
      break;
    }
    buffer.sbumpc();
  }
  if (!storeAsInt(scan.result(), number.value)) {
    state |= std::ios_base::failbit;
  }
  in.setstate(state);
  return in;
}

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
