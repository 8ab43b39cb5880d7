// The baselines of `compare` and their replay. See baselines.h.

#include "baselines.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "../../structure/array_for_overwrite.h"

namespace union_find_explore {

Tallest tallestTree(const int* parent, int n, int* depth) {
  std::fill(depth, depth + n, -1);
  Tallest best;
  int deepest = -1;
  for (int x = 0; x < n; ++x) {
    int y = x;
    int steps = 0;
    while (depth[y] < 0 && parent[y] != y) {
      y = parent[y];
      ++steps;
    }
    if (depth[y] < 0) {
      depth[y] = 0;
    }
    const int total = steps + depth[y];
    for (int z = x, d = total; z != y; z = parent[z], --d) {
      depth[z] = d;
    }
    if (deepest < 0 || total > best.height) {
      best.height = total;
      deepest = x;
    }
  }
  if (deepest >= 0) {
    int root = deepest;
    while (parent[root] != root) {
      root = parent[root];
    }
    best.root = root;
  }
  return best;
}

// ---- The baselines ----

Baseline::Baseline(int n, Strategy strategy, BaselineArrays arrays)
    : rule_(namesOf(strategy).rule),
      compress_(namesOf(strategy).compresses),
      a_(arrays),
      groups_(n) {
  for (int i = 0; i < n; ++i) {
    a_.parent[i] = i;
    a_.size[i] = 1;
  }
  if (rule_ == LinkRule::rank) {
    std::fill(a_.rank, a_.rank + n, 0);
  }
  if (a_.height != nullptr) {
    std::fill(a_.height, a_.height + n, 0);
    std::iota(a_.members, a_.members + n, 0);
  }
}

// The tallest tree ever is the tallest just after some link, as a tree
// grows only when a root goes under another (compression only lowers it).
// Just after child goes under root, the tree is max(h(root), h(child) + 1)
// tall, h the heights of that moment. h(root) is at most tallestEver_,
// which has counted root's tree at every moment so far; so tallestEver_
// grows to h(child) + 1 when that is more, and the figure is exact.
//
// height[] holds for each root the recurrence above: exact without
// compression, a bound with it, since compression lowers trees unseen.
// When the bound says the child's tree may raise the tallest, it is
// measured. Measuring costs the child's group: with linking by size the
// smaller group, so that no node is measured more than log2(n) times.
void Baseline::growHeight(int child, int root) {
  int grown = a_.height[child] + 1;
  bool exact = !compress_;
  if (compress_ && grown > tallestEver_ && !unmeasured()) {
    grown = heightOf(child) + 1;
    exact = true;
  }
  // A bound past the measuring budget may overstate: the tallest stays a
  // lower bound.
  if (exact) {
    tallestEver_ = std::max(tallestEver_, grown);
  }
  a_.height[root] = std::max(a_.height[root], grown);
  a_.height[child] = -1;  // scratch now, as for every node that is not a root
  std::swap(a_.members[child], a_.members[root]);  // the two rings become one
}

// child, a root, goes under root; the heights, where they are kept, are
// measured first, on the two trees as they stand.
void Baseline::link(int child, int root) {
  if (a_.height != nullptr) {
    growHeight(child, root);
  }
  a_.parent[child] = root;
  a_.size[root] += a_.size[child];
  a_.size[child] = 0;
  --groups_;
}

// The height of root's tree, walking its ring of members. A depth found is
// kept in height[] (scratch for nodes that are not roots, -1 between
// measures) so that each node is walked once; and set back afterwards.
int Baseline::heightOf(int root) {
  int height = 0;
  int* const depth = a_.height;
  for (int x = a_.members[root]; x != root; x = a_.members[x]) {
    int y = x;
    int steps = 0;
    while (y != root && depth[y] < 0) {
      y = a_.parent[y];
      ++steps;
    }
    const int total = steps + (y == root ? 0 : depth[y]);
    for (int z = x, d = total; z != y; z = a_.parent[z], --d) {
      depth[z] = d;
    }
    height = std::max(height, total);
    measured_ += static_cast<std::uint64_t>(steps) + 1;
  }
  for (int x = a_.members[root]; x != root; x = a_.members[x]) {
    depth[x] = -1;
  }
  measured_ += static_cast<std::uint64_t>(a_.size[root]);
  a_.height[root] = height;
  return height;
}

// ---- The comparison ----

bool Comparison::stopped() const {
  return std::any_of(rows.begin(), rows.end(), [](const StrategyFigures& r) { return r.stopped; });
}

bool Comparison::unmeasured() const {
  return std::any_of(rows.begin(), rows.end(),
                     [](const StrategyFigures& r) { return r.unmeasured; });
}

int* Comparer::scratch(std::unique_ptr<int[]>& array) {
  if (!array) {
    // Left unset: every user fills its scratch before it reads it.
    array = arrayForOverwrite<int>(static_cast<std::size_t>(n_));
  }
  return array.get();
}

BaselineArrays Comparer::arrays() {
  return {scratch(parent_), scratch(size_), scratch(depth_), scratch(members_), scratch(rank_)};
}

Comparison Comparer::compare(const ObservedForest& forest) {
  const BaselineArrays scratchArrays = arrays();
  Comparison comparison;
  comparison.operations = forest.operationsKept();
  comparison.finds = forest.counters().finds;
  for (const Strategy strategy : kRowOrder) {
    Baseline baseline(n_, strategy, scratchArrays);
    // Stopped once over budget; the operations are still read to their
    // end, where they are read again, to know that they read as made.
    if (!forest.forEachOperation([&baseline](Operation op) {
          if (!baseline.overBudget()) {
            baseline.apply(op);
          }
        })) {
      comparison.changed = true;
      comparison.rows.clear();
      break;
    }
    StrategyFigures figures{strategy, baseline.links(),      baseline.tallestEver(),
                            0,        baseline.overBudget(), baseline.unmeasured()};
    if (strategy == Strategy::both && forest.strategy() == Strategy::both) {
      // The class's own figures; its baseline gave only the tallest ever.
      figures.links = forest.counters().links;
      figures.tallest = tallest(forest).height;
    } else {
      figures.tallest = tallestTree(baseline.parents(), n_, scratchArrays.height).height;
    }
    // Unmeasured, the tallest ever is still at least the tallest now.
    figures.tallestEver = std::max(figures.tallestEver, figures.tallest);
    comparison.rows.push_back(figures);
  }
  // The scratch goes back once the comparison is made: until compare is
  // asked again, a drawing may have the memory it was promised for.
  parent_.reset();
  size_.reset();
  depth_.reset();
  members_.reset();
  rank_.reset();
  return comparison;
}

Tallest Comparer::tallest(const ObservedForest& forest) {
  return tallestTree(forest.parents(), n_, scratch(depth_));
}

}  // namespace union_find_explore
