// union-find-explore at a terminal: it prompts, asks again after a rejected
// line, and marks changed links in colour unless told not to.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace {

using union_find_test::Options;
using union_find_test::Result;
using union_find_test::sameTranscript;
using union_find_test::Terminal;

constexpr std::string_view kBold = "\x1b[1;33m";
constexpr std::string_view kPlain = "\x1b[0m";

Options explorer(std::vector<std::string> arguments, std::vector<std::string> environment) {
  Options options;
  options.explorer = true;
  options.arguments = std::move(arguments);
  options.environment = std::move(environment);
  return options;
}

// The whole screen of a short session: every line end is "\r\n", what was
// typed is echoed, and the message of a rejected line shows between the
// prompts. Ctrl-D ends the input where the cursor stands, after a prompt:
// the summary starts a line of its own.
TEST(ExploreTerminalTest, PromptsAsksAgainAndColoursWhatChanged) {
  Terminal terminal(true, explorer({}, {"NO_COLOR"}));
  ASSERT_TRUE(terminal.readUntil("How many nodes would you like? "));
  terminal.type("many\n");
  const auto askedAgain = terminal.readUntil("How many nodes would you like? ");
  ASSERT_TRUE(askedAgain);
  EXPECT_TRUE(sameTranscript(
      "many\r\nunion-find-explore: expected a node count between 0 and 2147483647\r\n"
      "How many nodes would you like? ",
      *askedAgain));
  terminal.type("2\n");
  const auto start = terminal.readUntil("explore> ");
  ASSERT_TRUE(start);
  EXPECT_TRUE(
      sameTranscript("2\r\n2 nodes, each a group of its own\r\n0\r\n1\r\n"
                     "parents: 0:0 1:1\r\n\r\nexplore> ",
                     *start));
  terminal.type("5 0\n");
  const auto refused = terminal.readUntil("explore> ");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(sameTranscript(
      "5 0\r\nunion-find-explore: node 5 is not between 0 and 1\r\nexplore> ", *refused));
  terminal.type("0 1\n");
  const auto merged = terminal.readUntil("explore> ");
  ASSERT_TRUE(merged);
  const std::string expected =
      "0 1\r\nunion 0 1\r\nfind 0: 0 is a root, no link followed\r\n"
      "find 1: 1 is a root, no link followed\r\n"
      "sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root\r\n"
      "0\r\n└── " +
      std::string(kBold) + "1" + std::string(kPlain) + "\r\nparents: 0:0 " + std::string(kBold) +
      "1:0" + std::string(kPlain) + "\r\n\r\nexplore> ";
  EXPECT_TRUE(sameTranscript(expected, *merged));
  ASSERT_TRUE(terminal.waitUntilReading());
  terminal.type("\x04");
  const Result result = terminal.finish();
  EXPECT_TRUE(result.out.starts_with("\r\nsummary: 1 group of 2 nodes\r\n")) << result.out;
  EXPECT_EQ(result.status, 2);  // the pair 5 0 was rejected
}

// A count refused at a terminal is asked for again, and, like any rejected
// line, leaves its mark on the status, whether the exploration then goes on
// or ends at the count prompt.
TEST(ExploreTerminalTest, ARefusedCountAskedAgainStillEndsWithStatusTwo) {
  const struct {
    std::string_view name;
    std::vector<std::string_view> lines;  // typed at the prompts after "abc", one by one
    std::string_view end;                 // what the explorer shows after the last
  } cases[] = {
      {"then a count", {"3\n", "quit\n"}, "summary: 3 groups of 3 nodes\r\n"},
      {"then quit", {"quit\n"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(true, explorer({}, {"NO_COLOR"}));
    ASSERT_TRUE(terminal.readUntil("How many nodes would you like? "));
    terminal.type("abc\n");
    ASSERT_TRUE(terminal.readUntil("How many nodes would you like? "));
    for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) {
      terminal.type(c.lines[i]);
      ASSERT_TRUE(terminal.readUntil("explore> "));
    }
    terminal.type(c.lines.back());
    const Result result = terminal.finish();
    // The terminal's echo of "quit" comes first; it can be lost when the
    // explorer ends at once, for the terminal may close before it is read.
    std::string_view shown = result.out;
    if (shown.starts_with("quit\r\n")) {
      shown.remove_prefix(std::string_view("quit\r\n").size());
    }
    EXPECT_TRUE(shown.starts_with(c.end)) << result.out;
    if (c.end.empty()) {
      EXPECT_EQ(shown, "") << result.out;
    }
    EXPECT_EQ(result.status, 2);
  }
}

// Ctrl-D after a word hands the word over without a line end: the word
// ends there, and so does its line, which is taken at once. The screen
// starts a new line after it; the prompt that follows waits for the next
// line, and a Ctrl-D there ends the input, the summary on a line of its own.
TEST(ExploreTerminalTest, CtrlDAfterAWordEndsItsLine) {
  const struct {
    std::vector<std::string> arguments;
    const char* prompt;
    const char* typed;
    std::string_view screen;
    int status;
  } cases[] = {
      {{"2"},
       "explore> ",
       "fin",
       "fin\r\nunion-find-explore: unknown command 'fin': did you mean 'find'? (type help for "
       "the commands)\r\nexplore> \r\nsummary: 2 groups of 2 nodes\r\n",
       2},
      {{"2"},
       "explore> ",
       "0",
       "0\r\nunion-find-explore: expected a second node number after 0, on the same line: the "
       "node count seems to be given twice, as an argument and on the input's first line\r\n"
       "explore> \r\nsummary: 2 groups of 2 nodes\r\n",
       2},
      {{"2"},
       "explore> ",
       "show",
       "show\r\nshow\r\n0\r\n1\r\nparents: 0:0 1:1\r\n\r\nexplore> \r\n"
       "summary: 2 groups of 2 nodes\r\n",
       0},
      {{},
       "How many nodes would you like? ",
       "1",
       "1\r\n1 node, a group of its own\r\n0\r\nparents: 0:0\r\n\r\nexplore> \r\n"
       "summary: 1 group of 1 node\r\n",
       0},
      // One line for each message: the count refused, then the end.
      {{},
       "How many nodes would you like? ",
       "abc",
       "abc\r\nunion-find-explore: expected a node count between 0 and 2147483647\r\n"
       "How many nodes would you like? \r\n"
       "union-find-explore: input ended before the node count\r\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Terminal terminal(true, explorer(c.arguments, {"NO_COLOR"}));
    ASSERT_TRUE(terminal.readUntil(c.prompt));
    ASSERT_TRUE(terminal.waitUntilReading());
    terminal.type(std::string(c.typed) + "\x04");
    ASSERT_TRUE(terminal.waitUntilReading());
    terminal.type("\x04");
    const Result result = terminal.finish();
    EXPECT_TRUE(result.out.starts_with(c.screen)) << result.out;
    EXPECT_EQ(result.status, c.status);
  }
}

// A terminal keeps 4095 bytes of a line and drops what is typed beyond
// them, up to Enter: a line as long as that before its end may have been
// cut, and is rejected whole, ended by Enter or by Ctrl-D. One byte
// shorter, it is read as it stands.
TEST(ExploreTerminalTest, ALineTheTerminalMayHaveCutIsRejectedWhole) {
  const std::string refused =
      "\r\nunion-find-explore: a line of 4095 bytes or more may have been cut by the terminal; "
      "give long input from a file or a pipe\r\nexplore> \r\nsummary: 2 groups of 2 nodes\r\n";
  const std::string accepted = "\r\nunion 0 1\r\n";
  std::string cut = "0 1  ";  // 4405 bytes
  while (cut.size() < 4400) {
    cut += "1 0 ";
  }
  const std::string padded = "0 1" + std::string(4091, ' ');  // 4094 bytes
  const struct {
    std::string_view name;
    std::string typed;  // the line, without its end
    bool enter;         // ended by Enter, not Ctrl-D
    std::string_view screen;
    int status;
  } cases[] = {
      {"cut, ended by Enter", cut, true, refused, 2},
      {"4095 bytes, ended by Ctrl-D", padded + " ", false, refused, 2},
      {"4094 bytes, ended by Enter", padded, true, accepted, 0},
      {"4094 bytes, ended by Ctrl-D", padded, false, accepted, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(true, explorer({"2"}, {"NO_COLOR"}));
    ASSERT_TRUE(terminal.readUntil("explore> "));
    ASSERT_TRUE(terminal.waitUntilReading());
    terminal.type(c.typed + (c.enter ? "\n" : "\x04"));
    ASSERT_TRUE(terminal.waitUntilReading());
    terminal.type("\x04");
    const Result result = terminal.finish();
    EXPECT_TRUE(result.out.starts_with(c.typed + std::string(c.screen)))
        << result.out.substr(std::min(result.out.size(), c.typed.size()));
    EXPECT_EQ(result.status, c.status);
  }
}

// Lines typed one by one, each once the explorer waits, some ended by
// Ctrl-D: the count, a pair and a command are each taken where Ctrl-D ends
// them, and the next line is a line of its own. Where standard output is a
// file, the line end the screen needs goes with the messages, never into
// the file.
TEST(ExploreTerminalTest, CtrlDEndsTheWordAndTheLineItFollows) {
  const struct {
    const char* name;
    Terminal::Shows shows;
    std::vector<std::string_view> lines;
    std::string_view screen;  // the whole screen, or the screen of standard error and the keys
    std::string_view out;     // standard output, when it is a pipe
    int status;
  } cases[] = {
      {"a count, then a pair",
       Terminal::Shows::everything,
       {"3\x04", "0 1\n", "\x04"},
       "How many nodes would you like? 3\r\n3 nodes, each a group of its own\r\n0\r\n1\r\n2\r\n"
       "parents: 0:0 1:1 2:2\r\n\r\nexplore> 0 1\r\nunion 0 1\r\n",
       "",
       0},
      {"a pair, then a command",
       Terminal::Shows::everything,
       {"0 1\x04", "find 1\n", "\x04"},
       "explore> 0 1\r\nunion 0 1\r\n",
       "",
       0},
      {"to a pipe, a bad pair then a pair",
       Terminal::Shows::errors,
       {"0 x\x04", "0 1\x04", "\x04"},
       "0 x\r\nunion-find-explore: expected two node numbers between 0 and 2, not 'x'\r\n"
       "0 1\r\n",
       "explore> explore> union 0 1\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> arguments = c.lines.front().starts_with("3")
                                                   ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"3"};
    Terminal terminal(c.shows, explorer(arguments, {"NO_COLOR"}));
    for (const std::string_view keys : c.lines) {
      ASSERT_TRUE(terminal.waitUntilReading()) << "before \"" << keys << "\"";
      terminal.type(keys);
    }
    const Result result = terminal.finish();
    const bool whole = c.shows == Terminal::Shows::everything;
    const std::string& screen = whole ? result.out : result.screen;
    EXPECT_NE(screen.find(c.screen), std::string::npos) << screen;
    if (!whole) {
      EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    }
    EXPECT_EQ(result.status, c.status);
  }
}

// The screen where keys are typed gets the line ends it needs after Ctrl-D,
// and nothing more, wherever standard output goes: to a pipe, Ctrl-D at a
// prompt that went there leaves the screen as it was; on a second
// terminal, the line end after a count ended by Ctrl-D goes to the keys'
// screen, with the messages, and the second terminal shows the transcript.
TEST(ExploreTerminalTest, TheKeysScreenGetsTheLineEndsItNeedsAndNoMore) {
  const struct {
    const char* name;
    Terminal::Shows shows;
    std::vector<std::string> arguments;
    std::vector<std::string_view> lines;
    std::string_view screen;  // the keys' screen, whole
    std::string_view out;     // standard output, whole
    int status;
  } cases[] = {
      {"to a pipe, Ctrl-D at the prompt",
       Terminal::Shows::errors,
       {"2"},
       {"0 1\n", "\x04"},
       "0 1\r\n",
       R"(2 nodes, each a group of its own
0
1
parents: 0:0 1:1

explore> union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
parents: 0:0 1:0*

explore> summary: 1 group of 2 nodes
group of root 0, size 2: 0 1
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)",
       0},
      {"on a second terminal, a count and a bad pair ended by Ctrl-D",
       Terminal::Shows::errorsOutputOnASecondTerminal,
       {},
       {"2\x04", "0 x\x04", "\x04"},
       "2\r\n0 x\r\nunion-find-explore: expected two node numbers between 0 and 1, not 'x'\r\n",
       "How many nodes would you like? 2 nodes, each a group of its own\r\n0\r\n1\r\n"
       "parents: 0:0 1:1\r\n\r\nexplore> explore> summary: 2 groups of 2 nodes\r\n"
       "group of root 0, size 1: 0\r\ngroup of root 1, size 1: 1\r\n"
       "tallest tree: root 0, height 0\r\nfinds made: 0, links followed: 0\r\n"
       "redundant pairs: 0 (already in one group)\r\n"
       "getParentCount = 0 (links followed by getGroup, the lookup)\r\n"
       "compareCount = 0 (nodes examined by countGroups, union-find's listing scan)\r\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(c.shows, explorer(c.arguments, {"NO_COLOR=1"}));
    if (const auto why = terminal.whyReadingCannotBeSeen()) {
      GTEST_SKIP() << *why;
    }
    for (const std::string_view keys : c.lines) {
      ASSERT_TRUE(terminal.waitUntilReading()) << "before \"" << keys << "\"";
      terminal.type(keys);
    }
    const Result result = terminal.finish();
    ASSERT_FALSE(result.timedOut);
    EXPECT_TRUE(sameTranscript(c.screen, result.screen)) << result.screen;
    EXPECT_TRUE(sameTranscript(c.out, result.out)) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, c.status);
  }
}

// Where colour is not wanted, a changed link is marked with a '*' instead.
TEST(ExploreTerminalTest, NoColorAndNeverMarkWithAStar) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
  } cases[] = {
      {"NO_COLOR set", {"2"}, {"NO_COLOR=1"}},
      {"--color=never", {"--color=never", "2"}, {"NO_COLOR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal terminal(true, explorer(c.arguments, c.environment));
    ASSERT_TRUE(terminal.readUntil("explore> "));
    terminal.type("0 1\n");
    const auto merged = terminal.readUntil("explore> ");
    ASSERT_TRUE(merged);
    EXPECT_NE(merged->find("0\r\n└── 1*\r\nparents: 0:0 1:0*\r\n"), std::string::npos) << *merged;
    EXPECT_EQ(merged->find('\x1b'), std::string::npos) << *merged;
    terminal.type("quit\n");
    EXPECT_EQ(terminal.finish().status, 0);
  }
}

// NO_COLOR only changes what auto means: --color=always still colours. And
// only a NO_COLOR with a value forbids colour: an empty one is as if unset.
TEST(ExploreTerminalTest, ColourAlwaysOutranksNoColor) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
  } cases[] = {
      {"--color=always, NO_COLOR set", {"--color=always", "2"}, {"NO_COLOR=1"}},
      {"NO_COLOR empty", {"2"}, {"NO_COLOR="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal terminal(true, explorer(c.arguments, c.environment));
    ASSERT_TRUE(terminal.readUntil("explore> "));
    terminal.type("0 1\n");
    const auto merged = terminal.readUntil("explore> ");
    ASSERT_TRUE(merged);
    EXPECT_NE(merged->find("└── " + std::string(kBold) + "1" + std::string(kPlain)),
              std::string::npos)
        << *merged;
    terminal.type("quit\n");
    EXPECT_EQ(terminal.finish().status, 0);
  }
}

// Typed at a terminal but written to a pipe: the prompts are there (the
// person typing needs them), the colour is not (the output is a file).
TEST(ExploreTerminalTest, OutputToAPipeIsPlainButStillPrompted) {
  Terminal terminal(false, explorer({"2"}, {"NO_COLOR"}));
  ASSERT_TRUE(terminal.readUntil("explore> "));
  terminal.type("0 1\nquit\n");
  const Result result = terminal.finish();
  EXPECT_TRUE(sameTranscript(R"(union 0 1
find 0: 0 is a root, no link followed
find 1: 1 is a root, no link followed
sizes 1 and 1, a tie: root 1 goes under root 0, the first node's root
0
└── 1*
parents: 0:0 1:0*

explore> summary: 1 group of 2 nodes
group of root 0, size 2: 0 1
tallest tree: root 0, height 1
finds made: 2, links followed: 0, links per find: 0.00
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)",
                             result.out));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// A terminal that hangs up while the explorer waits: a read error, not the
// end of the input.
TEST(ExploreTerminalTest, ATerminalThatHangsUpIsAReadError) {
  Terminal terminal(false, explorer({"2"}, {}));
  ASSERT_TRUE(terminal.readUntil("explore> "));
  ASSERT_TRUE(terminal.waitUntilReading());
  terminal.hangUp();
  const Result result = terminal.finish();
  EXPECT_EQ(result.err, "union-find-explore: cannot read standard input: Input/output error\n");
  EXPECT_EQ(result.status, 1);
}

// At a terminal with standard output on a full disk, the prompt itself is
// lost: the exploration ends there with the message and status 1, even
// where what is typed next would have ended it without a word.
TEST(ExploreTerminalTest, LostOutputAtTheCountPromptIsNoSuccess) {
  for (const char* const typed : {"quit\n", "\x04", "3\n"}) {
    SCOPED_TRACE(typed);
    Options options = explorer({}, {"NO_COLOR"});
    options.outputToDevFull = true;
    Terminal terminal(Terminal::Shows::errors, options);
    terminal.type(typed);
    const Result result = terminal.finish();
    // The message is the whole screen but for the echo of what was typed,
    // which may come before it, after it, or, as the explorer ends without
    // reading it, not at all.
    const std::string message = "union-find-explore: cannot write to standard output\r\n";
    const std::string_view line = typed;
    const std::string echo =
        line == "\x04" ? "" : std::string(line.substr(0, line.size() - 1)) + "\r\n";
    EXPECT_TRUE(result.screen == message || result.screen == message + echo ||
                result.screen == echo + message)
        << result.screen;
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
