// The disjoint-set (union-find) structure: N nodes in groups, each group a
// tree of parent links whose root names it. Groups merge by size (the
// smaller tree goes under the root of the larger) and every lookup
// compresses the path it walked. The dialogue (main.cpp), the explorer, the
// web page, the tests, the benchmarks and the fuzz targets all use this
// one class.
#pragma once

#include <iostream>
#include <limits>
#include <memory>

#include "array_for_overwrite.h"
#include "listing_line.h"

// Writes one trace line of the structure. It lives out of line and is marked
// cold so that the tracing branches, taken only in a tracing build, leave the
// hot lookup and merge code as small as if they were not there. Its parts,
// numbers and string literals, come by value: taken by reference, each
// number would be stored to memory on every lookup and merge, traced or not.
template <typename... Parts>
[[gnu::cold, gnu::noinline]] void traceLine(Parts... parts) {
  (std::cout << ... << parts) << std::endl;
}

class UnionFind {
 public:
  int N;                             // number of nodes, fixed at construction
  std::unique_ptr<int[]> parents;    // parent of each node; a root is its own parent
  std::unique_ptr<int[]> groupSize;  // size of a root's group; 0 for every non-root
  int groupCount;                    // number of groups: N, less one per merge
  bool debug;                        // trace lookups and merges on standard output
  int compareCount = 0;              // nodes examined by countGroups (wraps, never read)
  int getParentCount;                // links followed by getGroup (wraps, never read)

  // Builds n nodes, each the root of a group of one, and announces them.
  // Throws std::bad_alloc, before writing anything, when the storage cannot
  // be had; a negative n is such a count.
  UnionFind(int n, bool _debug)
      : N(n),
        parents(arrayForOverwrite<int>(static_cast<std::size_t>(n))),
        groupSize(arrayForOverwrite<int>(static_cast<std::size_t>(n))),
        groupCount(n),
        debug(_debug),
        getParentCount(0) {
    std::cout << "UnionFind constructor: Creating " << n << " nodes " << std::endl;
    for (int i = 0; i < n; ++i) {
      parents[i] = i;
      groupSize[i] = 1;
    }
  }

  // Returns the number of roots, found by examining every node.
  int countGroups() {
    const int* const parent = parents.get();
    int lcount = 0;
    // Blocks of eight nodes, each of a length the compiler knows, become a
    // few vector instructions even at -O2, which leaves a loop of unknown
    // length scalar: this scan runs on every pass of the dialogue.
    int i = 0;
    for (; N - i >= 8; i += 8) {
      for (int j = 0; j < 8; ++j) {
        lcount += parent[i + j] == i + j;
      }
    }
    for (; i < N; ++i) {
      lcount += parent[i] == i;
    }
    // One count per node examined, added at once so the scan stays a tight
    // loop; unsigned arithmetic lets the counter wrap instead of overflowing.
    compareCount = static_cast<int>(static_cast<unsigned>(compareCount) + static_cast<unsigned>(N));
    return lcount;
  }

  // Returns the root of a's group and points every node on the way at it.
  int getGroup(int a) {
    if (debug) [[unlikely]] {
      traceLine("Looking for node ", a);
    }
    const int* const parent = parents.get();
    int thisNode = a;
    unsigned linksFollowed = 0;
    while (parent[thisNode] != thisNode) {
      ++linksFollowed;
      thisNode = parent[thisNode];
    }
    getParentCount = static_cast<int>(static_cast<unsigned>(getParentCount) + linksFollowed);
    doCompress(a, thisNode);
    return thisNode;
  }

  // Points every node on the walk from a up to rootA (its root) at rootA.
  void doCompress(int a, int rootA) {
    int* const parent = parents.get();
    // The walk stops at the node that already points at the root: rewriting
    // that link would dirty its cache line for nothing, the costliest part of
    // a lookup on a large structure.
    int thisNode = a;
    while (parent[thisNode] != rootA) {
      const int temp = parent[thisNode];
      parent[thisNode] = rootA;
      thisNode = temp;
    }
  }

  // Merges the groups of a and b, the smaller root going under the larger
  // (on a tie, a's root stays); returns the root of the merged group.
  int unify(int a, int b) {
    // The two lookups do not depend on each other. On a structure too large
    // for the cache, asking early for b's link lets its memory read overlap
    // the walk from a instead of waiting behind it. (Asking early for the
    // size of a's root as well, before the walk from b, cost more than it
    // saved at 10^7 nodes.)
    __builtin_prefetch(&parents[b]);
    const int rootA = getGroup(a);
    const int rootB = getGroup(b);
    int result = rootA;
    if (rootA == rootB) {
      if (debug) [[unlikely]] {
        traceLine("Abort: ", a, " and ", b, " already have the same parent which is ", rootA);
      }
    } else {
      if (groupSize[rootA] < groupSize[rootB]) {
        parents[rootA] = rootB;
        groupSize[rootB] += groupSize[rootA];
        groupSize[rootA] = 0;
        result = rootB;
      } else {
        parents[rootB] = rootA;
        groupSize[rootA] += groupSize[rootB];
        groupSize[rootB] = 0;
      }
      --groupCount;
    }
    if (debug) [[unlikely]] {
      traceLine("unify(", a, ", ", b, ") = ", result);
    }
    return result;
  }

  // Whether a and b share a root; compresses both paths like getGroup.
  bool isConnected(int a, int b) {
    const int rootA = getGroup(a);
    const int rootB = getGroup(b);
    return rootA == rootB;
  }

  // Writes every node with its parent, in node order, on one line.
  void printParents() {
    std::cout << "printParents(id:parent): ";
    for (int i = 0; i < N; ++i) {
      std::cout << i << ':' << parents[i] << ", ";
    }
    std::cout << std::endl;
  }

  // Writes every root with its group size, in node order, on one line.
  void printGroups() {
    ListingLine line("printGroups(id:size): ");
    const int* const size = groupSize.get();
    for (int x = 0; x < N; ++x) {
      if (size[x] != 0) {
        line.add(x, size[x]);
      }
    }
    line.end();
  }

  // countGroups and then, if it found two roots or more, printGroups, in
  // one scan of the nodes: the dialogue begins every turn with both. Counts
  // the roots from the parent links and adds N to compareCount as
  // countGroups does, and writes the line printGroups writes; returns the
  // number of roots.
  int countAndPrintGroups() {
    ListingLine line("printGroups(id:size): ");
    // Locals, which the bytes written cannot change as far as the compiler
    // knows, where the fields would be read again after every entry.
    const int n = N;
    const int* const parent = parents.get();
    const int* const size = groupSize.get();
    int roots = 0;
    int x = 0;
    // Node numbers gain a digit at 10, 100, 1000 and so on, so the scan goes
    // through each stretch of numbers of one length, Digits, up to `below`,
    // with that length known: each number is written without first testing
    // how long it is. (With the length tested for every number, the
    // dialogue at 16,000 nodes took some 1.2 times as long.)
    const auto listStretch = [&]<int Digits>(int below) {
      for (const int end = n < below ? n : below; x < end; ++x) {
        if (parent[x] == x) {
          ++roots;
          line.add<Digits>(x, size[x]);
        }
      }
    };
    listStretch.operator()<1>(10);
    listStretch.operator()<2>(100);
    listStretch.operator()<3>(1000);
    listStretch.operator()<4>(10'000);
    listStretch.operator()<5>(100'000);
    listStretch.operator()<6>(1'000'000);
    listStretch.operator()<7>(10'000'000);
    listStretch.operator()<8>(100'000'000);
    listStretch.operator()<9>(1'000'000'000);
    listStretch.operator()<10>(std::numeric_limits<int>::max());
    compareCount = static_cast<int>(static_cast<unsigned>(compareCount) + static_cast<unsigned>(N));
    // The buffer fills only after two entries or more, so a line dropped
    // here has not been handed on in part.
    if (roots >= 2) {
      line.end();
    }
    return roots;
  }
};
