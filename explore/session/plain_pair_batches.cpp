// The quiet run's batches of plain pairs. See plain_pair_batches.h.

#include "plain_pair_batches.h"

namespace union_find_explore {

std::size_t PlainPairBatches::mergeInto(std::streambuf& buffer, ObservedForest& forest) {
  return forEachBatch(buffer, forest.nodeCount(), [&forest](const int* pairs, std::size_t count) {
    forest.uniteQuietly(pairs, count);
  });
}

}  // namespace union_find_explore
