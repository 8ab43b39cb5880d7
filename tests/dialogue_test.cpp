// The dialogue as a user meets it: the built program run as a process, fed
// standard input, its standard output compared byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "program.h"

namespace {

using union_find_test::checkDialogue;
using union_find_test::DialogueCase;
using union_find_test::run;
using union_find_test::sameTranscript;

// Raw string literals are laid out as the terminal shows them; note the
// blanks that end several lines, and the prompts that the next output
// follows on the same line because the program does not echo its input.
const DialogueCase kCases[] = {
    {"EmptyInput", "", "Union Find\nHow many nodes would you like? ",
     "union-find: input ended before the node count\n", 1},

    {"ZeroNodes", "0\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 0 nodes 
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"CountThatIsNotANumber", "many\n1 2\n", "Union Find\nHow many nodes would you like? ",
     "union-find: expected a node count between 0 and 2147483647\n", 1},

    {"CountAfterATypo", "x3\n0 1\n", "Union Find\nHow many nodes would you like? ",
     "union-find: expected a node count between 0 and 2147483647\n", 1},

    {"OnlyBlanks", " \n\t\n", "Union Find\nHow many nodes would you like? ",
     "union-find: input ended before the node count\n", 1},

    // A byte-order mark, as some editors save a file, is skipped; a start of
    // one is no number.
    {"ByteOrderMarkFirst",
     "\xEF\xBB\xBF"
     "3\n0 1\n1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"ByteOrderMarkAlone", "\xEF\xBB\xBF", "Union Find\nHow many nodes would you like? ",
     "union-find: input ended before the node count\n", 1},

    {"ByteOrderMarkCutShort",
     "\xEF\xBB"
     "3\n",
     "Union Find\nHow many nodes would you like? ",
     "union-find: expected a node count between 0 and 2147483647\n", 1},

    {"ByteOrderMarkTwice",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "3\n",
     "Union Find\nHow many nodes would you like? ",
     "union-find: expected a node count between 0 and 2147483647\n", 1},

    {"ByteOrderMarkAfterTheCount",
     "2\n\xEF\xBB\xBF"
     "0 1\n0 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "union-find: expected two node numbers between 0 and 1\n", 0},

    {"OneNode", "1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 1 nodes 
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"ThreeNodes", "3\n0 1\n1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"EveryNumberOnItsOwnLine", "3\n0\n1\n1\n2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"SignsLeadingZerosTabsAndBlankLines", "+3\n\t00 +1\n\n-0  0002",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 2...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"PairInOneGroupChangesNothing", "2\n1 1\n0 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 1 with 1...
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"LoneNodeJoinsTheLargerGroup", "4\n0 1\n3 0 2 3\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 4 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 3:1, 
What nodes two would you like to unify (between 0 & 3) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 3:1, 
What nodes two would you like to unify (between 0 & 3) ? Unifying 3 with 0...
printGroups(id:size): 0:3, 2:1, 
What nodes two would you like to unify (between 0 & 3) ? Unifying 2 with 3...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"InputAfterTheLastMergeIsLeftUnread", "2\n0 1\n7 7\nnot read\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"NegativeCount", "-4\n0 1\n",
     R"(Union Find
How many nodes would you like? )",
     "union-find: node count -4 is not between 0 and 2147483647\n", 1},

    {"CountBeyond32Bits", "2147483648\n0 1\n",
     R"(Union Find
How many nodes would you like? )",
     "union-find: node count is beyond the range 0 to 2147483647\n", 1},

    {"NegativeCountBeyond32Bits", "-99999999999\n",
     R"(Union Find
How many nodes would you like? )",
     "union-find: node count is beyond the range 0 to 2147483647\n", 1},

    {"CountBeyond32BitsAtEndOfInput", "99999999999",
     R"(Union Find
How many nodes would you like? )",
     "union-find: node count is beyond the range 0 to 2147483647\n", 1},

    {"InputEndsBeforeOneGroupRemains", "3\n0 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: input ended before all nodes were joined (2 groups remain)\n", 1},

    {"InputEndsBetweenTheTwoNodes", "3\n0 1\n2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: input ended before all nodes were joined (2 groups remain)\n", 1},

    {"InputEndsAfterASign", "3\n0 1\n2 -",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: input ended before all nodes were joined (2 groups remain)\n", 1},

    {"TextInsteadOfANodeIsSkipped", "3\nzero one\n0 1\n1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "union-find: expected two node numbers between 0 and 2\n", 0},

    // The first number of the pair was read, but the pair is dropped with
    // the rest of its line, "0 1" included.
    {"TextAfterTheFirstNodeDropsTheLine", "3\n2 x 0 1\n1 2\n0 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
printGroups(id:size): 0:1, 1:2, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 2...
Done - all groups have nodes are part of the same group
)",
     "union-find: expected two node numbers between 0 and 2\n", 0},

    {"NodeBeyond32BitsDropsTheLine", "3\n0 4294967296 1 2\n0 1\n1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "union-find: expected two node numbers between 0 and 2\n", 0},

    // Bad input, not end of input: the pass starts over before the end is seen.
    {"NodeBeyond32BitsAtEndOfInput", "3\n0 -99999999999",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: expected two node numbers between 0 and 2\n"
     "union-find: input ended before all nodes were joined (3 groups remain)\n",
     1},

    // A pair out of range is refused alone; the next pair on its line stays.
    {"NodesOutOfRangeAreRefused", "3\n3 0 0 1\n-1 2 1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "union-find: node 3 is not between 0 and 2\n"
     "union-find: node -1 is not between 0 and 2\n",
     0},

    // Only the first node out of range is named.
    {"BothNodesOutOfRange", "2\n5 -7\n0 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "union-find: node 5 is not between 0 and 1\n", 0},

    {"ExtremeNodesAreRefused", "2\n1 2147483647\n-2147483648 0\n1 0\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 1 with 0...
Done - all groups have nodes are part of the same group
)",
     "union-find: node 2147483647 is not between 0 and 1\n"
     "union-find: node -2147483648 is not between 0 and 1\n",
     0},

    // The negative count next to 0.
    {"CountOfMinusOne", "-1\n0 1\n",
     R"(Union Find
How many nodes would you like? )",
     "union-find: node count -1 is not between 0 and 2147483647\n", 1},
};

// The fixture adds no member of its own: it exists to tie the row type DialogueCase to a suite
// name, which TEST_P and INSTANTIATE_TEST_SUITE_P below must both repeat exactly. GoogleTest
// builds a fresh fixture object for each row, so no state passes from one dialogue to the next
// through it, and a row can be added, moved or run alone without touching the others.
class DialogueTest : public ::testing::TestWithParam<DialogueCase> {};

// One body serves the whole table, so a new case is a new row and needs no code. As an example of
// what a row pins down, ThreeNodes unifies 0 with 1 at sizes 1 and 1; on a tie the first node's
// root stays, hence "0:2, 2:1, ". Joining 1 with 2 then leaves one root, and since
// countAndPrintGroups ends its line only for two roots or more, "Done" follows with no listing
// before it. A change to the tie rule or to that threshold breaks many rows at once.
TEST_P(DialogueTest, TranscriptMessagesAndStatus) { checkDialogue(GetParam()); }

// The lambda names each test after its row instead of its index, so the second argument of a
// filter or a failure report reads Cases/DialogueTest.TranscriptMessagesAndStatus/ThreeNodes and
// stays the same when rows are reordered. GoogleTest accepts only letters, digits and underscores
// in such a name and requires each to be unique within the suite; a row named with a blank or a
// hyphen, or named like another, stops the test program while it registers its tests, before any
// of them runs.
INSTANTIATE_TEST_SUITE_P(Cases, DialogueTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The public data set of 10 nodes in 2 components ends with its input, the
// two components still apart.
TEST(KnownAnswerTest, TinyDataSetEndsInTwoComponents) {
  // Of the eleven pairs, eight merge and three (8 9, 1 0 and 6 7) find their nodes already joined,
  // so 10 - 8 = 2 groups are left. Traced by size: 4 takes 3 and 8, and then 9, a lone node, goes
  // under 4 although it is named first, giving 4:4. Next, 6 takes 5 and 0, 2 takes 1, and 7 goes
  // under 2. The pair 6 1 meets two groups of three; on the tie the root of the first node stays,
  // giving 6:6.
  const auto result = run("10\n4 3\n3 8\n6 5\n9 4\n2 1\n8 9\n5 0\n7 2\n6 1\n1 0\n6 7\n");
  // A status of 0 would need the nodes to be down to one group, and two remain when the pairs run
  // out, so the run must end with 1, as in the row InputEndsBeforeOneGroupRemains. It is an
  // EXPECT, not an ASSERT, so that a wrong status still lets the checks of the output below run
  // and show how far the dialogue got.
  EXPECT_EQ(result.status, 1);
  // A listing opens every turn, also after a pair that changed nothing, so the heading occurs
  // twelve times here: once before each of the eleven pairs and once before the prompt that meets
  // the end of input. The search has to run from the back: the pairs 1 0 and 6 7 merge nothing, so
  // the last three listings are alike, and text taken from an earlier one would still hold
  // "Unifying" lines after it.
  const auto last = result.out.rfind("printGroups(id:size): ");
  // This one has to be an ASSERT, which leaves the test at once: npos is larger than the length of
  // any output, so going on to substr(last) would throw std::out_of_range and hide the real
  // failure, that no listing was written at all.
  ASSERT_NE(last, std::string::npos);
  // The comparison runs from the last listing to the very end of the output, so it also shows that
  // nothing follows the final prompt: no "Unifying" line, no "Done" and not even a newline, since
  // the program was still waiting for a pair. Roots are listed by node number, hence 4 before 6,
  // and the sizes add up to all 10 nodes. A change to merging by size or to the tie rule would
  // show here as other roots, even with the same two components. The view reads result.out in
  // place, which outlives it.
  EXPECT_TRUE(
      sameTranscript("printGroups(id:size): 4:4, 6:6, \n"
                     "What nodes two would you like to unify (between 0 & 9) ? ",
                     std::string_view(result.out).substr(last)));
  // Standard error is compared whole, so this line must be the only message: the three pairs whose
  // nodes were already joined are valid input and may not be reported. The number in brackets has
  // to agree with the listing above, which shows two roots.
  EXPECT_EQ(result.err, "union-find: input ended before all nodes were joined (2 groups remain)\n");
}

}  // namespace
