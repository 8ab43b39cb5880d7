// union-find-explore's commands, against their table (commands.h): the
// list that `help` and --help give names every command the table holds, in
// its order; each form it lists is one the program carries out; and a near
// miss of each command's name is answered with that command.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../explore/session/commands.h"
#include "explore_cases.h"

namespace {

using union_find_explore::commandForms;
using union_find_explore::commands;
using union_find_test::checkExploreCase;
using union_find_test::explore;
using union_find_test::ExploreCase;
using union_find_test::exploreCaseName;
using union_find_test::Result;

// The commands as a learner types them, in the order help lists them: this
// suite's own list, which the table must match.
const std::vector<std::string> kForms = {"union A B", "find A",  "connected A B", "show", "show A",
                                         "path A",    "compare", "help",          "quit"};

// The forms a list names: its lines that start with two blanks and then a
// word, up to the two blanks that end the form. The options of --help stand
// further in, and so does a help line wrapped onto a second line.
std::vector<std::string> listedForms(const std::string& text) {
  std::vector<std::string> forms;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
      forms.push_back(line.substr(2, line.find("  ", 2) - 2));
    }
  }
  return forms;
}

TEST(ExploreCommandsTest, TheTableHoldsEachCommandInTheListsOrder) {
  EXPECT_EQ(commandForms(), kForms);
}

TEST(ExploreCommandsTest, HelpListsEveryCommandOfTheTable) {
  const Result result = explore({"--quiet", "0"}, "help\nquit\n");
  EXPECT_EQ(listedForms(result.out), commandForms()) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(ExploreCommandsTest, TheUsageListsEveryCommandOfTheTable) {
  const Result result = explore({"--help"}, "");
  EXPECT_EQ(listedForms(result.out), commandForms()) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Every form listed, its nodes named 0 and 1, is carried out: no line of
// them is refused, and quit, the last, ends the run. What each draws is
// for the transcripts to check.
TEST(ExploreCommandsTest, EveryListedFormIsCarriedOut) {
  std::string input;
  for (std::string form : commandForms()) {
    std::replace(form.begin(), form.end(), 'A', '0');
    std::replace(form.begin(), form.end(), 'B', '1');
    input += form + '\n';
  }
  input += "not read, after quit\n";
  const Result result = explore({"--quiet", "2"}, input);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

constexpr std::string_view kSummaryOfNoNodes = R"--(summary: 0 groups of 0 nodes
finds made: 0, links followed: 0
redundant pairs: 0 (already in one group)
getParentCount = 0 (links followed by getGroup, the lookup)
compareCount = 0 (nodes examined by countGroups, union-find's listing scan)
)--";

// A near miss of each command: a letter left out, added, changed or two
// swapped, or another case.
const ExploreCase kNearMisses[] = {
    {"Union",
     {"--quiet", "0"},
     "unoin 0 1\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'unoin': did you mean 'union'? (type help for the "
     "commands)\n",
     2},
    {"Find",
     {"--quiet", "0"},
     "fnd 0\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'fnd': did you mean 'find'? (type help for the "
     "commands)\n",
     2},
    {"Connected",
     {"--quiet", "0"},
     "conected 0 1\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'conected': did you mean 'connected'? (type help for "
     "the commands)\n",
     2},
    {"Show",
     {"--quiet", "0"},
     "shw\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'shw': did you mean 'show'? (type help for the "
     "commands)\n",
     2},
    {"Path",
     {"--quiet", "0"},
     "Path 1\npth 1\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'Path': did you mean 'path'? (type help for the "
     "commands)\n"
     "union-find-explore: unknown command 'pth': did you mean 'path'? (type help for the "
     "commands)\n",
     2},
    {"Compare",
     {"--quiet", "0"},
     "compair\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'compair': did you mean 'compare'? (type help for the "
     "commands)\n",
     2},
    {"Help",
     {"--quiet", "0"},
     "halp\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'halp': did you mean 'help'? (type help for the "
     "commands)\n",
     2},
    {"Quit",
     {"--quiet", "0"},
     "quitt\n",
     kSummaryOfNoNodes,
     "union-find-explore: unknown command 'quitt': did you mean 'quit'? (type help for the "
     "commands)\n",
     2},
};

class ExploreNearMissTest : public ::testing::TestWithParam<ExploreCase> {};

TEST_P(ExploreNearMissTest, OutputMessagesAndStatus) { checkExploreCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ExploreNearMissTest, ::testing::ValuesIn(kNearMisses),
                         exploreCaseName);

// A command added to the table has its near miss above.
TEST(ExploreCommandsTest, EveryCommandHasANearMiss) {
  for (const auto& command : commands()) {
    const std::string suggestion = "did you mean '" + std::string(command.name) + "'?";
    EXPECT_TRUE(
        std::any_of(std::begin(kNearMisses), std::end(kNearMisses),
                    [&](const ExploreCase& c) { return c.err.find(suggestion) != c.err.npos; }))
        << "no near miss of " << command.name;
  }
}

}  // namespace
