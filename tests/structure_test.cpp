// The disjoint-set structure, driven directly: merge rule, compression,
// counters, listings and trace lines.

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define main union_find_main
#include "main.cpp"
#undef main

#include "captured_output.h"

namespace {

using union_find_test::CapturedOutput;

std::vector<int> parentsOf(const UnionFind& uf) {
  return {uf.parents.get(), uf.parents.get() + uf.N};
}

std::vector<int> sizesOf(const UnionFind& uf) {
  return {uf.groupSize.get(), uf.groupSize.get() + uf.N};
}

class UnionFindTest : public ::testing::Test {
 protected:
  CapturedOutput output;
};

TEST_F(UnionFindTest, ConstructionAnnouncesEveryNodeAsItsOwnGroup) {
  UnionFind uf(3, false);
  EXPECT_EQ(output.take(), "UnionFind constructor: Creating 3 nodes \n");
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 1, 2}));
  EXPECT_EQ(sizesOf(uf), (std::vector{1, 1, 1}));
  EXPECT_EQ(uf.groupCount, 3);
  EXPECT_EQ(uf.compareCount, 0);
  EXPECT_EQ(uf.getParentCount, 0);
  EXPECT_EQ(uf.countGroups(), 3);
  uf.printGroups();
  EXPECT_EQ(output.take(), "printGroups(id:size): 0:1, 1:1, 2:1, \n");
}

TEST_F(UnionFindTest, EmptyAndSingleNodeStructures) {
  UnionFind empty(0, false);
  EXPECT_EQ(empty.countGroups(), 0);
  empty.printGroups();
  empty.printParents();
  EXPECT_EQ(output.take(),
            "UnionFind constructor: Creating 0 nodes \n"
            "printGroups(id:size): \n"
            "printParents(id:parent): \n");

  UnionFind single(1, false);
  EXPECT_EQ(single.countGroups(), 1);
  single.printGroups();
  EXPECT_EQ(output.take(),
            "UnionFind constructor: Creating 1 nodes \n"
            "printGroups(id:size): 0:1, \n");
}

TEST_F(UnionFindTest, TieKeepsFirstRoot) {
  UnionFind uf(2, false);
  EXPECT_EQ(uf.unify(0, 1), 0);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0}));
  EXPECT_EQ(sizesOf(uf), (std::vector{2, 0}));
  EXPECT_EQ(uf.groupCount, 1);

  UnionFind reversed(2, false);
  EXPECT_EQ(reversed.unify(1, 0), 1);
  EXPECT_EQ(parentsOf(reversed), (std::vector{1, 1}));
}

TEST_F(UnionFindTest, SmallerGroupGoesUnderLargerRoot) {
  UnionFind uf(3, false);
  uf.unify(0, 1);
  // Node 2 is alone, so it joins node 0's group whichever side it is named on.
  EXPECT_EQ(uf.unify(2, 0), 0);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0}));
  EXPECT_EQ(sizesOf(uf), (std::vector{3, 0, 0}));
  EXPECT_EQ(uf.groupCount, 1);
  output.take();
  uf.printGroups();
  EXPECT_EQ(output.take(), "printGroups(id:size): 0:3, \n");
}

TEST_F(UnionFindTest, MergingOneGroupWithItselfChangesNothing) {
  UnionFind uf(3, false);
  uf.unify(0, 1);
  for (const auto& [a, b] :
       std::initializer_list<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}, {2, 2}}) {
    const auto sizes = sizesOf(uf);
    const int groups = uf.groupCount;
    EXPECT_EQ(uf.unify(a, b), uf.getGroup(a)) << a << ", " << b;
    EXPECT_EQ(sizesOf(uf), sizes);
    EXPECT_EQ(uf.groupCount, groups);
  }
}

// The sequence from the tie of two groups of two: node 3 ends up two links
// from the root, and the first lookup from it flattens that path.
TEST_F(UnionFindTest, LookupCompressesThePathAndCountsItsLinks) {
  UnionFind uf(4, false);
  uf.unify(0, 1);
  uf.unify(2, 3);
  EXPECT_EQ(uf.unify(0, 2), 0);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0, 2}));
  output.take();
  uf.printGroups();
  EXPECT_EQ(output.take(), "printGroups(id:size): 0:4, \n");

  const int before = uf.getParentCount;
  EXPECT_EQ(uf.getGroup(3), 0);
  EXPECT_EQ(uf.getParentCount, before + 2);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0, 0}));
  EXPECT_EQ(uf.getGroup(3), 0);
  EXPECT_EQ(uf.getParentCount, before + 3);
  // A root is found at once.
  EXPECT_EQ(uf.getGroup(0), 0);
  EXPECT_EQ(uf.getParentCount, before + 3);
}

TEST_F(UnionFindTest, CompressionPointsTheWholeWalkAtTheRoot) {
  // A chain 4 -> 3 -> 2 -> 1 -> 0 laid by hand: merges alone never build one.
  UnionFind uf(5, false);
  for (int i = 1; i < 5; ++i) {
    uf.parents[i] = i - 1;
  }
  uf.doCompress(3, 0);
  // Every node walked through now points at the root; node 4 was not walked.
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0, 0, 3}));
  EXPECT_EQ(uf.getGroup(4), 0);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0, 0, 0}));
  EXPECT_EQ(uf.getParentCount, 2);
}

TEST_F(UnionFindTest, EveryCountOfGroupsExaminesEveryNode) {
  UnionFind uf(5, false);
  uf.unify(0, 4);
  EXPECT_EQ(uf.countGroups(), 4);
  EXPECT_EQ(uf.countGroups(), 4);
  EXPECT_EQ(uf.compareCount, 10);
}

TEST_F(UnionFindTest, ConnectionTestLooksUpBothNodes) {
  UnionFind uf(4, false);
  uf.unify(0, 1);
  uf.unify(2, 3);
  uf.unify(0, 2);
  EXPECT_TRUE(uf.isConnected(3, 1));
  // The lookup of 3 walked two links and flattened them; 1 walked one.
  EXPECT_EQ(uf.getParentCount, 3);
  EXPECT_EQ(parentsOf(uf), (std::vector{0, 0, 0, 0}));

  UnionFind apart(3, false);
  apart.unify(0, 1);
  EXPECT_FALSE(apart.isConnected(1, 2));
}

TEST_F(UnionFindTest, ParentsAreListedNodeByNode) {
  UnionFind uf(4, false);
  uf.unify(1, 2);
  uf.unify(3, 2);
  output.take();
  uf.printParents();
  EXPECT_EQ(output.take(), "printParents(id:parent): 0:0, 1:1, 2:1, 3:1, \n");
}

TEST_F(UnionFindTest, ListingSkipsAbsorbedRootsInNodeOrder) {
  UnionFind uf(12, false);
  uf.unify(11, 10);
  uf.unify(3, 0);
  uf.unify(3, 11);
  output.take();
  uf.printGroups();
  EXPECT_EQ(output.take(), "printGroups(id:size): 1:1, 2:1, 3:4, 4:1, 5:1, 6:1, 7:1, 8:1, 9:1, \n");
}

TEST_F(UnionFindTest, LongListingIsWrittenWhole) {
  // Far more entries than fit in one formatting buffer.
  constexpr int nodes = 50'000;
  UnionFind uf(nodes, false);
  output.take();
  uf.printGroups();
  const std::string listing = output.take();
  std::string expected = "printGroups(id:size): ";
  for (int i = 0; i < nodes; ++i) {
    expected += std::to_string(i) + ":1, ";
  }
  EXPECT_EQ(listing, expected + "\n");
}

TEST_F(UnionFindTest, ListingWritesNumbersOfEveryLength) {
  // Groups whose sizes, and so whose roots, cross every power of ten up to
  // the five digits past which the listing formats numbers another way.
  const std::vector<int> sizes = {1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 12345, 1};
  int nodes = 0;
  for (const int size : sizes) {
    nodes += size;
  }
  UnionFind uf(nodes, false);
  std::string expected = "printGroups(id:size): ";
  int root = 0;
  for (const int size : sizes) {
    for (int member = root + 1; member < root + size; ++member) {
      uf.unify(root, member);
    }
    expected += std::to_string(root) + ":" + std::to_string(size) + ", ";
    root += size;
  }
  output.take();
  uf.printGroups();
  EXPECT_EQ(output.take(), expected + "\n");
}

// The listing is formatted into a 64 KiB buffer that is handed on whenever
// the longest entry might not fit. Here an entry of six- and seven-digit
// numbers stands at every offset around the first hand-over: node 0 heads
// the first 100,000 nodes, then come single six-digit roots, and then root
// r, at a position that moves by one entry a case, heads the last 200,000.
TEST_F(UnionFindTest, LongEntriesAcrossTheListingBufferAreWrittenWhole) {
  constexpr int nodes = 1'300'000;
  constexpr int firstBig = 1'100'000;
  for (int r = 106'540; r < 106'560; ++r) {
    UnionFind uf(nodes, false);
    for (int i = 1; i < 100'000; ++i) {
      uf.unify(0, i);
    }
    for (int i = firstBig; i < nodes; ++i) {
      uf.unify(r, i);
    }
    std::string expected = "printGroups(id:size): 0:100000, ";
    for (int x = 100'000; x < firstBig; ++x) {
      expected += std::to_string(x) + (x == r ? ":200001, " : ":1, ");
    }
    output.take();
    uf.printGroups();
    EXPECT_EQ(output.take(), expected + "\n") << "root " << r;
  }
}

TEST_F(UnionFindTest, TraceNamesEveryLookupAndMergeInOrder) {
  UnionFind uf(3, true);
  output.take();
  uf.unify(0, 1);
  EXPECT_EQ(output.take(),
            "Looking for node 0\n"
            "Looking for node 1\n"
            "unify(0, 1) = 0\n");
  uf.unify(1, 0);
  EXPECT_EQ(output.take(),
            "Looking for node 1\n"
            "Looking for node 0\n"
            "Abort: 1 and 0 already have the same parent which is 0\n"
            "unify(1, 0) = 0\n");
  EXPECT_TRUE(uf.isConnected(2, 2));
  EXPECT_EQ(output.take(), "Looking for node 2\nLooking for node 2\n");
  uf.countGroups();
  uf.printGroups();
  EXPECT_EQ(output.take(), "printGroups(id:size): 0:2, 2:1, \n");
}

TEST_F(UnionFindTest, CountersWrapInsteadOfOverflowing) {
  UnionFind uf(2, false);
  uf.compareCount = INT_MAX;
  uf.getParentCount = INT_MAX;
  uf.unify(0, 1);
  uf.countGroups();
  uf.getGroup(1);
  EXPECT_EQ(uf.compareCount, INT_MIN + 1);
  EXPECT_EQ(uf.getParentCount, INT_MIN);
}

TEST_F(UnionFindTest, StorageThatCannotBeHadThrowsBeforeAnyOutput) {
  EXPECT_THROW(UnionFind(-1, false), std::bad_alloc);
  EXPECT_EQ(output.take(), "");
}

}  // namespace
