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
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    0       0.00       4       4
size rule, no compression                       2       0.25       1       1
compression, no size rule                       0       0.00       4       4
size rule and compression (the class)           2       0.25       1       1
rank rule and compression                       2       0.25       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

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

    // Without the size rule the unions build the chain 0 -> 1 -> 2 -> 3 ->
    // 4 and look up only roots: no link followed until find 0 walks all 4.
    // Compression then flattens the chain: 4 tall once, 1 now.
    {"ChainAndALookupCompared",
     {"--quiet", "5"},
     "1 0\n2 1\n3 2\n4 3\nfind 0\ncompare\n",
     R"--(compare: 5 operations replayed, 9 finds
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    4       0.44       4       4
size rule, no compression                       3       0.33       1       1
compression, no size rule                       4       0.44       4       1
size rule and compression (the class)           3       0.33       1       1
rank rule and compression                       3       0.33       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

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
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    6       0.60       3       3
size rule, no compression                       5       0.50       1       1
compression, no size rule                       4       0.40       3       1
size rule and compression (the class)           5       0.50       1       1
rank rule and compression                       5       0.50       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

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
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    0       0.00       0       0
size rule, no compression                       0       0.00       0       0
compression, no size rule                       0       0.00       0       0
size rule and compression (the class)           0       0.00       0       0
rank rule and compression                       0       0.00       0       0
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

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
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    0          -       0       0
size rule, no compression                       0          -       0       0
compression, no size rule                       0          -       0       0
size rule and compression (the class)           0          -       0       0
rank rule and compression                       0          -       0       0
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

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

    // One union is two lookups: "2 finds", for one operation.
    {"CompareAfterOneUnion",
     {"--quiet", "2"},
     "0 1\ncompare\n",
     R"--(compare: 1 operation replayed, 2 finds
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression                    0       0.00       1       1
size rule, no compression                       0       0.00       1       1
compression, no size rule                       0       0.00       1       1
size rule and compression (the class)           0       0.00       1       1
rank rule and compression                       0       0.00       1       1
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

summary: 1 group of 2 nodes
group of root 0, size 2: 0 1
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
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
// every later root under 1, one link each: 14998, and by rank the same.
// Compression alone walks
// 0 -> i-2 -> i-1, two links from the third union on: 1 + 2 * 14997, and
// leaves the chain 1 -> 2 -> ... -> 14999. Measuring that chain at every
// link as it grows would visit about 2 * 10^8 nodes: measuring stops at
// 2 * 10^7, and its tallest ever, at least its tallest now, is a lower bound.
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
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression           100005153+   3333.73+  14143+  14143+
size rule, no compression                   14998       0.50       1       1
compression, no size rule                   29995       1.00  14998+   14998
size rule and compression (the class)       14998       0.50       1       1
rank rule and compression                   14998       0.50       1       1
+ replay stopped after 100000000 links followed: its figures are lower bounds
+ heights measured no more after 20000000 nodes: the tallest ever is a lower bound
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

)";
  EXPECT_TRUE(sameTranscript(table, std::string_view(result.out).substr(0, table.size())));
}

}  // namespace
