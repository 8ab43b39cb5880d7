// union-find-explore reading its input: the count, from the input or the
// argument; pairs however they are laid out; words it cannot take, named in
// their messages without passing a control byte on to the terminal.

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
using namespace std::string_view_literals;

// Rows hold, in order, the test's name, the arguments, the input, the expected output, the
// expected messages and the exit status. Status 0 goes with no message; 2 with lines rejected
// while the run still reaches its summary; 1 with a count that could not be had, so no output.
// Merging equal sizes keeps the first node's root, and a pair costs two finds: for 0 1 then 1 2,
// looking up 1 the second time follows one link to 0, so 1 link over 4 finds prints 0.25. Inputs
// with a NUL byte need the sv suffix, or they would end there.
const ExploreCase kCases[] = {
    // A data set written with CRLF line ends, signs on its numbers.
    {"TabsBetweenNumbers",
     {"--quiet"},
     "3\t\n0\t1\t1 2\n",
     R"--(summary: 1 group of 3 nodes
group of root 0, size 3: 0 1 2
tallest tree: root 0, height 1
finds made: 4, links followed: 1, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"LinesEndedWithCRLF",
     {"--quiet"},
     "3\r\n0 1\r\n+2 -0\r\nfind 1\r\n",
     R"--(summary: 1 group of 3 nodes
group of root 0, size 3: 0 1 2
tallest tree: root 0, height 1
finds made: 5, links followed: 1, links per find: 0.20
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    // A line holds whole pairs: unlike union-find, the explorer takes a
    // pair split over two lines as two bad lines.
    {"APairSplitOverTwoLinesIsTwoBadLines",
     {"--quiet"},
     "3\n0\n1\n",
     R"--(summary: 3 groups of 3 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected a second node number after 0, on the same line\n"
     "union-find-explore: expected a second node number after 1, on the same line\n",
     2},

    // A line with a fault in it merges nothing, wherever the fault stands.
    {"ALineOfPairsIsTakenWholeOrNotAtAll",
     {"--quiet", "4"},
     "0 1 x\n0 1 2\n0 1 9 3\n1 2 2 3\n",
     R"--(summary: 2 groups of 4 nodes
group of root 1, size 3: 1 2 3
group of root 0, size 1: 0
tallest tree: root 1, height 1
finds made: 4, links followed: 1, links per find: 0.25
redundant pairs: 0 (already in one group)
getParentCount = 1 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected two node numbers between 0 and 3, not 'x'\n"
     "union-find-explore: expected a second node number after 2, on the same line\n"
     "union-find-explore: node 9 is not between 0 and 3\n",
     2},

    // The count as the argument, and the data set's own count on its first
    // line: every pair would be shifted by one.
    {"TheCountGivenTwice",
     {"--quiet", "10"},
     "10\n4 3\n",
     R"--(summary: 9 groups of 10 nodes
group of root 4, size 2: 3 4
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
group of root 5, size 1: 5
group of root 6, size 1: 6
group of root 7, size 1: 7
group of root 8, size 1: 8
group of root 9, size 1: 9
tallest tree: root 4, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected a second node number after 10, on the same line: the node "
     "count seems to be given twice, as an argument and on the input's first line\n",
     2},

    // An unknown command names the nearest: in another case, by another
    // name, or two edits away; a word far from all of them names none.
    {"AnUnknownCommandNamesTheNearest",
     {"--quiet", "2"},
     "Union 0 1\nexit\nQ\nmerge 0 1\nunite\nfnid 1\nconnect 0 1\nSHOW\nzzzzzz\n",
     R"--(summary: 2 groups of 2 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command 'Union': did you mean 'union'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'exit': did you mean 'quit'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'Q': did you mean 'quit'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'merge': did you mean 'union'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'unite': did you mean 'union'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'fnid': did you mean 'find'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'connect': did you mean 'connected'? (type help for "
     "the commands)\n"
     "union-find-explore: unknown command 'SHOW': did you mean 'show'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'zzzzzz' (type help for the commands)\n",
     2},

    {"ACountAndAPairOnOneLine",
     {"--quiet"},
     "3 0 1\n",
     R"--(summary: 2 groups of 3 nodes
group of root 0, size 2: 0 1
group of root 2, size 1: 2
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"CountAsTheArgument",
     {"2"},
     "find 1\n",
     R"--(2 nodes, each a group of its own
0
1
parents: 0:0 1:1

find 1
find 1: 1 is a root, no link followed
0
1
parents: 0:0 1:1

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

    {"RejectedLinesAreNamedAndTheExplorationGoesOn",
     {"--quiet", "4"},
     "0 9\nfind -1\nunion 1\nfoo 1\nshow me\n1 x 2 3\n2\nfind 2\n99999999999999999999 0\n+3 "
     "-0\nconnected 0 1 2\n3\n",
     R"--(summary: 3 groups of 4 nodes
group of root 3, size 2: 0 3
group of root 1, size 1: 1
group of root 2, size 1: 2
tallest tree: root 3, height 1
finds made: 3, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: node 9 is not between 0 and 3\nunion-find-explore: node -1 is not "
     "between 0 and 3\nunion-find-explore: expected two node numbers between 0 and 3 after "
     "'union'\nunion-find-explore: unknown command 'foo' (type help for the "
     "commands)\nunion-find-explore: expected one node number between 0 and 3 after "
     "'show'\nunion-find-explore: expected "
     "two node numbers between 0 and 3, not 'x'\nunion-find-explore: expected a second node "
     "number after 2, on the same line\nunion-find-explore: node 99999999999999999999 is not "
     "between 0 and 3\nunion-find-explore: expected two node numbers between 0 and 3 after "
     "'connected'\nunion-find-explore: expected a second node number after 3, on the same line\n",
     2},

    {"ZeroNodesNameNoRange",
     {"--quiet", "0"},
     "1 x\nfind\nconnected 0\n",
     R"--(summary: 0 groups of 0 nodes
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected two node numbers, not 'x': there are no nodes\n"
     "union-find-explore: expected one node number after 'find': there are no nodes\n"
     "union-find-explore: expected two node numbers after 'connected': there are no nodes\n",
     2},

    // A message names what was typed, but never passes a control byte on to
    // the terminal, and stays one short line whatever the length of a word.
    {"ControlBytesInAWordAreShownEscaped",
     {"--quiet", "3"},
     "fo\0o\x1b[2J 1\n\x7f\n"sv,
     R"--(summary: 3 groups of 3 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command 'fo\\x00o\\x1b[2J' (type help for the "
     "commands)\nunion-find-explore: unknown command '\\x7f' (type help for the commands)\n",
     2},

    // C1 controls command a terminal too: U+009B in UTF-8, and a raw 0x9b
    // that is no part of a character; any other character is shown as it is.
    {"C1ControlsAreShownEscaped",
     {"--quiet", "1"},
     "a\xc2\x9b[2J\nb\x9b[2J\ncaf\xc3\xa9\n"sv,
     R"--(summary: 1 group of 1 node
group of root 0, size 1: 0
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command 'a\\xc2\\x9b[2J' (type help for the commands)\n"
     "union-find-explore: unknown command 'b\\x9b[2J' (type help for the commands)\n"
     "union-find-explore: unknown command 'caf\u00e9' (type help for the commands)\n",
     2},

    {"ALongWordIsCutInItsMessage",
     {"--quiet", "3"},
     "find 99999999999999999999999999999999999999999999999999\n"
     "-99999999999999999999999999999999999999999999999999 0\n"
     "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u00e9\u00e9\n"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u00e9\n",
     R"--(summary: 3 groups of 3 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: node 9999999999999999999999999999999999999999\u2026 is not between 0 "
     "and 2\nunion-find-explore: node -999999999999999999999999999999999999999\u2026 is not "
     "between 0 and 2\nunion-find-explore: unknown command "
     "'abcdefghijklmnopqrstuvwxyzabcdefghijklmn\u2026' (type help for the "
     "commands)\nunion-find-explore: unknown command "
     "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u2026' "
     "(type help for the commands)\nunion-find-explore: unknown command "
     "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u00e9' (type help for the commands)\n",
     2},

    {"ControlBytesInAnArgumentAreShownEscaped",
     {"--quiet", "2\x1b"},
     "",
     "",
     "union-find-explore: invalid node count '2\\x1b' (expected a number between 0 and "
     "2147483647)\n",
     1},

    {"HelpBeforeTheCount",
     {"--quiet"},
     "help\n2\n",
     R"--(commands, one a line:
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

summary: 2 groups of 2 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "",
     0},

    {"QuitBeforeTheCount", {}, "quit\n", "", "", 0},

    {"NegativeCount",
     {},
     "-3\n",
     "",
     "union-find-explore: node count -3 is not between 0 and 2147483647\n",
     1},

    // The least int is a number, only not a count, as union-find says.
    {"TheLeastIntAsACount",
     {},
     "-2147483648\n",
     "",
     "union-find-explore: node count -2147483648 is not between 0 and 2147483647\n",
     1},

    {"CountBeyondThirtyTwoBits",
     {},
     "99999999999\n",
     "",
     "union-find-explore: node count is beyond the range 0 to 2147483647\n",
     1},

    {"CountThatIsNotANumber",
     {},
     "many\n1 2\n",
     "",
     "union-find-explore: expected a node count between 0 and 2147483647\n",
     1},

    {"EmptyInput", {}, "", "", "union-find-explore: input ended before the node count\n", 1},

    {"NegativeCountAsTheArgument",
     {"-3"},
     "",
     "",
     "union-find-explore: node count -3 is not between 0 and 2147483647\n",
     1},

    {"CountArgumentThatIsNotANumber",
     {"x"},
     "",
     "",
     "union-find-explore: invalid node count 'x' (expected a number between 0 and 2147483647)\n",
     1},

    // A lone '-' is no option: it is a count that is not a number.
    {"ALoneDashAsTheCount",
     {"-"},
     "",
     "",
     "union-find-explore: invalid node count '-' (expected a number between 0 and 2147483647)\n",
     1},

    {"CountArgumentBeyondThirtyTwoBits",
     {"4294967296"},
     "",
     "",
     "union-find-explore: node count is beyond the range 0 to 2147483647\n",
     1},
    // The negative count next to 0.
    {"CountOfMinusOne",
     {},
     "-1\n",
     "",
     "union-find-explore: node count -1 is not between 0 and 2147483647\n",
     1},

    // A single node: its range is 0 to 0.
    {"OneNodeNamesTheRangeZeroToZero",
     {"--quiet", "1"},
     "find\nunion 0\n0 1\nconnected 0 0 0\n",
     R"--(summary: 1 group of 1 node
group of root 0, size 1: 0
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: expected one node number between 0 and 0 after 'find'\n"
     "union-find-explore: expected two node numbers between 0 and 0 after 'union'\n"
     "union-find-explore: node 1 is not between 0 and 0\n"
     "union-find-explore: expected two node numbers between 0 and 0 after 'connected'\n",
     2},

    // Of two nodes out of range on one line, the first is named, in a line
    // of pairs and after a command alike.
    {"OfTwoNodesOutOfRangeTheFirstIsNamed",
     {"--quiet", "4"},
     "5 9\n0 1 7 -1\nunion 9 5\nconnected -1 8\n",
     R"--(summary: 4 groups of 4 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
group of root 2, size 1: 2
group of root 3, size 1: 3
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: node 5 is not between 0 and 3\n"
     "union-find-explore: node 7 is not between 0 and 3\n"
     "union-find-explore: node 9 is not between 0 and 3\n"
     "union-find-explore: node -1 is not between 0 and 3\n",
     2},

    // "quit" with words after it is a rejected line: the exploration goes
    // on, to the next "quit", and what follows that is not read.
    {"QuitWithWordsAfterItIsRejected",
     {"--quiet", "2"},
     "quit now\n0 1\nquit\n1 0\n",
     R"--(summary: 1 group of 2 nodes
group of root 0, size 2: 0 1
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: 'quit' takes nothing after it\n",
     2},

    // An overlong encoding is no character: its lead byte, which no
    // character begins with, is shown as it is, and what follows it is a
    // raw C1 byte, escaped. The last C1 control, raw or in UTF-8, is
    // escaped; the character after it is shown.
    {"AnOverlongEncodingAndTheLastC1ControlPassNoC1Byte",
     {"--quiet", "1"},
     "\xc0\x80\n\xe0\x80\x9f\n\xc2\x9f\xc2\xa0\n"sv,
     R"--(summary: 1 group of 1 node
group of root 0, size 1: 0
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command '\xc0\\x80' (type help for the commands)\n"
     "union-find-explore: unknown command '\xe0\\x80\\x9f' (type help for the commands)\n"
     "union-find-explore: unknown command '\\xc2\\x9f\xc2\xa0' (type help for the commands)\n",
     2},

    // Every command is among those an unknown word is matched with.
    {"AMisspelledPathNamesPath",
     {"--quiet", "2"},
     "Path 1\npth 1\n",
     R"--(summary: 2 groups of 2 nodes
group of root 0, size 1: 0
group of root 1, size 1: 1
tallest tree: root 0, height 0
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--",
     "union-find-explore: unknown command 'Path': did you mean 'path'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'pth': did you mean 'path'? (type help for the "
     "commands)\n",
     2},
};

// Adds nothing to the GoogleTest base, which hands the test body its row through GetParam.
// GoogleTest builds a new fixture object for each row, so a member added here would start afresh
// every time and could not carry anything from one row to the next.
class ExploreInputTest : public ::testing::TestWithParam<ExploreCase> {};

// Runs once for each row of kCases and leaves the checking to the shared checkExploreCase, so a
// new input case needs only a new row, not a new test body. What is particular to a case, its
// expected messages and exit status included, has to be in its row.
TEST_P(ExploreInputTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

// ValuesIn makes one test of each element of kCases, so a row added to the array is registered
// with no change here. The name exploreCaseName gives for a row ends the test's full name, after
// Cases/ExploreInputTest.OutputMessagesAndStatus/, and can be used in a --gtest_filter to run that
// case alone. GoogleTest requires these names to be unique within the suite, not empty, and made
// of ASCII letters, digits and underscores; one with a space or a dash, or one used twice, stops
// the test program instead of failing a single case.
INSTANTIATE_TEST_SUITE_P(Cases, ExploreInputTest, ::testing::ValuesIn(kCases), exploreCaseName);

}  // namespace
