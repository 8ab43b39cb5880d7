// The tallest tree of a forest, kept as it changes. See kept_tallest.h.

#include "kept_tallest.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace union_find_explore {

void KeptTallest::start(int n) {
  n_ = n;
  height_.assign(static_cast<std::size_t>(n), 0);
  deepest_.resize(static_cast<std::size_t>(n));
  std::iota(deepest_.begin(), deepest_.end(), 0);
  best_ = 0;
  stale_ = false;
}

void KeptTallest::lookedUp(const int* parent, const Lookup& lookup) {
  if (stale_ || lookup.repointed.empty()) {
    return;  // nothing re-pointed, nothing lowered
  }
  // Compression only lowers nodes: the tree is as tall as before while its
  // deepest node stands where it stood, and that node is still the
  // lowest-numbered of the deepest.
  const int root = lookup.root();
  const auto at = static_cast<std::size_t>(root);
  int depth = 0;
  for (int x = deepest_[at]; x != root; x = parent[x]) {
    ++depth;
  }
  if (depth != height_[at]) {
    stale_ = true;
  }
}

void KeptTallest::linked(int under, int root) {
  if (stale_) {
    return;
  }
  const auto u = static_cast<std::size_t>(under);
  const auto r = static_cast<std::size_t>(root);
  const int below = height_[u] + 1;
  if (below > height_[r] || (below == height_[r] && deepest_[u] < deepest_[r])) {
    height_[r] = below;
    deepest_[r] = deepest_[u];
  }
  // The new tree is at least as tall as either of its two, one of which may
  // have been the tallest.
  offer(root);
}

void KeptTallest::offer(int root) {
  const auto r = static_cast<std::size_t>(root);
  const auto b = static_cast<std::size_t>(best_);
  if (height_[r] > height_[b] || (height_[r] == height_[b] && deepest_[r] < deepest_[b]) ||
      best_ == root) {
    best_ = root;
  }
}

Tallest KeptTallest::tallest(const int* parent, std::vector<int>& scratch) {
  if (stale_) {
    measure(parent, scratch);
  }
  // best_ is a root unless a link took it under another, which offered
  // that other in its place.
  return Tallest{height_[static_cast<std::size_t>(best_)], best_};
}

void KeptTallest::measure(const int* parent, std::vector<int>& scratch) {
  // Each node's depth, as tallestTree leaves it in its scratch, and its root,
  // each path walked once; then, in node order, each tree's deepest node,
  // the lowest-numbered of equals.
  const auto n = static_cast<std::size_t>(n_);
  scratch.resize(2 * n);
  int* const depth = scratch.data();
  int* const rootOf = depth + n;
  tallestTree(parent, n_, depth);
  std::fill(rootOf, rootOf + n, -1);
  height_.assign(n, -1);
  deepest_.resize(n);
  for (int x = 0; x < n_; ++x) {
    int y = x;
    while (rootOf[y] < 0 && parent[y] != y) {
      y = parent[y];
    }
    const int root = rootOf[y] < 0 ? y : rootOf[y];
    for (int z = x; rootOf[z] < 0; z = parent[z]) {
      rootOf[z] = root;
    }
    const auto r = static_cast<std::size_t>(root);
    if (depth[x] > height_[r]) {
      height_[r] = depth[x];
      deepest_[r] = x;
    }
  }
  best_ = 0;
  for (int x = 0; x < n_; ++x) {
    if (parent[x] == x) {
      offer(x);
    }
  }
  stale_ = false;
}

}  // namespace union_find_explore
