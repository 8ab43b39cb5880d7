// union-find-explore's command line: --help and --version, the end of the
// options, --color, --dot, and the arguments it refuses.

#include <gtest/gtest.h>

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

// Runs union-find-explore once for each row of a table and holds it to the exact output, messages
// and exit status written there. A row gives, in order, the case's name, the arguments, the
// standard input, the expected output, the expected messages and the status. Rows with a refused
// argument expect status 1 and no output at all, while EndOfOptions expects 2: there `--quiet`
// arrives as an input line, is rejected as a command, and the summary still follows. The escape
// byte is spliced between raw strings as an ordinary literal, because a raw string would keep
// `\x1b` as four characters.
const ExploreCase kCases[] = {
    {"Version",
     {"--version"},
     "",
     "union-find-explore (union-find) " UNION_FIND_VERSION "\n"
     "Copyright (c) 2026 union-find contributors\n"
     "License MIT: <https://opensource.org/license/mit>\n"
     "This is free software: you are free to change and redistribute it.\n",
     "",
     0},

    {"EndOfOptions",
     {"--", "2"},
     "--quiet\n",
     R"--(2 nodes, each a group of its own
0
1
parents: 0:0 1:1

summary: 2 groups of 2 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command '--quiet' (type help for the commands)\n",
     2},

    {"AnOptionAfterTheEndOfOptionsIsTheCount",
     {"--", "--quiet"},
     "",
     "",
     "union-find-explore: invalid node count '--quiet' (expected a number between 0 and "
     "2147483647)\n",
     1},

    {"Help",
     {"--help"},
     "",
     R"--(Usage: union-find-explore [OPTION]... [COUNT]
Show the union-find (disjoint-set) structure at work: the trees, the parent
array, and the path each lookup walks and compresses.

Input is what union-find reads, a node count (unless COUNT gives it) and then
pairs of nodes to merge, and also commands, one a line:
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

Unlike union-find, it reads lines: a line of node numbers holds whole pairs,
and a line with a fault in it (a word that is not a node, a node left
without its partner) is rejected whole, merging nothing.

Options:
      --color[=WHEN]  mark changed links in colour: auto (the default: only
                      at a terminal, and never when NO_COLOR is set), always
                      or never; --color alone means always
      --dot FILE      at the end, write the forest to FILE as a Graphviz graph
      --quiet         draw nothing; give only the summary
      --strategy WORD build the forest as one of compare's strategies does:
                      both (the default), rank, size, compression, naive
      --help          display this help and exit
      --version       output version information and exit

Exit status: 0 when all input was explored, 2 when some line was rejected,
1 when the exploration could not go on.
)--",
     "",
     0},

    {"UnknownOption",
     {"--bogus"},
     "",
     "",
     "union-find-explore: unrecognized option '--bogus' (see --help)\n",
     1},

    {"UnknownColourChoice",
     {"--color=pink"},
     "",
     "",
     "union-find-explore: invalid argument 'pink' for '--color' (expected auto, always or never)\n",
     1},

    // --strategy takes compare's words, and only those.
    {"UnknownStrategy",
     {"--strategy=class", "2"},
     "",
     "",
     "union-find-explore: invalid argument 'class' for '--strategy' (expected both, rank, size, "
     "compression or naive)\n",
     1},

    {"StrategyRowNameIsNotAWord",
     {"--strategy", "size rule, no compression"},
     "",
     "",
     "union-find-explore: invalid argument 'size rule, no compression' for '--strategy' "
     "(expected both, rank, size, compression or naive)\n",
     1},

    {"StrategyWithoutAWord",
     {"2", "--strategy"},
     "",
     "",
     "union-find-explore: option '--strategy' requires an argument (see --help)\n",
     1},

    {"TwoCounts", {"1", "2"}, "", "", "union-find-explore: extra operand '2' (see --help)\n", 1},

    {"DotWithoutAFile",
     {"--dot"},
     "",
     "",
     "union-find-explore: option '--dot' requires a file name (see --help)\n",
     1},

    {"DotWithAnEmptyName",
     {"--dot=", "2"},
     "",
     "",
     "union-find-explore: option '--dot' requires a file name (see --help)\n",
     1},

    {"ColourAlwaysEvenThroughAPipe",
     {"--color=always", "2"},
     "0 1\n",
     R"--(2 nodes, each a group of its own
0
1
parents: 0:0 1:1

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── )--"
     "\x1b"
     R"--([1;33m1)--"
     "\x1b"
     R"--([0m
parents: 0:0 )--"
     "\x1b"
     R"--([1;33m1:0)--"
     "\x1b"
     R"--([0m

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

    // --color alone, as ls(1) takes it, means always.
    {"ColourAloneMeansAlways",
     {"--color", "2"},
     "0 1\nquit\n",
     "2 nodes, each a group of its own\n0\n1\nparents: 0:0 1:1\n\nunion 0 1\n"
     "find 0: 0 is a root, no link followed\nfind 1: 1 is a root, no link followed\n"
     "sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root\n"
     "0\n\u2514\u2500\u2500 \x1b[1;33m1\x1b[0m\nparents: 0:0 \x1b[1;33m1:0\x1b[0m\n\n"
     "summary: 1 group of 2 nodes\ngroup of root 0, size 2: 0 1\ntallest tree: root 0, height "
     "1\nfinds made: 2, links followed: 0, links per find: 0.00\nredundant pairs: 0 (already in "
     "one group)\ngetParentCount = 0 (links followed by getGroup, the lookup)\ncompareCount = 0 "
     "(nodes examined by countGroups, union-find's listing scan)\n",
     "",
     0},

    {"ColourNeverMarksWithAStar",
     {"--color=never", "2"},
     "0 1\n",
     R"--(2 nodes, each a group of its own
0
1
parents: 0:0 1:1

union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
parents: 0:0 1:0*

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

// The body is empty because a case needs nothing prepared or put back: whatever sets one run apart
// from another is in its row of the table. The class is still needed, as it ties the parameter
// type to the suite, and its name has to be the same in TEST_P and in INSTANTIATE_TEST_SUITE_P for
// the rows to reach the test. GoogleTest builds a new object of it for every row, so a member
// added here would start afresh each time and could not carry state from one row to the next.
class ExploreOptionsTest : public ::testing::TestWithParam<ExploreCase> {};

// GetParam() returns the row this instance was made for, so the body is written once and reported
// once per row, and a row that fails does not keep the others from running. To cover another
// option, add a row to kCases, not another test. Expected text changes with the input: `0 1` on
// two fresh nodes makes two finds that follow no links, so its summary reads 0 / 2 as `links per
// find: 0.00`, whereas a run with no finds, such as EndOfOptions, has no such ratio in its line.
TEST_P(ExploreOptionsTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

// TEST_P only defines a pattern; this line is what turns the table into tests, one for each
// element that ValuesIn takes from kCases, so a new row is picked up with no change here. Each
// full name starts with `Cases/ExploreOptionsTest.OutputMessagesAndStatus/` and ends with what
// exploreCaseName returns for the row, where GoogleTest would otherwise put the row's index.
// GoogleTest insists that these endings are unique within the suite and made of letters, digits
// and underscores, and stops the program at registration if they are not.
INSTANTIATE_TEST_SUITE_P(Cases, ExploreOptionsTest, ::testing::ValuesIn(kCases), exploreCaseName);

}  // namespace
