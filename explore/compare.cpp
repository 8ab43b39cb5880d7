// `compare`: the baselines and their replay. See compare.h.

#include "compare.h"

#include <algorithm>
#include <utility>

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

Baseline::Baseline(int n, Strategy strategy, int* parent, int* size)
    : bySize_(strategy == Strategy::sizeOnly || strategy == Strategy::both),
      compress_(strategy == Strategy::compressionOnly || strategy == Strategy::both),
      parent_(parent),
      size_(size) {
  for (int i = 0; i < n; ++i) {
    parent_[i] = i;
    size_[i] = 1;
  }
}

int Baseline::find(int a) {
  int root = a;
  while (parent_[root] != root) {
    root = parent_[root];
    ++links_;
  }
  if (compress_) {
    for (int x = a; parent_[x] != root;) {
      x = std::exchange(parent_[x], root);
    }
  }
  return root;
}

void Baseline::unite(int a, int b) {
  const int rootA = find(a);
  const int rootB = find(b);
  if (rootA == rootB) {
    return;
  }
  if (bySize_ && size_[rootA] < size_[rootB]) {
    parent_[rootA] = rootB;
    size_[rootB] += size_[rootA];
  } else {
    parent_[rootB] = rootA;
    size_[rootA] += size_[rootB];
  }
}

void Baseline::apply(Operation op) {
  switch (op.kind) {
    case Kind::unite:
      unite(op.a, op.b);
      break;
    case Kind::find:
      find(op.a);
      break;
    case Kind::connected:
      find(op.a);
      find(op.b);
      break;
  }
}

void replay(const OperationLog& log, Baseline& baseline, std::size_t count) {
  for (std::size_t i = 0; i < count && i < log.size(); ++i) {
    baseline.apply(log[i]);
    if (baseline.overBudget()) {
      return;
    }
  }
}

// ---- The comparison ----

bool Comparison::stopped() const {
  return std::any_of(rows.begin(), rows.end(), [](const StrategyFigures& r) { return r.stopped; });
}

int* Comparer::scratch(std::unique_ptr<int[]>& array) {
  if (!array) {
    // Left unset, as make_unique_for_overwrite would leave it (libc++ 14
    // lacks that): every user fills its scratch before it reads it.
    array.reset(new int[static_cast<std::size_t>(n_)]);
  }
  return array.get();
}

Comparison Comparer::compare(const ObservedForest& forest) {
  int* const parent = scratch(parent_);
  int* const size = scratch(size_);
  int* const depth = scratch(depth_);
  Comparison comparison;
  comparison.operations = forest.log().size();
  comparison.finds = forest.counters().finds;
  for (const Strategy strategy :
       {Strategy::neither, Strategy::sizeOnly, Strategy::compressionOnly}) {
    Baseline baseline(n_, strategy, parent, size);
    replay(forest.log(), baseline, forest.log().size());
    comparison.rows.push_back({strategy, baseline.links(),
                               tallestTree(baseline.parents(), n_, depth).height,
                               baseline.overBudget()});
  }
  comparison.rows.push_back(
      {Strategy::both, forest.counters().links, tallest(forest).height, false});
  return comparison;
}

Tallest Comparer::tallest(const ObservedForest& forest) {
  return tallestTree(forest.parents(), n_, scratch(depth_));
}

}  // namespace union_find_explore
