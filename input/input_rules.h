// What both programs take of the input's shape, and say of it: a byte-order
// mark that starts it, a line a terminal may have cut, and the words for a
// node count that is missing, unreadable or out of range, with the question
// that asks for it.
#pragma once

#include <climits>
#include <cstddef>
#include <ostream>
#include <string_view>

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
