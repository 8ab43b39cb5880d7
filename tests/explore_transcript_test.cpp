// union-find-explore as a learner or a script meets it: each operation in
// words, the forest and the parent array drawn after it, and the summary at
// the end, compared byte for byte with the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "explore_cases.h"

namespace {

using union_find_test::checkExploreCase;
using union_find_test::explore;
using union_find_test::ExploreCase;
using union_find_test::exploreCaseName;
using union_find_test::Result;
using union_find_test::sameTranscript;

// Each row gives a case name, the command-line arguments, the text fed on standard input, the
// expected output, the expected error text and the exit status. In the summaries a union or a
// connected counts two finds, a find counts one, and show and path count none. EveryCommand thus
// makes 2 + 1 + 2 + 2 = 7 finds and follows 3 links, hence 0.43; its pair after quit is never
// read. With no finds the ratio is left out. A rejected line gives status 2, yet the commands
// after it still run and the summary still comes.
const ExploreCase kCases[] = {
    {"PairsAsUnionFindReadsThem",
     {},
     "3\n0 1 1 2\n",
     R"--(3 nodes, each a group of its own
0
1
2
parents: 0:0 1:1 2:2

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
2
parents: 0:0 1:0* 2:2

union 1 2
find 1: 1 → 0, 1 link followed
find 2: 2 is a root, no link followed
sizes 2 and 1: root 2 goes under root 0, the larger group's root
0
├── 1
└── 2*
parents: 0:0 1:0 2:0*

summary: 1 group of 3 nodes
group of root 0, size 3: 0 1 2
tallest tree: root 0, height 1
finds made: 4, links followed: 1, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"ADataSetAsUnionFindReadsIt",
     {"--quiet"},
     "10 \n4 3\n3 8\n6 5\n9 4\n2 1\n8 9\n5 0\n7 2\n6 1\n1 0\n6 7\n",
     R"--(summary: 2 groups of 10 nodes
group of root 6, size 6: 0 1 2 5 6 7
group of root 4, size 4: 3 4 8 9
tallest tree: root 6, height 1
finds made: 22, links followed: 10, links per find: 0.45
redundant pairs: 3 (already in one group)
getParentCount = 10 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"EveryCommand",
     {},
     "4\nunion 0 1\nfind 1\nconnected 0 1\nconnected 1 2\nshow\nhelp\nquit\n2 3\n",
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

find 1
find 1: 1 → 0, 1 link followed
0
└── 1
2
3
parents: 0:0 1:0 2:2 3:3

connected 0 1
find 0: 0 is a root, no link followed
find 1: 1 → 0, 1 link followed
yes: both in the group of root 0
0
└── 1
2
3
parents: 0:0 1:0 2:2 3:3

connected 1 2
find 1: 1 → 0, 1 link followed
find 2: 2 is a root, no link followed
no: roots 0 and 2
0
└── 1
2
3
parents: 0:0 1:0 2:2 3:3

show
0
└── 1
2
3
parents: 0:0 1:0 2:2 3:3

commands, one a line:
  union A B       merge the groups of A and B (a bare pair A B does the same)
  find A          the root of A's group, and the path walked to it
  connected A B   whether A and B are in one group; merges nothing
  show            the whole forest and the parent array
  show A          A's tree alone, with A's path kept in view
  path A          A's path to its root, read without compressing it
  compare         replay everything so far without linking by size, without
                  path compression, without either, and linking by rank
  help            the list of commands
  quit            end, with the summary

summary: 3 groups of 4 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
group of root 3, size 1: 3
tallest tree: root 0, height 1
finds made: 7, links followed: 3, links per find: 0.43
redundant pairs: 0 (already in one group)
getParentCount = 3 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"APairAlreadyInOneGroup",
     {"3"},
     "0 1\n1 0\n",
     R"--(3 nodes, each a group of its own
0
1
2
parents: 0:0 1:1 2:2

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
2
parents: 0:0 1:0* 2:2

union 1 0
find 1: 1 → 0, 1 link followed
find 0: 0 is a root, no link followed
already in one group, root 0
0
└── 1
2
parents: 0:0 1:0 2:2

summary: 2 groups of 3 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
tallest tree: root 0, height 1
finds made: 4, links followed: 1, links per find: 0.25
redundant pairs: 1 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"ALookupRepointsEveryNodeOfItsPath",
     {"9"},
     "union 6 7\n4 5\n4 6\n0 1 2 3\n0 2\n0 4\nfind 7\nfind 7\n",
     R"--(9 nodes, each a group of its own
0
1
2
3
4
5
6
7
8
parents: 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8

union 6 7
find 6: 6 is a root, no link followed
find 7: 7 is a root, no link followed
sizes 1 and 1, a tie: root 7 goes under root 6, the first node's root
0
1
2
3
4
5
6
└── 7*
8
parents: 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:6* 8:8

union 4 5
find 4: 4 is a root, no link followed
find 5: 5 is a root, no link followed
sizes 1 and 1, a tie: root 5 goes under root 4, the first node's root
0
1
2
3
4
└── 5*
6
└── 7
8
parents: 0:0 1:1 2:2 3:3 4:4 5:4* 6:6 7:6 8:8

union 4 6
find 4: 4 is a root, no link followed
find 6: 6 is a root, no link followed
sizes 2 and 2, a tie: root 6 goes under root 4, the first node's root
0
1
2
3
4
├── 5
└── 6*
    └── 7
8
parents: 0:0 1:1 2:2 3:3 4:4 5:4 6:4* 7:6 8:8

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
2
3
4
├── 5
└── 6
    └── 7
8
parents: 0:0 1:0* 2:2 3:3 4:4 5:4 6:4 7:6 8:8

union 2 3
find 2: 2 is a root, no link followed
find 3: 3 is a root, no link followed
sizes 1 and 1, a tie: root 3 goes under root 2, the first node's root
0
└── 1
2
└── 3*
4
├── 5
└── 6
    └── 7
8
parents: 0:0 1:0 2:2 3:2* 4:4 5:4 6:4 7:6 8:8

union 0 2
find 0: 0 is a root, no link followed
find 2: 2 is a root, no link followed
sizes 2 and 2, a tie: root 2 goes under root 0, the first node's root
0
├── 1
└── 2*
    └── 3
4
├── 5
└── 6
    └── 7
8
parents: 0:0 1:0 2:0* 3:2 4:4 5:4 6:4 7:6 8:8

union 0 4
find 0: 0 is a root, no link followed
find 4: 4 is a root, no link followed
sizes 4 and 4, a tie: root 4 goes under root 0, the first node's root
0
├── 1
├── 2
│   └── 3
└── 4*
    ├── 5
    └── 6
        └── 7
8
parents: 0:0 1:0 2:0 3:2 4:0* 5:4 6:4 7:6 8:8

find 7
find 7: 7 → 6 → 4 → 0, 3 links followed; 7 and 6 now point straight at root 0
0
├── 1
├── 2
│   └── 3
├── 4
│   └── 5
├── 7*
└── 6*
8
parents: 0:0 1:0 2:0 3:2 4:0 5:4 6:0* 7:0* 8:8

find 7
find 7: 7 → 0, 1 link followed
0
├── 1
├── 2
│   └── 3
├── 4
│   └── 5
├── 7
└── 6
8
parents: 0:0 1:0 2:0 3:2 4:0 5:4 6:0 7:0 8:8

summary: 2 groups of 9 nodes
group of root 0, size 8: 0 1 2 3 4 5 6 7
group of root 8, size 1: 8
tallest tree: root 0, height 2
finds made: 16, links followed: 4, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 4 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"ZeroNodes",
     {},
     "0\n0 0\n",
     R"--(0 nodes

summary: 0 groups of 0 nodes
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: node 0 is out of range: there are no nodes\n",
     2},

    {"ALargeStructureDrawsTheTreesEachOperationTouched",
     {"21"},
     "0 1\nconnected 1 2\nunion 3 3\n",
     R"--(21 nodes, each a group of its own

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
parents changed: 1:0*

connected 1 2
find 1: 1 → 0, 1 link followed
find 2: 2 is a root, no link followed
no: roots 0 and 2
0
└── 1
2
parents changed: none

union 3 3
find 3: 3 is a root, no link followed
find 3: 3 is a root, no link followed
already in one group, root 3
3
parents changed: none

summary: 20 groups of 21 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
group of root 3, size 1: 3
group of root 4, size 1: 4
group of root 5, size 1: 5
group of root 6, size 1: 6
group of root 7, size 1: 7
group of root 8, size 1: 8
group of root 9, size 1: 9
group of root 10, size 1: 10
group of root 11, size 1: 11
group of root 12, size 1: 12
group of root 13, size 1: 13
group of root 14, size 1: 14
group of root 15, size 1: 15
group of root 16, size 1: 16
group of root 17, size 1: 17
group of root 18, size 1: 18
group of root 19, size 1: 19
group of root 20, size 1: 20
tallest tree: root 0, height 1
finds made: 6, links followed: 1, links per find: 0.17
redundant pairs: 1 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"ShowOnALargeStructureDrawsAScreenful",
     {"25"},
     "show\n",
     R"--(25 nodes, each a group of its own

show
0
1
2
3
4
5
6
7
8
9
10
11
12
13
14
15
16
17
18
19
… 5 more groups not drawn
parents: 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 16:16 17:17 18:18 19:19 … 5 more

summary: 25 groups of 25 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
group of root 3, size 1: 3
group of root 4, size 1: 4
group of root 5, size 1: 5
group of root 6, size 1: 6
group of root 7, size 1: 7
group of root 8, size 1: 8
group of root 9, size 1: 9
group of root 10, size 1: 10
group of root 11, size 1: 11
group of root 12, size 1: 12
group of root 13, size 1: 13
group of root 14, size 1: 14
group of root 15, size 1: 15
group of root 16, size 1: 16
group of root 17, size 1: 17
group of root 18, size 1: 18
group of root 19, size 1: 19
… 5 more groups not listed
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // A tree drawn once is not drawn again for its other nodes: 0 and 2 are
    // one tree, and the screenful goes on with 1 and 3 to 19.
    {"ShowDrawsEachTreeOnce",
     {"--quiet", "21"},
     "0 2\nshow\n",
     R"--(show
0
└── 2
1
3
4
5
6
7
8
9
10
11
12
13
14
15
16
17
18
19
… 1 more group not drawn
parents: 0:0 1:1 2:0 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 16:16 17:17 18:18 19:19 … 1 more

summary: 20 groups of 21 nodes
group of root 0, size 2: 0 2
group of root 1, size 1: 1
group of root 3, size 1: 3
group of root 4, size 1: 4
group of root 5, size 1: 5
group of root 6, size 1: 6
group of root 7, size 1: 7
group of root 8, size 1: 8
group of root 9, size 1: 9
group of root 10, size 1: 10
group of root 11, size 1: 11
group of root 12, size 1: 12
group of root 13, size 1: 13
group of root 14, size 1: 14
group of root 15, size 1: 15
group of root 16, size 1: 16
group of root 17, size 1: 17
group of root 18, size 1: 18
group of root 19, size 1: 19
group of root 20, size 1: 20
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // path reads without compressing: the same path twice, and no lookup
    // counted. show A draws A's tree alone.
    {"PathAndShowOfANodeChangeNothing",
     {"--quiet", "9"},
     "0 1\n2 3\n0 2\n4 5\n6 7\n4 6\n0 4\npath 7\npath 7\npath 0\nshow 5\nshow 8\n",
     R"--(path 7
7 → 6 → 4 → 0, 3 links to root 0; nothing re-pointed

path 7
7 → 6 → 4 → 0, 3 links to root 0; nothing re-pointed

path 0
0 is a root: its own parent

show 5
0
├── 1
├── 2
│   └── 3
└── 4
    ├── 5
    └── 6
        └── 7

show 8
8

summary: 2 groups of 9 nodes
group of root 0, size 8: 0 1 2 3 4 5 6 7
group of root 8, size 1: 8
tallest tree: root 0, height 3
finds made: 14, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // In a tree too large to draw whole, show A draws the path down to A,
    // each row of siblings left out as one line; show of a root is cut
    // after twenty lines.
    {"ShowOfANodeKeepsItsPathInView",
     {"--quiet", "25"},
     "0 1\n0 2\n0 3\n0 4\n0 5\n0 6\n0 7\n0 8\n0 9\n0 10\n0 11\n0 12\n0 13\n0 14\n0 15\n0 16\n0 "
     "17\n0 18\n0 19\n0 20\n0 21\n22 23\n0 22\nshow 23\nshow 0\nshow 3 4\npath 23\npath 23\n",
     R"--(show 23
0
├── … 21 more nodes
└── 22
    └── 23

show 0
0
├── 1
├── 2
├── 3
├── 4
├── 5
├── 6
├── 7
├── 8
├── 9
├── 10
├── 11
├── 12
├── 13
├── 14
├── 15
├── 16
├── 17
├── 18
├── 19
… 4 more nodes of this tree not drawn

path 23
23 → 22 → 0, 2 links to root 0; nothing re-pointed

path 23
23 → 22 → 0, 2 links to root 0; nothing re-pointed

summary: 2 groups of 25 nodes
group of root 0, size 24: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 … 4 more nodes
group of root 24, size 1: 24
tallest tree: root 0, height 2
finds made: 46, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected one node number between 0 and 24 after 'show'\n",
     2},

    {"QuietGivesOnlyTheSummary",
     {"--quiet"},
     "3\n0 1\nfind 1\nconnected 0 2\n",
     R"--(summary: 2 groups of 3 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
tallest tree: root 0, height 1
finds made: 5, links followed: 1, links per find: 0.20
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // A forest of exactly a screenful is still drawn whole after every
    // operation, the parent array with it (21 nodes are not: above).
    {"AForestOfExactlyAScreenfulIsDrawnWhole",
     {"20"},
     "0 19\n",
     R"--(20 nodes, each a group of its own
0
1
2
3
4
5
6
7
8
9
10
11
12
13
14
15
16
17
18
19
parents: 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 16:16 17:17 18:18 19:19

union 0 19
find 0: 0 is a root, no link followed
find 19: 19 is a root, no link followed
sizes 1 and 1, a tie: root 19 goes under root 0, the first node's root
0
└── 19*
1
2
3
4
5
6
7
8
9
10
11
12
13
14
15
16
17
18
parents: 0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 16:16 17:17 18:18 19:0*

summary: 19 groups of 20 nodes
group of root 0, size 2: 0 19
group of root 1, size 1: 1
group of root 2, size 1: 2
group of root 3, size 1: 3
group of root 4, size 1: 4
group of root 5, size 1: 5
group of root 6, size 1: 6
group of root 7, size 1: 7
group of root 8, size 1: 8
group of root 9, size 1: 9
group of root 10, size 1: 10
group of root 11, size 1: 11
group of root 12, size 1: 12
group of root 13, size 1: 13
group of root 14, size 1: 14
group of root 15, size 1: 15
group of root 16, size 1: 16
group of root 17, size 1: 17
group of root 18, size 1: 18
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // A byte-order mark, as some editors save a file, is skipped, before the
    // count or before the first pair; anywhere else it is no number.
    {"AByteOrderMarkThatStartsTheInputIsSkipped",
     {"--quiet"},
     "\xEF\xBB\xBF"
     "3\n0 1\n\xEF\xBB\xBF"
     "1 2\n",
     R"--(summary: 2 groups of 3 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command '\xEF\xBB\xBF"
     "1' (type help for the commands)\n",
     2},

    {"AByteOrderMarkBeforeTheFirstPairIsSkipped",
     {"--quiet", "2"},
     "\xEF\xBB\xBF"
     "0 1\n",
     R"--(summary: 1 group of 2 nodes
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

// The fixture holds no state of its own; it ties the suite name to the parameter type, which must
// stay the element type of kCases. GoogleTest builds a new fixture object for each row, so nothing
// carries over through it from one transcript to the next.
class ExploreTranscriptTest : public ::testing::TestWithParam<ExploreCase> {};

// One body serves the whole table: GetParam returns the row of the running instance, and the
// shared checker does the run and the comparison. A new transcript therefore needs only a new row
// in kCases, with no test code beside it.
TEST_P(ExploreTranscriptTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

// ValuesIn turns each element of kCases into a separate test, so one differing transcript fails
// alone and can be run alone by a filter. The last argument supplies the suffix of each test's
// name. GoogleTest wants those suffixes unique and free of spaces and punctuation, which is why
// the rows are named in run-together words.
INSTANTIATE_TEST_SUITE_P(Cases, ExploreTranscriptTest, ::testing::ValuesIn(kCases),
                         exploreCaseName);

// A structure larger than a screenful: an operation draws only the tree it
// touched, cut after twenty lines with a count of the rest, and only the
// cells of the parent array that changed.
TEST(ExploreLargeStructureTest, OnlyTheTouchedTreeIsDrawnAndCut) {
  // The input is built in code because the shape matters more than the text: a star of 25 nodes
  // with 0 in the middle, which is five nodes more than the twenty lines a drawing may take.
  std::string input;
  // Counting starts at 1 because 0 is the other half of every pair, and 0 0 would be a redundant
  // pair that spoils the expected count of 0. Ending at 24 brings in the last node, so the 24
  // unions leave one group of 25.
  for (int i = 1; i < 25; ++i) {
    // Node 0 comes first so that it wins the opening tie, 1 against 1, where the first node's root
    // stays on top. After that its group is the larger one, for instance 5 against 1 when i is 5,
    // so each new node hangs directly under 0 and the tree keeps height 1.
    input += "0 " + std::to_string(i) + "\n";
  }
  // Node 24 is the last child joined, so it lies beyond the cut and does not appear in the picture
  // drawn for its own lookup. It is one link below the root, so path compression has nothing to
  // re-point and the transcript must say that no parents changed.
  input += "find 24\n";
  // The node count goes in as an argument here, so the input starts straight away with a pair. The
  // million-node test below takes the other route and puts the count on the first line of the
  // input.
  const Result result = explore({"25"}, input);
  // These two checks are EXPECT rather than ASSERT, so a wrong status or a stray message is
  // reported and the transcript is still compared afterwards, which helps to show where the run
  // went astray.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // Only the opening of the output is pinned: the header without any drawing, since 25 nodes
  // exceed a screenful, then the first union with the one changed cell. The text runs on to the
  // heading of the second union to prove that a single blank line, and no further drawing,
  // separates the two operations.
  const std::string_view firstUnion = R"(25 nodes, each a group of its own

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
parents changed: 1:0*

union 0 2
)";
  // The output is cut to the length of the expected text, so the other 23 unions play no part in
  // this comparison. If the output is shorter than that, substr returns what there is and the
  // comparison fails instead of reading past the end.
  EXPECT_TRUE(
      sameTranscript(firstUnion, std::string_view(result.out).substr(0, firstUnion.size())));
  // The tree is cut after twenty lines, the root and children 1 to 19, which leaves 25 - 20 = 5
  // nodes for the closing count. The 24 unions make 48 finds that meet roots only, and the last
  // lookup adds one find and one link: 49 finds, 1 link, and 1 / 49 rounds to 0.02.
  const std::string_view lookup = R"(find 24
find 24: 24 → 0, 1 link followed
0
├── 1
├── 2
├── 3
├── 4
├── 5
├── 6
├── 7
├── 8
├── 9
├── 10
├── 11
├── 12
├── 13
├── 14
├── 15
├── 16
├── 17
├── 18
├── 19
… 5 more nodes of this tree not drawn
parents changed: none

summary: 1 group of 25 nodes
group of root 0, size 25: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 … 5 more nodes
tallest tree: root 0, height 1
finds made: 49, links followed: 1, links per find: 0.02
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)";
  // The newline in the search text matters. The last union also prints a line that begins with
  // find 24, but a colon follows the number there, so only the echoed command matches and the
  // comparison starts at the right place.
  const auto at = result.out.rfind("find 24\n");
  // This has to stop the test, because substr throws std::out_of_range when given npos as its
  // start. The whole output is attached to the failure, since without the echoed command there is
  // no smaller piece to show.
  ASSERT_NE(at, std::string::npos) << result.out;
  // No length is given, so the comparison runs to the very end of the output. It covers the
  // lookup, its cut drawing and the summary, and anything printed after the summary would make it
  // fail.
  EXPECT_TRUE(sameTranscript(lookup, std::string_view(result.out).substr(at)));
}

// A million nodes: an operation costs what the structure's own does, so a
// few thousand pairs with their drawings stay far inside the time limit,
// where work proportional to the node count per operation would not.
TEST(ExploreLargeStructureTest, AMillionNodesDrawOnlyWhatIsTouched) {
  std::string input = "1000000\n";
  // The products below are computed in int, and this limit keeps them in range: 19999 * 104729 is
  // 2094475271, under the 32-bit maximum of 2147483647. From i = 20506 on the second product would
  // overflow, so a longer run needs a wider type.
  for (int i = 0; i < 20000; ++i) {
    // The pairs are scattered but the same on every run: i = 0 gives 0 0, a redundant pair, and i
    // = 10 gives 79190 47290. Neither multiplier shares a factor with 1000000, so no node repeats
    // within a column, though a node may turn up in both and so join groups together.
    input +=
        std::to_string((i * 7919) % 1000000) + ' ' + std::to_string((i * 104729) % 1000000) + '\n';
  }
  // A plain show asks for the whole forest and the whole parent array, so it is the command most
  // likely to list every node. Placing it after the pairs tests its limits on a structure that
  // already has links in it.
  input += "show\n";
  const Result result = explore({}, input);
  // The time limit is the main point of this test, so a run that hit it ends here; the status and
  // output of an interrupted run would only add misleading failures.
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  // An empty error text also shows that the generated lines were all accepted, so the time and the
  // line lengths were measured on the full load and not on rejected input.
  EXPECT_EQ(result.err, "");
  // Every line drawn belongs to a bounded picture: nothing lists all nodes.
  std::size_t longest = 0;
  // The loop has no step of its own because each pass sets start just past the newline it found.
  // When the output ends in a newline, the last pass leaves start equal to the size and the loop
  // stops. Empty lines count as length 0.
  for (std::size_t start = 0; start < result.out.size();) {
    const auto end = result.out.find('\n', start);
    // Lengths are in bytes, not characters: an arrow, a box-drawing stroke or an ellipsis takes
    // three bytes in UTF-8. The limit checked below has to leave room for that.
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  // The limit is loose on purpose of scale, not layout: twenty cells of the parent array, even
  // with six-digit parents, need a little over 200 bytes, while a line naming all the nodes from 0
  // to 999999 would hold more than five million digits. Small changes of wording pass, and a full
  // listing on one line cannot.
  EXPECT_LT(longest, 400u);
}

}  // namespace
