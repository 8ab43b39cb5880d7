// The tallest tree of a forest, kept as the forest changes: for the page,
// which shows it at every step of a forest of millions of nodes, where
// measuring it anew costs the whole forest each time.
#pragma once

#include <vector>

#include "baselines.h"
#include "observed_forest.h"

namespace union_find_explore {

// Each tree's height and its lowest-numbered deepest node are kept by its
// root. A link sets the new tree's from its two trees' in constant time. A
// lookup that compressed its path lowered its tree only if it re-pointed a
// node above the tree's deepest node, which a walk from that node to the
// root tells; only then is the forest measured whole again. Under the size
// or rank rule that walk is at most log2 n links; the figures are those
// tallestTree gives, ties and all.
class KeptTallest {
 public:
  // Every node a tree of its own.
  void start(int n);
  // A lookup of one step made (its path as walked, before the step's link).
  void lookedUp(const int* parent, const Lookup& lookup);
  // The step's link: root under went under root.
  void linked(int under, int root);
  // Steps were taken without telling: the next tallest() measures anew.
  void forget() { stale_ = true; }

  // The tallest tree of the forest given by parent, as tallestTree gives it,
  // measured anew (in time proportional to n) only when it must be; scratch
  // is room for n ints, kept between calls.
  Tallest tallest(const int* parent, std::vector<int>& scratch);

 private:
  void measure(const int* parent, std::vector<int>& scratch);
  void offer(int root);

  int n_ = 0;
  std::vector<int> height_;   // by root: links from its deepest node
  std::vector<int> deepest_;  // by root: its lowest-numbered node of that depth
  int best_ = 0;              // the root of the tallest tree
  bool stale_ = true;
};

}  // namespace union_find_explore
