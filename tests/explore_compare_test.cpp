// union-find-explore's `compare`: the operations so far replayed on the
// baselines, each table worked by hand, and a replay too long to finish.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "explore_cases.h"

namespace {

using union_find_test::checkExploreCase;
using union_find_test::explore;
using union_find_test::ExploreCase;
using union_find_test::exploreCaseName;
using union_find_test::Options;
using union_find_test::Result;
using union_find_test::sameTranscript;

const ExploreCase kCases[] = {
    {"ChainCompared",
     {"--quiet", "5"},
     "1 0\n2 1\n3 2\n4 3\ncompare\n",
     R"--(compare: 4 operations replayed, 8 finds
                    links followed  tallest tree
neither                          0             4
size only                        2             1
compression only                 0             4
both (the class)                 2             1

summary: 1 group of 5 nodes
group of root 1, size 5: 0 1 2 3 4
tallest tree: root 1, height 1
finds made: 8, links followed: 2, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 2 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"ChainAndALookupCompared",
     {"--quiet", "5"},
     "1 0\n2 1\n3 2\n4 3\nfind 0\ncompare\n",
     R"--(compare: 5 operations replayed, 9 finds
                    links followed  tallest tree
neither                          4             4
size only                        3             1
compression only                 4             1
both (the class)                 3             1

summary: 1 group of 5 nodes
group of root 1, size 5: 0 1 2 3 4
tallest tree: root 1, height 1
finds made: 9, links followed: 3, links per find: 0.33
redundant pairs: 0 (already in one group)
getParentCount = 3 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // Worked by hand. Without linking by size the unions build the chain
    // 0 -> 1 -> 2 -> 3; each "connected 3 0" finds 3 at once and walks 3
    // links from 0: 6, height 3. By size, 0, 2 and 3 all go under 1: the
    // third union walks 2 -> 1 and each lookup of connected one link: 1 + 4.
    // Compression alone walks the chain once (3 links), then 0 -> 3 (1).
    {"ConnectedIsReplayedAsTwoLookups",
     {"--quiet", "4"},
     "1 0\n2 1\n3 2\nconnected 3 0\nconnected 3 0\ncompare\n",
     R"--(compare: 5 operations replayed, 10 finds
                    links followed  tallest tree
neither                          6             3
size only                        5             1
compression only                 4             1
both (the class)                 5             1

summary: 1 group of 4 nodes
group of root 1, size 4: 0 1 2 3
tallest tree: root 1, height 1
finds made: 10, links followed: 5, links per find: 0.50
redundant pairs: 0 (already in one group)
getParentCount = 5 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"CompareAfterOneLookup",
     {"--quiet", "2"},
     "find 1\ncompare\n",
     R"--(compare: 1 operation replayed, 1 find
                    links followed  tallest tree
neither                          0             0
size only                        0             0
compression only                 0             0
both (the class)                 0             0

summary: 2 groups of 2 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
tallest tree: root 0, height 0
finds made: 1, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"CompareBeforeAnyOperation",
     {"3"},
     "compare\n",
     R"--(3 nodes, each a group of its own
0
1
2
parents: 0:0 1:1 2:2

compare: 0 operations replayed, 0 finds
                    links followed  tallest tree
neither                          0             0
size only                        0             0
compression only                 0             0
both (the class)                 0             0

summary: 3 groups of 3 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},
};

class ExploreCompareTranscriptTest : public ::testing::TestWithParam<ExploreCase> {};

TEST_P(ExploreCompareTranscriptTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ExploreCompareTranscriptTest, ::testing::ValuesIn(kCases),
                         exploreCaseName);

// A chain that the forest without linking by size walks again and again
// costs N^2/2 links to replay: that baseline is stopped after 10^8 links and
// its figures are given as lower bounds, while the others replay to the end.
// Worked by hand: "i 0" puts the chain 0 -> 1 -> ... -> i-1 under the root
// i after walking i-1 links, so neither passes 10^8 at i = 14143 (14143 *
// 14142 / 2 links), a chain of that height. With size, 0 goes under 1 and
// every later root under 1, one link each: 14998. Compression alone walks
// 0 -> i-2 -> i-1, two links from the third union on: 1 + 2 * 14997, and
// leaves the chain 1 -> 2 -> ... -> 14999.
TEST(ExploreCompareTest, AReplayTooLongToFinishIsStoppedAndSaysSo) {
  std::string input;
  for (int i = 1; i < 15000; ++i) {
    input += std::to_string(i) + " 0\n";
  }
  input += "compare\n";
  Options options;
  options.timeout = std::chrono::seconds(120);
  const Result result = explore({"--quiet", "15000"}, input, options);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  const std::string_view table = R"(compare: 14999 operations replayed, 29998 finds
                    links followed  tallest tree
neither                 100000000+        14143+
size only                    14998             1
compression only             29995         14998
both (the class)             14998             1
+ replay stopped after 100000000 links: the figures are lower bounds

)";
  EXPECT_TRUE(sameTranscript(table, std::string_view(result.out).substr(0, table.size())));
}

}  // namespace
