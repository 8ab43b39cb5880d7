// Reading lines. See line_reader.h.

#include "line_reader.h"

namespace union_find_explore {

// Once keys are handed over, the terminal's cursor stands after them if
// Ctrl-D did it.
bool LineReader::nextWord(Word& word) {
  const bool more = reader_.nextWord(word);
  if (reader_.handedOver() != handedOver_) {
    handedOver_ = reader_.handedOver();
    screen_.keysHandedOver(reader_.lastCut());
  }
  if (reader_.takeMayBeCut()) {
    screen_.reject(LineMayBeCut{});
  }
  return more;
}

}  // namespace union_find_explore
