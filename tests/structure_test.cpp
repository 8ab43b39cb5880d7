// The disjoint-set structure, driven directly: merge rule, compression,
// counters, listings and trace lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "../structure/union_find.h"
#include "captured_output.h"

namespace {

using union_find_test::CapturedOutput;

std::vector<int> parentsOf(const UnionFind& uf) {
  return {uf.parents.get(), uf.parents.get() + uf.N};
}

std::vector<int> sizesOf(const UnionFind& uf) {
  return {uf.groupSize.get(), uf.groupSize.get() + uf.N};
}

// Compares two long texts, such as a listing, and names the first byte
// where they differ with a few of its neighbours, rather than print them.
::testing::AssertionResult sameText(std::string_view expected, std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
    ++at;
  }
  const std::size_t from = at < 20 ? 0 : at - 20;
  return ::testing::AssertionFailure()
         << "texts of " << expected.size() << " and " << actual.size() << " bytes differ at byte "
         << at << "\n  expected: ..." << expected.substr(from, 40) << "\n  got:      ..."
         << actual.substr(from, 40);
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

// The listing is formatted into a buffer of listingBufferBytes that is
// handed on whenever the longest entry might not fit. Here a long entry
// stands at every offset around the first hand-over: node 0 heads the first
// 100,000 nodes, then come single six-digit roots (ten bytes an entry), and
// then root r, at a position that moves by one entry a case, heads the last
// 200,000. The offsets follow from the buffer's size, whatever it is.
TEST_F(UnionFindTest, LongEntriesAcrossTheListingBufferAreWrittenWhole) {
  constexpr std::size_t before = std::string_view("printGroups(id:size): 0:100000, ").size();
  constexpr int entryBytes = 10;  // "123456:1, "
  constexpr int acrossTheEnd = static_cast<int>((listingBufferBytes - before) / entryBytes);
  static_assert(acrossTheEnd < 800'000, "the single roots must keep six digits");
  constexpr int firstBig = 100'000 + acrossTheEnd + 100;
  constexpr int nodes = firstBig + 200'000;
  for (int r = 100'000 + acrossTheEnd - 12; r <= 100'000 + acrossTheEnd + 8; ++r) {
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
    EXPECT_TRUE(sameText(expected + "\n", output.take())) << "root " << r;
  }
}

// Ten-digit numbers, the longest there are: sizes set by hand, since a
// structure with that many nodes would not fit here.
TEST_F(UnionFindTest, ListingWritesTenDigitSizes) {
  UnionFind uf(5, false);
  const std::vector<int> sizes = {1'000'000'000, 0, 2'147'483'647, 999'999'999, 1'234'567'890};
  for (int x = 0; x < 5; ++x) {
    uf.groupSize[x] = sizes[x];
  }
  output.take();
  uf.printGroups();
  EXPECT_EQ(output.take(),
            "printGroups(id:size): 0:1000000000, 2:2147483647, 3:999999999, 4:1234567890, \n");
}

// The widest entry there is, "2147483647:2147483647, ", at every offset
// from the buffer's end: a heading of each length up to an entry's shifts
// where the entries fall, and each listing crosses the end twice. Past 10^8
// nodes a group of 10^9 makes such entries; no structure that large fits
// here, so the listing is driven directly. Under the sanitizers, an entry
// written past the buffer ends the test.
TEST_F(UnionFindTest, TheWidestEntriesFitAtEveryOffsetFromTheBuffersEnd) {
  const std::string entry = std::to_string(INT_MAX) + ":" + std::to_string(INT_MAX) + ", ";
  const std::size_t entries = 2 * listingBufferBytes / entry.size() + 2;
  for (std::size_t shift = 0; shift < entry.size(); ++shift) {
    const std::string heading(shift, '>');
    std::string expected = heading;
    ListingLine line(heading);
    for (std::size_t i = 0; i < entries; ++i) {
      line.add(INT_MAX, INT_MAX);
      expected += entry;
    }
    line.end();
    EXPECT_TRUE(sameText(expected + "\n", output.take())) << "a heading of " << shift << " bytes";
  }
}

// The listing's numbers, nodes and sizes alike, at every length and on both
// sides of the point past which they are formatted another way.
TEST(AppendDecimalTest, WritesEveryLengthOfNumber) {
  for (const int value : {0,
                          1,
                          9,
                          10,
                          42,
                          99,
                          100,
                          101,
                          999,
                          1000,
                          1009,
                          9999,
                          10'000,
                          12'345,
                          99'999,
                          100'000,
                          999'999,
                          1'000'000,
                          99'999'999,
                          100'000'000,
                          100'000'009,
                          999'999'999,
                          1'000'000'000,
                          2'000'000'001,
                          2'147'483'647}) {
    char text[16];
    const char* const end = appendDecimal(text, value);
    EXPECT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)), std::to_string(value));
  }
}

// The writer of numbers whose length is known, which the listing's scan
// uses for node numbers: the first and the last number of every length,
// and one with zeros inside.
TEST(AppendDigitsTest, WritesTheEndsOfEveryLength) {
  const auto check = [](auto digits) {
    constexpr int length = decltype(digits)::value;
    long long first = 1;
    for (int d = 1; d < length; ++d) {
      first *= 10;
    }
    const long long last = std::min(first * 10 - 1, static_cast<long long>(INT_MAX));
    for (const long long value : {length == 1 ? 0 : first, first + first / 10 + 7, last}) {
      char text[16];
      const char* const end = appendDigits<length>(text, static_cast<unsigned>(value));
      EXPECT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)),
                std::to_string(value));
    }
  };
  [&]<int... Lengths>(std::integer_sequence<int, Lengths...>) {
    (check(std::integral_constant<int, Lengths + 1>{}), ...);
  }
  (std::make_integer_sequence<int, 10>{});
}

// Structures of several shapes, made from n fresh nodes by merges.
struct MergeShape {
  const char* name;
  void (*merge)(UnionFind&, int n);
};
constexpr MergeShape mergeShapes[] = {
    {"no merges", [](UnionFind&, int) {}},
    {"neighbours in pairs",
     [](UnionFind& uf, int n) {
       for (int i = 0; i + 1 < n; i += 2) uf.unify(i, i + 1);
     }},
    {"all under node 0",
     [](UnionFind& uf, int n) {
       for (int i = 1; i < n; ++i) uf.unify(0, i);
     }},
    {"all under the last node",
     [](UnionFind& uf, int n) {
       for (int i = 0; i + 1 < n; ++i) uf.unify(n - 1, i);
     }},
    {"each under its place in the first block",
     [](UnionFind& uf, int n) {
       for (int i = 8; i < n; ++i) uf.unify(i % 8, i);
     }},
    {"every third joins the one before",
     [](UnionFind& uf, int n) {
       for (int i = 3; i < n; i += 3) uf.unify(i, i - 1);
     }},
};

// countGroups scans blocks of eight nodes and then a tail: every count from
// none to four blocks and a tail of one, fresh and after merges of several
// shapes, must find exactly the roots there are.
TEST_F(UnionFindTest, CountsTheRootsOfEveryLengthAcrossBlocksOfEight) {
  for (int n = 0; n <= 33; ++n) {
    for (const auto& shape : mergeShapes) {
      UnionFind uf(n, false);
      shape.merge(uf, n);
      int roots = 0;
      for (int i = 0; i < n; ++i) {
        roots += uf.parents[i] == i ? 1 : 0;
      }
      const int counted = uf.compareCount;
      EXPECT_EQ(uf.countGroups(), roots) << n << " nodes, " << shape.name;
      EXPECT_EQ(uf.groupCount, roots) << n << " nodes, " << shape.name;
      EXPECT_EQ(uf.compareCount, counted + n) << n << " nodes, " << shape.name;
    }
  }
}

// The dialogue's turn in one scan: the same count, the same compareCount
// (wrapping, from near its top), and the same line as countGroups followed
// by printGroups when it found two roots or more, and nothing when it found
// fewer. The largest structures list more than the buffer holds.
TEST_F(UnionFindTest, CountAndPrintGroupsDoesWhatCountGroupsThenPrintGroupsDo) {
  std::vector<int> sizes;
  for (int n = 0; n <= 33; ++n) {
    sizes.push_back(n);
  }
  // Past 10^5 nodes, so that the scan crosses into six-digit numbers too.
  sizes.push_back(20'000);
  sizes.push_back(100'010);
  for (const int n : sizes) {
    for (const auto& shape : mergeShapes) {
      UnionFind apart(n, false);
      UnionFind together(n, false);
      shape.merge(apart, n);
      shape.merge(together, n);
      apart.compareCount = together.compareCount = INT_MAX - 5;
      output.take();
      const int counted = apart.countGroups();
      if (counted >= 2) {
        apart.printGroups();
      }
      const std::string expected = output.take();
      EXPECT_EQ(together.countAndPrintGroups(), counted) << n << " nodes, " << shape.name;
      EXPECT_TRUE(sameText(expected, output.take())) << n << " nodes, " << shape.name;
      EXPECT_EQ(together.compareCount, apart.compareCount) << n << " nodes, " << shape.name;
    }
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
