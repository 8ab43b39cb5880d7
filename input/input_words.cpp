// The input words. See input_words.h.

#include "input_words.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

namespace union_find_explore {
namespace {

// What Reader::peek returns where Ctrl-D ended a line: a line end that is
// in no byte.
constexpr int kCut = -2;

// The length of the character of valid UTF-8 that starts text, or 0 when
// text does not start with one.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

void appendEscaped(std::string& text, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  text += "\\x";
  text += kHex[byte >> 4];
  text += kHex[byte & 0xF];
}

}  // namespace

Word Word::of(std::string_view text) {
  Word word;
  for (const char c : text) {
    word.add(c);
  }
  return word;
}

// The next byte, not taken; EOF at the end of the input, or kCut where, at
// a terminal, what was handed over ends without a line end. The end stays
// the end: a terminal reports it once per Ctrl-D, and a second read would
// wait for a line the person meant never to type.
int Reader::peek() {
  if (ended_ || buffer_ == nullptr) {
    ended_ = true;
    return EOF;
  }
  // Only the bytes already handed over are looked at: asking for more
  // would wait for keys.
  const bool fetches = terminal_ && buffer_->in_avail() <= 0;
  if (fetches && last_ != '\n') {
    return kCut;
  }
  const int c = buffer_->sgetc();
  if (fetches && c != EOF) {
    ++handedOver_;
    lastCut_ = ours_ != nullptr && !ours_->lastLineEnded();
    // A line the terminal may have cut is dropped whole, before any of its
    // words is read: its end is in no byte, as Ctrl-D's.
    if (ours_ != nullptr && ours_->dropCutLine()) {
      mayBeCut_ = true;
      return kCut;
    }
  }
  if (c == EOF) {
    ended_ = true;
    if (ours_ != nullptr && ours_->error() != 0) {
      throw std::system_error(ours_->error(), std::generic_category(), "read");
    }
  }
  return c;
}

bool Reader::nextWord(Word& word) {
  word.clear();
  int c = peek();
  while (isBlank(c)) {
    take();
    c = peek();
  }
  if (c == EOF) {
    endLine();
    return false;
  }
  if (c == '\n' || c == kCut) {
    // A cut line's end is in no byte: what comes next starts a new line.
    if (c == kCut) {
      last_ = '\n';
      if (ours_ == nullptr) {
        ++handedOver_;
        lastCut_ = true;
      }
    } else {
      take();
      --lineBytes_;
    }
    endLine();
    return false;
  }
  while (c != EOF && c != kCut && c != '\n' && !isBlank(c)) {
    word.add(static_cast<char>(c));
    take();
    c = peek();
  }
  return true;
}

void Reader::skipLine() {
  Word word;
  while (nextWord(word)) {
  }
}

Number readNumber(const Word& word) {
  Number number;
  const ScannedNumber scanned = word.scanned();
  if (scanned.status == ScannedNumber::noDigits || scanned.length != word.length()) {
    return number;
  }
  number.valid = true;
  number.huge = scanned.status == ScannedNumber::outOfRange;
  number.value = scanned.value;
  number.fits = !number.huge && number.value >= std::numeric_limits<int>::min() &&
                number.value <= std::numeric_limits<int>::max();
  return number;
}

Number readNumber(std::string_view word) { return readNumber(Word::of(word)); }

std::string printable(std::string_view word, std::size_t limit, bool more) {
  std::string text;
  std::size_t end = std::min(word.size(), limit);
  // Cut before a whole character, not inside one encoded in UTF-8.
  while (end < word.size() && end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
    --end;
  }
  const std::string_view shown = word.substr(0, end);
  for (std::size_t i = 0; i < shown.size();) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    if (byte < 0x20 || byte == 0x7F) {
      appendEscaped(text, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      text += shown[i++];
      continue;
    }
    // A C1 control commands a terminal as an escape does, whether it comes
    // as UTF-8 (U+0080 to U+009F) or as a raw byte that is no part of it.
    const std::size_t length = utf8Length(shown.substr(i));
    if (length == 0) {
      if (byte <= 0x9F) {
        appendEscaped(text, byte);
      } else {
        text += shown[i];
      }
      ++i;
    } else if (byte == 0xC2 && static_cast<unsigned char>(shown[i + 1]) <= 0x9F) {
      appendEscaped(text, byte);
      appendEscaped(text, static_cast<unsigned char>(shown[i + 1]));
      i += 2;
    } else {
      text += shown.substr(i, length);
      i += length;
    }
  }
  if (end < word.size() || more) {
    text += "…";
  }
  return text;
}

std::string printable(const Word& word) {
  return printable(word.kept(), kWordShown, !word.whole());
}

std::string numberInMessage(const Number& number, const Word& word) {
  return number.huge ? printable(word) : std::to_string(number.value);
}

}  // namespace union_find_explore
