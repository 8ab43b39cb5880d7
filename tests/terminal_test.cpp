// The dialogue as a person at a terminal meets it, Ctrl-D included: each
// line is typed once the program waits for it, and the screen, standard
// output and standard error are compared byte for byte.
//
// Ctrl-D ends a line without a line end, and on a line where nothing was
// typed it ends the input. Whatever the program writes after that starts on
// a new line of the screen, and on the screen alone: what goes to a file or
// a pipe is the dialogue's bytes and nothing else.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace {

using union_find_test::Result;
using union_find_test::sameTranscript;
using union_find_test::Terminal;
using Shows = Terminal::Shows;

constexpr std::string_view kCtrlD = "\x04";

struct TypedCase {
  const char* name;
  Shows shows;                          // which streams besides input are the terminal
  std::vector<std::string_view> lines;  // keys typed, each once the program waits
  std::string_view screen;              // what the screen shows, "\n" for its "\r\n"
  std::string_view out;                 // standard output, when it is not the terminal
  std::string_view err;                 // standard error, when it is not the terminal
  int status;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

// A terminal ends every line it shows with "\r\n".
std::string onScreen(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

constexpr std::string_view kThreeNodesAsked = R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )";

// The screen of each case shows the keys typed (but not Ctrl-D) where they
// were typed.
const TypedCase kCases[] = {
    {"CtrlDAtTheCountPrompt",
     Shows::everything,
     {kCtrlD},
     R"(Union Find
How many nodes would you like? 
union-find: input ended before the node count
)",
     "",
     "",
     1},

    {"CountEndedByCtrlDTwice",
     Shows::everything,
     {"3\x04", kCtrlD},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 
union-find: input ended before all nodes were joined (3 groups remain)
)",
     "",
     "",
     1},

    {"RefusedCountEndedByCtrlD",
     Shows::everything,
     {"-4\x04"},
     R"(Union Find
How many nodes would you like? -4
union-find: node count -4 is not between 0 and 2147483647
)",
     "",
     "",
     1},

    {"CountBeyond32BitsEndedByCtrlD",
     Shows::everything,
     {"99999999999\x04"},
     R"(Union Find
How many nodes would you like? 99999999999
union-find: node count is beyond the range 0 to 2147483647
)",
     "",
     "",
     1},

    // The blank ends the number, so the count is refused at once.
    {"RefusedCountAndABlankEndedByCtrlD",
     Shows::everything,
     {"-4 \x04"},
     R"(Union Find
How many nodes would you like? -4 
union-find: node count -4 is not between 0 and 2147483647
)",
     "",
     "",
     1},

    {"NodeOutOfRangeEndedByCtrlDTwice",
     Shows::everything,
     {"3\n", "0 9\x04", kCtrlD},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 9
union-find: node 9 is not between 0 and 2
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 
union-find: input ended before all nodes were joined (3 groups remain)
)",
     "",
     "",
     1},

    // The rest of the bad line is what was typed before Ctrl-D: the next
    // line typed is the next answer.
    {"BadPairEndedByCtrlD",
     Shows::everything,
     {"3\n", "0 x\x04", "1 2\n", "0 1\n"},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 x
union-find: expected two node numbers between 0 and 2
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1 2
Unifying 1 with 2...
printGroups(id:size): 0:1, 1:2, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    {"BadPairEndedByEnter",
     Shows::everything,
     {"3\n", "0 x\n", "0 1\n", "1 2\n"},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 x
union-find: expected two node numbers between 0 and 2
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1 2
Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    {"PairEndedByCtrlDTwice",
     Shows::everything,
     {"3\n", "0 1\x04", kCtrlD},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 
union-find: input ended before all nodes were joined (2 groups remain)
)",
     "",
     "",
     1},

    // The second pair was typed on the line of the first, which Ctrl-D
    // ended: that ends its last number too, so its prompt does not wait,
    // and the answer follows the prompt as one typed ahead does.
    {"TwoPairsOnALineEndedByCtrlD",
     Shows::everything,
     {"3\n", "0 1 1 2\x04"},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1 1 2
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    // Ctrl-D ends the number it follows: the count is 3, not 30, and the
    // pair typed next is a line of its own.
    {"CountEndedByCtrlDThenPairs",
     Shows::everything,
     {"3\x04", "0 1\n", "1 2\n"},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1 2
Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    // A pair ended by Ctrl-D is merged at once: the next line does not run
    // on into its second node ("11").
    {"PairEndedByCtrlDThenAPair",
     Shows::everything,
     {"3\n", "0 1\x04", "1 2\n"},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1 2
Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    // The same, with standard output a file: the line end after Ctrl-D is
    // the screen's, and goes to standard error, which shows on it.
    {"ToAFileCountEndedByCtrlDThenPairs",
     Shows::errors,
     {"3\x04", "0 1\n", "1 2\n"},
     "3\n0 1\n1 2\n",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     0},

    // The first pair was typed on the line of the count: its prompt does
    // not wait, and the line typed after it follows the next prompt with
    // no line end of the program's between them.
    {"PairTypedAheadOnTheCountsLine",
     Shows::everything,
     {"3 0 1\n", "1 2\n"},
     R"(Union Find
How many nodes would you like? 3 0 1
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1 2
Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    // A sign before the digits is part of the number, and Ctrl-D after
    // "+2" ends it: the Enter typed after it is an empty line at the next
    // prompt, which waits on.
    {"SignedCountEndedByCtrlDThenEnter",
     Shows::everything,
     {"+2\x04", "\n", "0 1\n"},
     R"(Union Find
How many nodes would you like? +2
UnionFind constructor: Creating 2 nodes 
printGroups(id:size): 0:1, 1:1, 
What nodes two would you like to unify (between 0 & 1) ? 
0 1
Unifying 0 with 1...
Done - all groups have nodes are part of the same group
)",
     "",
     "",
     0},

    // The cursor already stands at the start of a line: no blank line.
    {"CtrlDAfterEnter",
     Shows::everything,
     {"3\n", "1\n", kCtrlD},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 1
union-find: input ended before all nodes were joined (3 groups remain)
)",
     "",
     "",
     1},

    {"CtrlDAtThePairPrompt",
     Shows::everything,
     {"3\n", "0 1\n", kCtrlD},
     R"(Union Find
How many nodes would you like? 3
UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 0 1
Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? 
union-find: input ended before all nodes were joined (2 groups remain)
)",
     "",
     "",
     1},

    // Standard output is a file: the prompts are not on the screen, and the
    // line end the screen needs is written with the messages, not into the
    // file.
    {"ToAFileNodeOutOfRangeEndedByCtrlDTwice",
     Shows::errors,
     {"3\n", "0 9\x04", kCtrlD},
     R"(3
0 9
union-find: node 9 is not between 0 and 2
union-find: input ended before all nodes were joined (3 groups remain)
)",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "",
     1},

    {"ToAFileBadPairEndedByCtrlD",
     Shows::errors,
     {"3\n", "0 x\x04", "0 1\n", "1 2\n"},
     R"(3
0 x
union-find: expected two node numbers between 0 and 2
0 1
1 2
)",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 1 with 2...
Done - all groups have nodes are part of the same group
)",
     "",
     0},

    // Nothing was typed, and the prompt went to the file: the screen is
    // empty, its cursor at the start of a line.
    {"ToAFileCtrlDAtTheCountPrompt",
     Shows::errors,
     {kCtrlD},
     "union-find: input ended before the node count\n",
     "Union Find\nHow many nodes would you like? ",
     "",
     1},

    {"ToAFileRefusedCountEndedByCtrlD",
     Shows::errors,
     {"-4\x04"},
     R"(-4
union-find: node count -4 is not between 0 and 2147483647
)",
     "Union Find\nHow many nodes would you like? ",
     "",
     1},

    {"ToAFileCtrlDAfterEnter",
     Shows::errors,
     {"3\n", "1\n", kCtrlD},
     R"(3
1
union-find: input ended before all nodes were joined (3 groups remain)
)",
     kThreeNodesAsked,
     "",
     1},

    {"ToAFilePairEndedByCtrlDTwice",
     Shows::errors,
     {"3\n", "0 1\x04", kCtrlD},
     R"(3
0 1
union-find: input ended before all nodes were joined (2 groups remain)
)",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? Unifying 0 with 1...
printGroups(id:size): 0:2, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "",
     1},

    // Neither output is the terminal: the program writes nothing on it, and
    // both files get the dialogue's bytes alone.
    {"ToFilesNodeOutOfRangeEndedByCtrlDTwice",
     Shows::nothing,
     {"3\n", "0 9\x04", kCtrlD},
     "3\n0 9",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "union-find: node 9 is not between 0 and 2\n"
     "union-find: input ended before all nodes were joined (3 groups remain)\n",
     1},

    {"ToFilesCtrlDAtTheCountPrompt",
     Shows::nothing,
     {kCtrlD},
     "",
     "Union Find\nHow many nodes would you like? ",
     "union-find: input ended before the node count\n",
     1},

    // Standard output on a second terminal, where nothing is typed: the
    // line ends that the keys' screen needs go there, with the messages,
    // and the second terminal shows the dialogue's bytes alone.
    {"OnASecondTerminalCountAndPairEndedByCtrlD",
     Shows::errorsOutputOnASecondTerminal,
     {"3\x04", "0 9\x04", kCtrlD},
     R"(3
0 9
union-find: node 9 is not between 0 and 2
union-find: input ended before all nodes were joined (3 groups remain)
)",
     R"(Union Find
How many nodes would you like? UnionFind constructor: Creating 3 nodes 
printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? printGroups(id:size): 0:1, 1:1, 2:1, 
What nodes two would you like to unify (between 0 & 2) ? )",
     "",
     1},
};

class TypedTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTest, ScreenOutputAndStatus) {
  const TypedCase& c = GetParam();
  Terminal terminal(c.shows);
  if (const auto why = terminal.whyReadingCannotBeSeen()) {
    GTEST_SKIP() << *why;
  }
  for (const std::string_view keys : c.lines) {
    ASSERT_TRUE(terminal.waitUntilReading())
        << "the program did not wait before \"" << keys << "\" was typed";
    terminal.type(keys);
  }
  const Result result = terminal.finish();
  ASSERT_FALSE(result.timedOut) << "the program did not end after the last key";
  const bool whole = c.shows == Shows::everything;
  const std::string& screen = whole ? result.out : result.screen;
  EXPECT_TRUE(sameTranscript(onScreen(c.screen), screen)) << "the screen, whole:\n" << screen;
  if (!whole) {
    // A second terminal shows its line ends as any terminal does.
    const std::string out =
        c.shows == Shows::errorsOutputOnASecondTerminal ? onScreen(c.out) : std::string(c.out);
    EXPECT_TRUE(sameTranscript(out, result.out)) << "standard output";
  }
  EXPECT_TRUE(sameTranscript(c.err, result.err)) << "standard error";
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// A terminal keeps 4095 bytes of a line and drops what is typed beyond
// them, up to Enter: a line as long as that before its end may have been
// cut, perhaps inside a number, and is refused whole, ended by Enter or by
// Ctrl-D. One byte shorter, it is read as it stands.
TEST(TerminalTest, ALineTheTerminalMayHaveCutIsRefusedWhole) {
  const std::string listing =
      "printGroups(id:size): 0:1, 1:1, 2:1, 3:1, 4:1, 5:1, 6:1, 7:1, 8:1, 9:1, 10:1, 11:1, "
      "12:1, \n";
  const std::string prompt = "What nodes two would you like to unify (between 0 & 12) ? ";
  const std::string refused =
      "union-find: a line of 4095 bytes or more may have been cut by the terminal; give long "
      "input from a file or a pipe\n" +
      listing + prompt +
      "\nunion-find: input ended before all nodes were joined (13 groups "
      "remain)\n";
  const std::string accepted =
      "Unifying 0 with 1...\n"
      "printGroups(id:size): 0:2, 2:1, 3:1, 4:1, 5:1, 6:1, 7:1, 8:1, 9:1, 10:1, 11:1, 12:1, \n" +
      prompt + "\nunion-find: input ended before all nodes were joined (12 groups remain)\n";
  // 4206 bytes, cut inside a 12: "10 1" is what the terminal kept last.
  const std::string cut = "5 6  " + repeated("10 12 ", 700);
  const std::string padded = "0 1" + std::string(4091, ' ');  // 4094 bytes
  const struct {
    std::string_view name;
    std::string typed;  // the line, without its end
    bool enter;         // ended by Enter, not Ctrl-D
    std::string after;  // what the program shows after the line's end
  } cases[] = {
      {"cut, ended by Enter", cut, true, refused},
      {"4095 bytes, ended by Ctrl-D", padded + " ", false, refused},
      {"4094 bytes, ended by Enter", padded, true, accepted},
      {"4094 bytes, ended by Ctrl-D", padded, false, accepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(Shows::everything);
    if (const auto why = terminal.whyReadingCannotBeSeen()) {
      GTEST_SKIP() << *why;
    }
    const std::string keys = c.typed + (c.enter ? "\n" : std::string(kCtrlD));
    for (const std::string_view typed :
         {std::string_view("13\n"), std::string_view(keys), kCtrlD}) {
      ASSERT_TRUE(terminal.waitUntilReading());
      terminal.type(typed);
    }
    const Result result = terminal.finish();
    ASSERT_FALSE(result.timedOut);
    // Enter shows as a line end; after Ctrl-D, the program starts one.
    const std::string screen =
        "Union Find\nHow many nodes would you like? 13\n"
        "UnionFind constructor: Creating 13 nodes \n" +
        listing + prompt + c.typed + "\n" + c.after;
    EXPECT_TRUE(sameTranscript(onScreen(screen), result.out));
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
