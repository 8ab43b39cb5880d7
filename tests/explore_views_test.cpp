// The explorer's views, in-process, on forests and reports made by hand:
// what each draws is compared byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../explore/model/observed_forest.h"
#include "../explore/views/views.h"
#include "program.h"

namespace {

using union_find_explore::Comparison;
using union_find_explore::Lookup;
using union_find_explore::Marks;
using union_find_explore::ObservedForest;
using union_find_explore::Relink;
using union_find_explore::Strategy;
using union_find_test::sameTranscript;

// A forest of n nodes after the given unions, made by the class.
struct Unions {
  int n;
  std::vector<std::pair<int, int>> pairs;
  bool star;  // before the pairs, every node joins node 0, in order
};

std::unique_ptr<ObservedForest> forestAfter(const Unions& unions) {
  auto forest = std::make_unique<ObservedForest>(unions.n);
  for (int i = 1; unions.star && i < unions.n; ++i) {
    forest->unite(0, i);
  }
  for (const auto& [a, b] : unions.pairs) {
    forest->unite(a, b);
  }
  return forest;
}

struct TreeCase {
  const char* name;
  Unions unions;
  int root;
  int budget;
  std::string_view drawing;
  int drawn;                // the nodes drawn, as drawTree returns them
  std::vector<int> inView;  // the nodes to keep in view, such as those a step changed
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

using NoPairs = std::vector<std::pair<int, int>>;

// GCC 12 warns, wrongly, that the cleanup of this table, were one of its
// vectors to fail to allocate, would free another not yet made.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::vector<TreeCase> treeCases() {
  return {
      // 4 took 5, then 2 (with its child 3), then 0: the bar beside 3 stands
      // for 0, still to come, though 0 is the lowest node of all.
      {"NodeZeroAsALaterSiblingKeepsTheBar",
       {6, {{4, 5}, {2, 3}, {4, 2}, {4, 0}}, false},
       4,
       20,
       R"(4
├── 5
├── 2
│   └── 3
└── 0
)",
       5,
       {}},
      {"ALastChildsSubtreeHasNoBar",
       {4, {{0, 1}, {2, 3}, {0, 2}}, false},
       0,
       20,
       R"(0
├── 1
└── 2
    └── 3
)",
       4,
       {}},
      {"ALeafIsOneLine", {3, {{0, 1}}, false}, 2, 20, "2\n", 1, {}},
      {"CutAfterTheBudgetWithACountOfTheRest",
       {6, {{4, 5}, {2, 3}, {4, 2}, {4, 0}}, false},
       4,
       3,
       R"(4
├── 5
├── 2
… 2 more nodes of this tree not drawn
)",
       3,
       {}},
      {"OneNodeCutIsOneMoreNode",
       {6, {{4, 5}, {2, 3}, {4, 2}, {4, 0}}, false},
       4,
       4,
       R"(4
├── 5
├── 2
│   └── 3
… 1 more node of this tree not drawn
)",
       4,
       {}},
      // A node in view beyond the cut: only its path is drawn, and each row
      // of siblings left out is one line.
      {"ANodeInViewBeyondTheCutIsDrawnWithItsPath",
       {8, NoPairs(), true},
       0,
       4,
       R"(0
├── … 6 more nodes
└── 7
)",
       2,
       {7}},
      {"RowsLeftOutOnBothSidesOfAPath",
       {6, {{4, 5}, {2, 3}, {4, 2}, {4, 0}}, false},
       4,
       3,
       R"(4
├── … 1 more node
├── 2
│   └── 3
└── … 1 more node
)",
       3,
       {3}},
      // What lies below the nodes drawn and the rows summarised is counted
      // last; a node in view in another tree changes nothing here.
      {"NodesBelowTheRowsAreCountedLast",
       {8, {{4, 5}, {2, 3}, {4, 2}, {4, 0}, {6, 7}}, false},
       4,
       3,
       R"(4
├── … 2 more nodes
└── 0
… 1 more node deeper in this tree
)",
       2,
       {0, 7}},
      {"OnlyTheRootInViewIsTheUsualCut",
       {8, NoPairs(), true},
       0,
       4,
       R"(0
├── 1
├── 2
├── 3
… 4 more nodes of this tree not drawn
)",
       4,
       {0}},
      // A row is counted up to 1000 siblings, so that a root of a million
      // children costs no more: the nodes in view follow the count.
      {"ALongRowIsCountedToAThousand",
       {1100, NoPairs(), true},
       0,
       20,
       R"(0
├── … 1000+ more nodes
├── 1098
└── 1099
… 97 more nodes elsewhere in this tree
)",
       3,
       {1098, 1099}},
      // A step's tree of exactly the drawing's budget is drawn whole; one
      // node more, and only the path to what the step changed is drawn.
      {"ATreeOfExactlyTheBudgetIsDrawnWhole",
       {20, NoPairs(), true},
       0,
       20,
       R"(0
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
└── 19
)",
       20,
       {19}},
      {"ATreeOfOneNodeBeyondTheBudgetIsCut",
       {21, NoPairs(), true},
       0,
       20,
       R"(0
├── … 19 more nodes
└── 20
)",
       2,
       {20}},
  };
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

class TreeDrawingTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeDrawingTest, DrawsAsTreeDrawsADirectory) {
  const TreeCase& c = GetParam();
  const auto forest = forestAfter(c.unions);
  std::string text;
  const int drawn =
      union_find_explore::drawTree(text, *forest, c.root, c.budget, Marks(false), c.inView);
  EXPECT_TRUE(sameTranscript(c.drawing, text));
  EXPECT_EQ(drawn, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Trees, TreeDrawingTest, ::testing::ValuesIn(treeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A binomial tree of 1024 nodes, made by pairing trees of equal size: node
// 1023 lies 10 links below root 0, and its lookup re-points 9 nodes, all
// far beyond the first 20 lines. Each is drawn, with its path and the
// children it took along.
TEST(StepDrawingTest, EveryNodeAStepChangedIsDrawn) {
  auto forest = std::make_unique<ObservedForest>(1024);
  for (int step = 1; step < 1024; step *= 2) {
    for (int i = 0; i < 1024; i += 2 * step) {
      forest->unite(i, i + step);
    }
  }
  std::string text;
  union_find_explore::drawFind(text, *forest, forest->find(1023), false);
  EXPECT_TRUE(sameTranscript(R"(find 1023
find 1023: 1023 → 1022 → 1020 → 1016 → 1008 → 992 → 960 → 896 → 768 → 512 → 0, 10 links followed; 1023, 1022, 1020, 1016, 1008, 992, 960, 896 and 768 now point straight at root 0
0
├── … 10 more nodes
├── 1023*
├── 1022*
├── 1020*
│   └── … 1 more node
├── 1016*
│   └── … 2 more nodes
├── 1008*
│   └── … 3 more nodes
├── 992*
│   └── … 4 more nodes
├── 960*
│   └── … 5 more nodes
├── 896*
│   └── … 6 more nodes
└── 768*
    └── … 7 more nodes
… 976 more nodes deeper in this tree
parents changed: 768:0* 896:0* 960:0* 992:0* 1008:0* 1016:0* 1020:0* 1022:0* 1023:0*

)",
                             text));
}

// A changed link is marked with a star, or in colour, in the tree and the
// parent array alike.
TEST(MarksTest, AChangedLinkIsMarkedWithAStarOrInColour) {
  const auto forest = forestAfter({3, {{0, 1}}, false});
  const std::vector<Relink> relinks{{1, 1, 0}};
  std::string text;
  union_find_explore::drawForest(text, *forest, Marks(false, relinks));
  union_find_explore::drawParentArray(text, *forest, Marks(false, relinks));
  union_find_explore::drawParentArray(text, *forest, Marks(true, relinks));
  EXPECT_TRUE(sameTranscript(
      "0\n└── 1*\n2\nparents: 0:0 1:0* 2:2\nparents: 0:0 \x1b[1;33m1:0\x1b[0m 2:2\n", text));
}

struct LookupCase {
  const char* name;
  Lookup lookup;
  std::string_view line;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kLookups[] = {
    {"ARoot", {{3}, {}}, "find 3: 3 is a root, no link followed\n"},
    {"OneLink", {{3, 0}, {}}, "find 3: 3 → 0, 1 link followed\n"},
    {"OneRepointed",
     {{3, 2, 0}, {3}},
     "find 3: 3 → 2 → 0, 2 links followed; 3 now points "
     "straight at root 0\n"},
    {"TwoRepointed",
     {{4, 3, 2, 0}, {4, 3}},
     "find 4: 4 → 3 → 2 → 0, 3 links followed; 4 and 3 "
     "now point straight at root 0\n"},
    {"ThreeRepointed",
     {{6, 5, 4, 3, 0}, {6, 5, 4}},
     "find 6: 6 → 5 → 4 → 3 → 0, 4 links followed; 6, 5 and 4 now point straight at root 0\n"},
};

class LookupViewTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupViewTest, SaysWhatTheLookupWalkedAndRepointed) {
  std::string text;
  union_find_explore::drawLookup(text, GetParam().lookup);
  EXPECT_EQ(text, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupViewTest, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// The table of `compare` from figures made by hand: a replay stopped at its
// budget marks its figures as lower bounds, heights no more measured mark
// only the tallest ever, and one of everything is singular.
TEST(ComparisonViewTest, AStoppedReplayIsMarkedAsALowerBound) {
  Comparison comparison;
  comparison.operations = 1;
  comparison.finds = 1;
  comparison.rows = {{Strategy::neither, 100'000'000, 7, 7, true},
                     {Strategy::sizeOnly, 12, 2, 2, false},
                     {Strategy::compressionOnly, 30, 5, 1, false, true},
                     {Strategy::both, 11, 2, 1, false}};
  std::string text;
  union_find_explore::drawComparison(text, comparison);
  EXPECT_TRUE(sameTranscript(R"(compare: 1 operation replayed, 1 find
                                            links  links per    tallest tree
                                         followed       find    ever     now
no size rule, no compression           100000000+ 100000000.00+      7+      7+
size rule, no compression                      12      12.00       2       2
compression, no size rule                      30      30.00      5+       1
size rule and compression (the class)          11      11.00       2       1
+ replay stopped after 100000000 links followed: its figures are lower bounds
+ heights measured no more after 20000000 nodes: the tallest ever is a lower bound
Links are followed only by lookups (two for each union and connected, one for
each find), so a tall tree costs nothing until its deep nodes are looked up.

)",
                             text));
}

// The Graphviz file is handed over in pieces of about 64 KiB, and nothing
// more is written once a piece is refused.
TEST(DotViewTest, IsWrittenInPiecesAndStopsAtAFailedWrite) {
  const auto forest = forestAfter({20000, {{0, 1}}, false});
  std::vector<std::string> pieces;
  EXPECT_TRUE(union_find_explore::writeDot(*forest, [&](std::string_view piece) {
    pieces.emplace_back(piece);
    return true;
  }));
  ASSERT_GT(pieces.size(), 1u);
  std::string whole;
  for (const std::string& piece : pieces) {
    EXPECT_LT(piece.size(), (1u << 16) + 100);
    whole += piece;
  }
  EXPECT_TRUE(whole.starts_with("// The forest of union-find-explore"));
  EXPECT_NE(whole.find("\n  1 -> 0;\n"), std::string::npos);
  // 19999 roots side by side: the wide layout.
  EXPECT_TRUE(whole.ends_with(
      "  19999 [shape=doublecircle, fixedsize=false, label=\"19999\\nsize 1\"];\n}\n"));

  int calls = 0;
  EXPECT_FALSE(union_find_explore::writeDot(*forest, [&](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
