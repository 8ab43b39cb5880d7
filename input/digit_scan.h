// The one scan of decimal numbers that both programs read their numbers
// with: an optional sign, then digits, however many, kept to what an int
// (or, for the explorer, a long long) can hold.
#pragma once

#include <cctype>
#include <climits>
#include <cstddef>
#include <istream>
#include <limits>
#include <streambuf>
#include <string_view>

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
