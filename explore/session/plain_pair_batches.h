// The quiet run's plain pairs, merged in batches: the lines that are
// nothing but a pair of node numbers (input/plain_pair_reader.h) go to the
// forest without words, strings or a report for each.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

#include "../model/observed_forest.h"

namespace union_find_explore {

// Hands the forest every plain pair from where the input stands, in
// batches of 4,096, until a line of another form (or the end); returns how
// many it merged.
class PlainPairBatches {
 public:
  std::size_t mergeInto(std::streambuf& buffer, ObservedForest& forest);

 private:
  std::unique_ptr<int[]> batch_;  // one batch of pairs, had when first needed
};

}  // namespace union_find_explore
