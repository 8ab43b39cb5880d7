// `compare`: the operations so far replayed on baselines, forests built
// again without linking by size, without path compression, or without
// either, set beside the class's own figures. The baselines are small and
// separate from the class, and named as baselines: they are what the class
// is measured against, never what the explorer shows as the structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "observed_forest.h"

namespace union_find_explore {

// What a baseline may follow before its replay is stopped: the forest
// without linking by size can be a chain, whose replay costs N^2/2. On a
// chain of 10^6 nodes in random order each link is a cache miss, and 10^8
// of them take a few seconds; 10^9 took most of a minute.
constexpr std::uint64_t kReplayBudget = 100'000'000;

// The four ways of building the forest that `compare` sets side by side.
enum class Strategy { neither, sizeOnly, compressionOnly, both };

// The tallest tree of a forest: its height (links from its deepest node to
// the root) and its root.
struct Tallest {
  int height = 0;
  int root = 0;
};

// The tallest tree of the forest given by parent (a root is its own
// parent), in time proportional to n; depth is scratch for n ints. Of trees
// equally tall, the one holding the lowest-numbered deepest node.
Tallest tallestTree(const int* parent, int n, int* depth);

// A forest built again from the same operations under one strategy. The
// explorer replays the first three; for Strategy::both it shows the class
// itself, and a baseline of it serves only to set beside the class.
class Baseline {
 public:
  // n nodes on arrays of n ints each that the caller owns.
  Baseline(int n, Strategy strategy, int* parent, int* size);

  int find(int a);           // a's root, counting the links followed
  void unite(int a, int b);  // without linking by size, b's root always goes under a's
  void apply(Operation op);  // one logged operation, as the class carried it out

  bool overBudget() const { return links_ > kReplayBudget; }
  std::uint64_t links() const { return links_; }
  const int* parents() const { return parent_; }
  const int* sizes() const { return size_; }  // kept for roots only

 private:
  bool bySize_;
  bool compress_;
  int* parent_;
  int* size_;
  std::uint64_t links_ = 0;
};

// Replays log[0, count) on baseline, stopping once it is over budget.
void replay(const OperationLog& log, Baseline& baseline, std::size_t count);

// One row of the comparison.
struct StrategyFigures {
  Strategy strategy;
  std::uint64_t links = 0;  // links followed by every lookup so far
  int tallest = 0;          // the height of its tallest tree now
  bool stopped = false;     // its replay was stopped: both figures are lower bounds
};

struct Comparison {
  std::size_t operations = 0;         // operations replayed
  std::uint64_t finds = 0;            // the lookups they made
  std::vector<StrategyFigures> rows;  // neither, size only, compression only, then the class
  bool stopped() const;               // some replay was stopped at the budget
};

// The scratch that replays and heights need, n ints each, had when first
// needed (a std::bad_alloc when it cannot be).
class Comparer {
 public:
  explicit Comparer(int n) : n_(n) {}

  // Every operation of forest's log replayed on the baselines, and the
  // class's own figures.
  Comparison compare(const ObservedForest& forest);
  // The tallest tree of the class's forest.
  Tallest tallest(const ObservedForest& forest);

 private:
  int* scratch(std::unique_ptr<int[]>& array);

  int n_;
  std::unique_ptr<int[]> parent_;  // a baseline's parent array
  std::unique_ptr<int[]> size_;    // a baseline's group sizes
  std::unique_ptr<int[]> depth_;   // depths, to find the tallest tree
};

}  // namespace union_find_explore
