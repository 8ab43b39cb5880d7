// The quiet run's plain pairs, merged in batches: the lines that are
// nothing but a pair of node numbers (input/plain_pair_reader.h) go to the
// forest without words, strings or a report for each.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

#include "../../input/plain_pair_reader.h"
#include "../model/observed_forest.h"

namespace union_find_explore {

class PlainPairBatches {
 public:
  // Hands the forest every plain pair from where the input stands, until a
  // line of another form (or the end); returns how many it merged.
  std::size_t mergeInto(std::streambuf& buffer, ObservedForest& forest);

  // Hands take(pairs, count) each batch of up to 4,096 plain pairs of nodes
  // below n from where the input stands (pairs[0], pairs[1] the first),
  // until a line of another form (or the end); returns how many pairs.
  template <typename Take>
  std::size_t forEachBatch(std::streambuf& buffer, int n, const Take& take) {
    constexpr std::size_t kBatch = 4096;
    if (!batch_) {
      batch_ = std::make_unique<int[]>(2 * kBatch);
    }
    std::size_t taken = 0;
    while (const std::size_t count = readPlainPairs(buffer, n, batch_.get(), kBatch)) {
      take(static_cast<const int*>(batch_.get()), count);
      taken += count;
    }
    return taken;
  }

 private:
  std::unique_ptr<int[]> batch_;  // one batch of pairs, had when first needed
};

}  // namespace union_find_explore
