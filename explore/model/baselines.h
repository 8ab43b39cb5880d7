// The baselines of `compare`: the operations so far replayed on forests built
// again without linking by size, without path compression, without either,
// or linking by rank, set beside the class's own figures. The baselines are
// small and separate from the class, and named as baselines: they are what
// the class is measured against, and what --strategy walks in its place,
// never what the explorer calls the class.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "observed_forest.h"
#include "strategies.h"

namespace union_find_explore {

// What a baseline may follow before its replay is stopped: the forest
// without linking by size can be a chain, whose replay costs N^2/2. On a
// chain of 10^6 nodes in random order each link is a cache miss, and 10^8
// of them take a few seconds; 10^9 took most of a minute.
constexpr std::uint64_t kReplayBudget = 100'000'000;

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

// What a baseline may visit to measure the heights of trees as they link.
// With the size rule it measures only smaller groups, and rarely; without
// it, compression can make it measure a group of most nodes at every link.
// Past it, the replay goes on and its tallest tree ever is a lower bound.
constexpr std::uint64_t kMeasureBudget = 20'000'000;

// Where a baseline keeps its forest: arrays of n ints each that the caller
// owns. A baseline that needs no heights (the observed forest's replay) is
// given no height and members arrays: its tallestEver() stays 0.
// Union by rank needs a rank array besides; the others are given none.
struct BaselineArrays {
  int* parent;             // a root is its own parent
  int* size;               // the size of a root's group; 0 elsewhere, as the class keeps it
  int* height = nullptr;   // a root's height, or a bound of it; scratch elsewhere
  int* members = nullptr;  // each group's nodes as a ring: the next member of the same group
  int* rank = nullptr;     // a root's rank, for union by rank; kept as it was elsewhere
};

// Whether a strategy's baseline needs the rank array.
constexpr bool needsRanks(Strategy strategy) { return namesOf(strategy).rule == LinkRule::rank; }

// A forest built again from the same operations under one strategy:
// compare replays each; under --strategy one of them is the forest the
// explorer shows. For Strategy::both the explorer shows the class itself,
// and a baseline of it serves for the class's tallest tree ever, which the
// class does not keep, and for the observed forest's replay of its log. Here, and nowhere else
// beside the class, are the rules of linking written.
class Baseline {
 public:
  Baseline(int n, Strategy strategy, BaselineArrays arrays);

  int find(int a) { return find(a, kNoMoves); }  // a's root, counting the links followed
  // Merges a's group and b's; without a rule, b's root always goes under a's.
  void unite(int a, int b) { unite(a, b, kNoMoves); }
  // One logged operation, as the class carried it out.
  void apply(Operation op) { apply(op, kNoMoves); }

  // The same, telling moved(node, from, to) of each parent link as they
  // change it, in the class's order: each lookup's re-pointed nodes from
  // the node asked for up, then the root that went under another (from is
  // then the node itself).
  template <typename Moved>
  int find(int a, const Moved& moved);
  template <typename Moved>
  void unite(int a, int b, const Moved& moved);
  template <typename Moved>
  void apply(Operation op, const Moved& moved);
  // Two roots, rootA (the first node's) and rootB, linked by the rule;
  // returns the root of the group now holding both.
  template <typename Moved>
  int merge(int rootA, int rootB, const Moved& moved);

  bool overBudget() const { return links_ > kReplayBudget; }
  // Heights were measured no more: tallestEver() is a lower bound.
  bool unmeasured() const { return measured_ > kMeasureBudget; }
  std::uint64_t links() const { return links_; }
  // The height of the tallest tree the forest has had at any moment.
  int tallestEver() const { return tallestEver_; }
  const int* parents() const { return a_.parent; }
  const int* sizes() const { return a_.size; }  // kept for roots only
  const int* ranks() const { return a_.rank; }  // for union by rank; nullptr otherwise
  int groups() const { return groups_; }

 private:
  static constexpr auto kNoMoves = [](int, int, int) {};

  void link(int child, int root);
  void growHeight(int child, int root);
  int heightOf(int root);

  LinkRule rule_;
  bool compress_;
  BaselineArrays a_;
  int groups_;
  std::uint64_t links_ = 0;
  std::uint64_t measured_ = 0;  // nodes visited to measure heights
  int tallestEver_ = 0;
};

template <typename Moved>
int Baseline::find(int a, const Moved& moved) {
  int root = a;
  while (a_.parent[root] != root) {
    root = a_.parent[root];
    ++links_;
  }
  if (compress_) {
    for (int x = a; a_.parent[x] != root;) {
      const int next = std::exchange(a_.parent[x], root);
      moved(x, next, root);
      x = next;
    }
  }
  return root;
}

template <typename Moved>
void Baseline::unite(int a, int b, const Moved& moved) {
  const int rootA = find(a, moved);
  const int rootB = find(b, moved);
  if (rootA != rootB) {
    merge(rootA, rootB, moved);
  }
}

template <typename Moved>
int Baseline::merge(int rootA, int rootB, const Moved& moved) {
  // The size rule: the smaller group's root goes under the larger's. The
  // rank rule: the lower rank's root under the higher's. On a tie, or with
  // no rule, the first node's root stays; a tie of ranks makes it a rank
  // higher.
  bool aUnder = false;
  if (rule_ == LinkRule::size) {
    aUnder = a_.size[rootA] < a_.size[rootB];
  } else if (rule_ == LinkRule::rank) {
    aUnder = a_.rank[rootA] < a_.rank[rootB];
    a_.rank[rootA] += a_.rank[rootA] == a_.rank[rootB] ? 1 : 0;
  }
  const int root = aUnder ? rootB : rootA;
  const int child = aUnder ? rootA : rootB;
  link(child, root);
  moved(child, child, root);
  return root;
}

template <typename Moved>
void Baseline::apply(Operation op, const Moved& moved) {
  switch (op.kind) {
    case Kind::unite:
      unite(op.a, op.b, moved);
      break;
    case Kind::find:
      find(op.a, moved);
      break;
    case Kind::connected:
      find(op.a, moved);
      find(op.b, moved);
      break;
  }
}

// One row of the comparison.
struct StrategyFigures {
  Strategy strategy;
  std::uint64_t links = 0;  // links followed by every lookup so far
  int tallestEver = 0;      // the height of the tallest tree it ever had
  int tallest = 0;          // and of its tallest tree now
  bool stopped = false;     // its replay was stopped: the figures are lower bounds
  bool unmeasured = false;  // its heights were measured no more: tallestEver is a lower bound
};

struct Comparison {
  std::uint64_t operations = 0;       // operations replayed
  std::uint64_t finds = 0;            // the lookups they made
  std::vector<StrategyFigures> rows;  // in the enum's order
  bool stopped() const;               // some replay was stopped at the budget
  bool unmeasured() const;            // some tallest ever is a lower bound
  // The operations, read again, were not those made: no figure stands.
  bool changed = false;
};

// The scratch that replays and heights need, n ints each, had when first
// needed (a std::bad_alloc when it cannot be); compare's is given back
// once it has compared.
class Comparer {
 public:
  explicit Comparer(int n) : n_(n) {}

  // Every operation of forest's log replayed on the baselines, and the
  // class's own figures; only changed, where the operations read again
  // are not those made.
  Comparison compare(const ObservedForest& forest);
  // The tallest tree of the class's forest.
  Tallest tallest(const ObservedForest& forest);

 private:
  int* scratch(std::unique_ptr<int[]>& array);
  BaselineArrays arrays();

  int n_;
  std::unique_ptr<int[]> parent_;   // a baseline's parent array
  std::unique_ptr<int[]> size_;     // a baseline's group sizes
  std::unique_ptr<int[]> depth_;    // a baseline's heights, then depths, to find the tallest tree
  std::unique_ptr<int[]> members_;  // a baseline's rings of members
  std::unique_ptr<int[]> rank_;     // union by rank's ranks
};

// The scratch a Comparer has for n nodes, in ints a node.
constexpr int kComparerIntsPerNode = 5;

}  // namespace union_find_explore
