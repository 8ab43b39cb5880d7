// The observed forest watched late: what a run that watched no operation
// rebuilds when something is first drawn, and the checks it makes in place
// of those that watching makes. See observed_forest.h.

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "observed_forest.h"

namespace union_find_explore {

ObservedForest::Watch ObservedForest::watch() {
  if (watched()) {
    return Watch::asWatched;
  }
  const auto nodes = static_cast<std::size_t>(n_);
  if (mayGrow_ && !mayGrow_(nodes * sizeof(ChildLinks))) {
    return Watch::noMemory;
  }
  try {
    childLinks_.reset(new ChildLinks[nodes]);
  } catch (const std::bad_alloc&) {
    return Watch::noMemory;
  }
  checkArrays();
  if (!log_.stopped() && replayIntoChildLinks()) {
    return Watch::asWatched;
  }
  linkInNodeOrder();
  return Watch::inNodeOrder;
}

// The log replayed from the start on a forest of its own, built as the
// class builds (by size, a tie keeping the first root, with full path
// compression), moving each child as a watched operation would have: the
// first lookup's re-pointed nodes from the bottom up, then the second's,
// then the root that went under. False when the replay's two arrays
// cannot be had.
bool ObservedForest::replayIntoChildLinks() {
  const auto nodes = static_cast<std::size_t>(n_);
  if (mayGrow_ && !mayGrow_(2 * nodes * sizeof(int))) {
    return false;
  }
  std::unique_ptr<int[]> parent;
  std::unique_ptr<int[]> size;
  try {
    parent.reset(new int[nodes]);
    size.reset(new int[nodes]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int x = 0; x < n_; ++x) {
    parent[x] = x;
    size[x] = 1;
  }
  std::uint64_t links = 0;
  std::uint64_t finds = 0;
  const auto lookup = [&](int a) {
    ++finds;
    int root = a;
    while (parent[root] != root) {
      root = parent[root];
      ++links;
    }
    for (int x = a; parent[x] != root;) {
      const int next = parent[x];
      unlinkChild(x, next);
      appendChild(x, root);
      parent[x] = root;
      x = next;
    }
    return root;
  };
  for (std::size_t i = 0; i < log_.size(); ++i) {
    const Operation op = log_[i];
    if (op.kind == Kind::find) {
      lookup(op.a);
      continue;
    }
    const int rootA = lookup(op.a);
    const int rootB = lookup(op.b);
    if (op.kind == Kind::connected || rootA == rootB) {
      continue;
    }
    const bool aUnder = size[rootA] < size[rootB];
    const int root = aUnder ? rootB : rootA;
    const int under = aUnder ? rootA : rootB;
    parent[under] = root;
    size[root] += size[under];
    size[under] = 0;
    appendChild(under, root);
  }
  if (links != counters_.links || finds != counters_.finds) {
    broken("internal check failed: replaying the log follows " + std::to_string(links) +
           " links in " + std::to_string(finds) + " finds, the class " +
           std::to_string(counters_.links) + " in " + std::to_string(counters_.finds));
  }
  for (int x = 0; x < n_; ++x) {
    if (parent[x] != parents_[x] || size[x] != sizes_[x]) {
      broken("internal check failed: replaying the log gives node " + std::to_string(x) +
             " parent " + std::to_string(parent[x]) + " and size " + std::to_string(size[x]) +
             ", the class " + std::to_string(parents_[x]) + " and " + std::to_string(sizes_[x]));
    }
  }
  return true;
}

// The children of each node in node order: all that the class's arrays
// say, once the log no longer says in which order they joined.
void ObservedForest::linkInNodeOrder() {
  for (int x = 0; x < n_; ++x) {
    childLinks_[x] = ChildLinks{};
  }
  for (int x = 0; x < n_; ++x) {
    if (parents_[x] != x) {
      appendChild(x, parents_[x]);
    }
  }
}

void ObservedForest::checkArrays() const {
  if (!unwatchedOps_) {
    return;
  }
  std::uint64_t roots = 0;
  std::uint64_t total = 0;
  for (int x = 0; x < n_; ++x) {
    const bool root = parents_[x] == x;
    if (parents_[x] < 0 || parents_[x] >= n_ || (root ? sizes_[x] < 1 : sizes_[x] != 0)) {
      broken("internal check failed: node " + std::to_string(x) + " has parent " +
             std::to_string(parents_[x]) + " and size " + std::to_string(sizes_[x]));
    }
    roots += root ? 1 : 0;
    total += static_cast<std::uint64_t>(sizes_[x]);
  }
  const auto groups = static_cast<std::uint64_t>(groupCount());
  if (roots != groups || total != static_cast<std::uint64_t>(n_) ||
      counters_.merges != static_cast<std::uint64_t>(n_) - groups) {
    broken("internal check failed: " + std::to_string(roots) + " roots of groups adding up to " +
           std::to_string(total) + " nodes after " + std::to_string(counters_.merges) +
           " merges, the class counts " + std::to_string(groups) + " groups");
  }
}

}  // namespace union_find_explore
