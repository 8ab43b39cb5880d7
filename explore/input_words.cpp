// The input words. See input_words.h.

#include "input_words.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace union_find_explore {

bool Reader::nextWord(std::string& word) {
  word.clear();
  // The end stays the end: a terminal reports it once per Ctrl-D, and a
  // second read would wait for a line the person meant never to type.
  if (buffer_ == nullptr || ended_) {
    ended_ = true;
    return false;
  }
  int c = buffer_->sgetc();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
    c = buffer_->snextc();
  }
  if (c == EOF) {
    ended_ = true;
    return false;
  }
  if (c == '\n') {
    buffer_->sbumpc();
    return false;
  }
  while (c != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f' && c != '\n') {
    word.push_back(static_cast<char>(c));
    c = buffer_->snextc();
  }
  // A last line without its line end (Ctrl-D typed after a word) ends here.
  ended_ = c == EOF;
  return true;
}

void Reader::skipLine() {
  std::string word;
  while (nextWord(word)) {
  }
}

Number readNumber(std::string_view word) {
  Number number;
  std::string_view digits = word;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return number;
  }
  number.valid = true;
  // from_chars takes a leading '-' but not a '+'.
  const std::string_view text = word.front() == '+' ? word.substr(1) : word;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
  number.huge = error != std::errc{};
  number.fits = !number.huge && number.value >= std::numeric_limits<int>::min() &&
                number.value <= std::numeric_limits<int>::max();
  return number;
}

std::string printable(std::string_view word, std::size_t limit) {
  std::string text;
  std::size_t end = std::min(word.size(), limit);
  // Cut before a whole character, not inside one encoded in UTF-8.
  while (end < word.size() && end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
    --end;
  }
  for (const char c : word.substr(0, end)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  if (end < word.size()) {
    text += "…";
  }
  return text;
}

std::string numberInMessage(const Number& number, std::string_view word) {
  return number.huge ? printable(word, kWordShown) : std::to_string(number.value);
}

}  // namespace union_find_explore
