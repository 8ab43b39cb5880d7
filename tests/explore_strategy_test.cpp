// union-find-explore --strategy: the input walked under each of compare's
// other ways of building the forest, with the same words and drawings, each
// union naming the rule it linked by; and compare, the same whatever the
// strategy.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../explore/model/strategies.h"
#include "explore_cases.h"

namespace {

using union_find_test::checkExploreCase;
using union_find_test::explore;
using union_find_test::ExploreCase;
using union_find_test::exploreCaseName;
using union_find_test::Result;
using union_find_test::sameTranscript;

const ExploreCase kCases[] = {
    // Without a rule the second node's root goes under the first's, whatever
    // the sizes, and no lookup re-points anything: find 3 walks 2 links, and
    // walks them again in the union after it.
    {"NaiveLinksEachSecondRootUnderTheFirst",
     {"--strategy", "naive", "4"},
     "0 1\n2 3\n1 3\nfind 3\n0 3\nshow\npath 3\n",
     R"--(4 nodes, each a group of its own
0
1
2
3
parents: 0:0 1:1 2:2 3:3

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
no size rule: root 1 goes under root 0, the first node's root
0
└── 1*
2
3
parents: 0:0 1:0* 2:2 3:3

union 2 3
find 2: 2 is a root, no link followed
find 3: 3 is a root, no link followed
no size rule: root 3 goes under root 2, the first node's root
0
└── 1
2
└── 3*
parents: 0:0 1:0 2:2 3:2*

union 1 3
find 1: 1 → 0, 1 link followed
find 3: 3 → 2, 1 link followed
no size rule: root 2 goes under root 0, the first node's root
0
├── 1
└── 2*
    └── 3
parents: 0:0 1:0 2:0* 3:2

find 3
find 3: 3 → 2 → 0, 2 links followed
0
├── 1
└── 2
    └── 3
parents: 0:0 1:0 2:0 3:2

union 0 3
find 0: 0 is a root, no link followed
find 3: 3 → 2 → 0, 2 links followed
already in one group, root 0
0
├── 1
└── 2
    └── 3
parents: 0:0 1:0 2:0 3:2

show
0
├── 1
└── 2
    └── 3
parents: 0:0 1:0 2:0 3:2

path 3
3 → 2 → 0, 2 links to root 0; nothing re-pointed

summary: 1 group of 4 nodes
group of root 0, size 4: 0 1 2 3
tallest tree: root 0, height 2
finds made: 9, links followed: 6, links per find: 0.67
redundant pairs: 1 (already in one group)
built under: no size rule, no compression
class counters (getParentCount, compareCount): only under --strategy both
)--",
     "",
     0},

    // The unions build the chain 0 -> 1 -> 2 -> 3; find 0 walks it all and
    // points 0 and 1 straight at root 3.
    {"CompressionWithoutTheSizeRule",
     {"--strategy=compression", "4"},
     "1 0\n2 1\n3 2\nfind 0\nconnected 0 3\n",
     R"--(4 nodes, each a group of its own
0
1
2
3
parents: 0:0 1:1 2:2 3:3

union 1 0
find 1: 1 is a root, no link followed
find 0: 0 is a root, no link followed
no size rule: root 0 goes under root 1, the first node's root
1
└── 0*
2
3
parents: 0:1* 1:1 2:2 3:3

union 2 1
find 2: 2 is a root, no link followed
find 1: 1 is a root, no link followed
no size rule: root 1 goes under root 2, the first node's root
2
└── 1*
    └── 0
3
parents: 0:1 1:2* 2:2 3:3

union 3 2
find 3: 3 is a root, no link followed
find 2: 2 is a root, no link followed
no size rule: root 2 goes under root 3, the first node's root
3
└── 2*
    └── 1
        └── 0
parents: 0:1 1:2 2:3* 3:3

find 0
find 0: 0 → 1 → 2 → 3, 3 links followed; 0 and 1 now point straight at root 3
3
├── 2
├── 0*
└── 1*
parents: 0:3* 1:3* 2:3 3:3

connected 0 3
find 0: 0 → 3, 1 link followed
find 3: 3 is a root, no link followed
yes: both in the group of root 3
3
├── 2
├── 0
└── 1
parents: 0:3 1:3 2:3 3:3

summary: 1 group of 4 nodes
group of root 3, size 4: 0 1 2 3
tallest tree: root 3, height 1
finds made: 9, links followed: 4, links per find: 0.44
redundant pairs: 0 (already in one group)
built under: compression, no size rule
class counters (getParentCount, compareCount): only under --strategy both
)--",
     "",
     0},

    // The class's rule without its compression: the same lookup walks the
    // same two links twice.
    {"SizeWithoutCompression",
     {"--strategy", "size", "4"},
     "0 1\n2 3\n0 2\nfind 3\nfind 3\n",
     R"--(4 nodes, each a group of its own
0
1
2
3
parents: 0:0 1:1 2:2 3:3

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
2
3
parents: 0:0 1:0* 2:2 3:3

union 2 3
find 2: 2 is a root, no link followed
find 3: 3 is a root, no link followed
sizes 1 and 1, a tie: root 3 goes under root 2, the first node's root
0
└── 1
2
└── 3*
parents: 0:0 1:0 2:2 3:2*

union 0 2
find 0: 0 is a root, no link followed
find 2: 2 is a root, no link followed
sizes 2 and 2, a tie: root 2 goes under root 0, the first node's root
0
├── 1
└── 2*
    └── 3
parents: 0:0 1:0 2:0* 3:2

find 3
find 3: 3 → 2 → 0, 2 links followed
0
├── 1
└── 2
    └── 3
parents: 0:0 1:0 2:0 3:2

find 3
find 3: 3 → 2 → 0, 2 links followed
0
├── 1
└── 2
    └── 3
parents: 0:0 1:0 2:0 3:2

summary: 1 group of 4 nodes
group of root 0, size 4: 0 1 2 3
tallest tree: root 0, height 2
finds made: 8, links followed: 4, links per find: 0.50
redundant pairs: 0 (already in one group)
built under: size rule, no compression
class counters (getParentCount, compareCount): only under --strategy both
)--",
     "",
     0},

    // Ties raise the first node's root a rank; a root of rank 0 goes under one
    // of rank 2.
    {"UnionByRank",
     {"--strategy", "rank", "5"},
     "0 1\n2 3\n1 3\n4 0\n",
     R"--(5 nodes, each a group of its own
0
1
2
3
4
parents: 0:0 1:1 2:2 3:3 4:4

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
ranks 0 and 0, a tie: root 1 goes under root 0, the first node's root, whose rank grows to 1
0
└── 1*
2
3
4
parents: 0:0 1:0* 2:2 3:3 4:4

union 2 3
find 2: 2 is a root, no link followed
find 3: 3 is a root, no link followed
ranks 0 and 0, a tie: root 3 goes under root 2, the first node's root, whose rank grows to 1
0
└── 1
2
└── 3*
4
parents: 0:0 1:0 2:2 3:2* 4:4

union 1 3
find 1: 1 → 0, 1 link followed
find 3: 3 → 2, 1 link followed
ranks 1 and 1, a tie: root 2 goes under root 0, the first node's root, whose rank grows to 2
0
├── 1
└── 2*
    └── 3
4
parents: 0:0 1:0 2:0* 3:2 4:4

union 4 0
find 4: 4 is a root, no link followed
find 0: 0 is a root, no link followed
ranks 0 and 2: root 4 goes under root 0, the higher rank's root
0
├── 1
├── 2
│   └── 3
└── 4*
parents: 0:0 1:0 2:0 3:2 4:0*

summary: 1 group of 5 nodes
group of root 0, size 5: 0 1 2 3 4
tallest tree: root 0, height 2
finds made: 8, links followed: 2, links per find: 0.25
redundant pairs: 0 (already in one group)
built under: rank rule and compression
class counters (getParentCount, compareCount): only under --strategy both
)--",
     "",
     0},
};

class ExploreStrategyTest : public ::testing::TestWithParam<ExploreCase> {};

TEST_P(ExploreStrategyTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ExploreStrategyTest, ::testing::ValuesIn(kCases), exploreCaseName);

// compare replays the same operations under every strategy, whichever
// built the forest shown: its table is the same under every --strategy.
TEST(ExploreStrategyCompareTest, CompareIsTheSameWhateverTheStrategy) {
  const std::string input = "6\n1 0\n2 1\n3 2\nfind 0\n4 5\nconnected 5 0\ncompare\nquit\n";
  const Result classic = explore({"--quiet"}, input);
  const std::string_view table =
      std::string_view(classic.out).substr(0, classic.out.find("summary:"));
  ASSERT_TRUE(table.starts_with("compare: 6 operations replayed")) << classic.out;
  for (const union_find_explore::StrategyNames& names : union_find_explore::kStrategies) {
    SCOPED_TRACE(names.word);
    const Result result = explore({"--quiet", "--strategy", std::string(names.word)}, input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(sameTranscript(table, std::string_view(result.out).substr(0, table.size())));
  }
}

// A quiet run draws nothing until `show`, whose child links are rebuilt by
// replaying the operations under the same strategy: the forest it draws,
// children in the order they joined, is the one a watched run draws.
TEST(ExploreStrategyCompareTest, AQuietRunShowsTheForestAWatchedRunShows) {
  const std::string input = "7\n1 0\n2 1\n3 2\nfind 0\n5 4\n6 5\n4 0\nconnected 6 3\nshow\nquit\n";
  for (const union_find_explore::StrategyNames& names : union_find_explore::kStrategies) {
    SCOPED_TRACE(names.word);
    const std::string strategy = "--strategy=" + std::string(names.word);
    const Result watched = explore({strategy}, input);
    const Result quiet = explore({"--quiet", strategy}, input);
    const auto show = watched.out.rfind("show\n");
    ASSERT_NE(show, std::string::npos) << watched.out;
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(sameTranscript(std::string_view(watched.out).substr(show), quiet.out));
  }
}

}  // namespace
