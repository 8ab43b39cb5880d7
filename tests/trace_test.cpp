// The tracing build's dialogue: every lookup and every merge request shows
// in the transcript, interleaved with the dialogue in call order.

#include <gtest/gtest.h>

#include <string>

#include "program.h"

namespace {

using union_find_test::checkDialogue;
using union_find_test::DialogueCase;

// Each merge writes the two lookups of unify, its result, and then the two
// lookups of the confirmation that the nodes now share a group.
const DialogueCase kCases[] = {
    {"TieKeepsTheFirstRoot", "2\n1 0\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 1 with 0...
Looking for node 1
Looking for node 0
unify(1, 0) = 1
Looking for node 1
Looking for node 0
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"LargerFirstGroupKeepsItsRoot", "3\n0 1\n0 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
Looking for node 0
Looking for node 1
unify(0, 1) = 0
Looking for node 0
Looking for node 1
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 2...
Looking for node 0
Looking for node 2
unify(0, 2) = 0
Looking for node 0
Looking for node 2
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"LargerSecondGroupKeepsItsRoot", "3\n1 2\n0 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Looking for node 1
Looking for node 2
unify(1, 2) = 1
Looking for node 1
Looking for node 2
printGroups(id:size): 0:1, 1:2, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 2...
Looking for node 0
Looking for node 2
unify(0, 2) = 1
Looking for node 0
Looking for node 2
Done - all groups have nodes are part of the same group
)",
     "", 0},

    {"PairInOneGroupIsAbortedAndStillConfirmed", "3\n0 1\n1 0\n2 0\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
Looking for node 0
Looking for node 1
unify(0, 1) = 0
Looking for node 0
Looking for node 1
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 0...
Looking for node 1
Looking for node 0
Abort: 1 and 0 already have the same parent which is 0
unify(1, 0) = 0
Looking for node 1
Looking for node 0
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 2 with 0...
Looking for node 2
Looking for node 0
unify(2, 0) = 0
Looking for node 2
Looking for node 0
Done - all groups have nodes are part of the same group
)",
     "", 0},

    // A refused pair reaches no lookup at all.
    {"RefusedPairIsNotLookedUp", "2\n0 2\n0 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? Unifying 0 with 1...
Looking for node 0
Looking for node 1
unify(0, 1) = 0
Looking for node 0
Looking for node 1
Done - all groups have nodes are part of the same group
)",
     "union-find: node 2 is not between 0 and 1\n", 0},

    {"InputEndsAfterAMerge", "3\n2 1\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 2 with 1...
Looking for node 2
Looking for node 1
unify(2, 1) = 2
Looking for node 2
Looking for node 1
printGroups(id:size): 0:1, 2:2, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: input ended before all nodes were joined (2 groups remain)\n", 1},
};

// A fixture without state of its own: deriving from TestWithParam is what lets a TEST_P body read
// its DialogueCase through GetParam(). gtest constructs a new fixture object for each test, so
// nothing carries over from one case to the next, and a case has to hold its whole session, from
// the node count to the end of the input.
class TraceTest : public ::testing::TestWithParam<DialogueCase> {};

// One body serves the whole table, so a new behaviour is covered by adding a row to kCases. The
// designated initializer sets traced by name and leaves the other options, if any, at their
// defaults. In a row the expected transcript is followed by the expected messages and the status.
// With InputEndsAfterAMerge, three nodes and the single pair 2 1 leave the groups 0:1 and 2:2, so
// the row expects a transcript that stops right after the second prompt, a message counting 2
// groups, and status 1.
TEST_P(TraceTest, TranscriptMessagesAndStatus) { checkDialogue(GetParam(), {.traced = true}); }

// ValuesIn makes one test for each element of kCases, and the lambda names it after the row
// instead of its index, giving for example
// Cases/TraceTest.TranscriptMessagesAndStatus/TieKeepsTheFirstRoot. A row's name therefore has to
// be unique in the table, not empty, and made of letters, digits or underscores, since gtest
// refuses other names when it registers the tests. Renaming a row also changes the name that a
// test filter has to match.
INSTANTIATE_TEST_SUITE_P(Cases, TraceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
