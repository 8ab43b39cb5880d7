// The quiet run's batches of plain pairs. See plain_pair_batches.h.

#include "plain_pair_batches.h"

#include <memory>

#include "../../input/plain_pair_reader.h"

namespace union_find_explore {

std::size_t PlainPairBatches::mergeInto(std::streambuf& buffer, ObservedForest& forest) {
  constexpr std::size_t kBatch = 4096;
  if (!batch_) {
    batch_ = std::make_unique<int[]>(2 * kBatch);
  }
  std::size_t merged = 0;
  while (const std::size_t count =
             readPlainPairs(buffer, forest.nodeCount(), batch_.get(), kBatch)) {
    forest.uniteQuietly(batch_.get(), count);
    merged += count;
  }
  return merged;
}

}  // namespace union_find_explore
