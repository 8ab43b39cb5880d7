// Reading lines: the words of the input's lines, as the reader splits them,
// and what reading them tells the screen: where keys that were handed over
// left the terminal's cursor, and a line that the terminal may have cut,
// which is refused.
#pragma once

#include <cstdint>
#include <streambuf>

#include "../../input/input_words.h"
#include "screen.h"

namespace union_find_explore {

class LineReader {
 public:
  LineReader(std::streambuf* input, bool terminal, Screen& screen)
      : input_(input), reader_(input, terminal), screen_(screen) {}

  // Reads the next word of the current line into word; false when the line
  // (whose end is consumed) or the input has ended.
  bool nextWord(Word& word);
  // Discards the rest of the current line.
  void skipLine() { reader_.skipLine(); }
  bool ended() const { return reader_.ended(); }
  // The bytes of the line that ended last, its line end left out.
  std::uint64_t lastLineBytes() const { return reader_.lastLineBytes(); }
  // The input itself, from which a quiet run takes its plain pairs by hand.
  std::streambuf* input() const { return input_; }

 private:
  std::streambuf* input_;
  Reader reader_;
  Screen& screen_;
  long handedOver_ = 0;  // the reader's handedOver() when last looked at
};

}  // namespace union_find_explore
