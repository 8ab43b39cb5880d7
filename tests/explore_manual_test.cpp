// union-find-explore's manual page: what its examples show the explorer
// printing is what it prints.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "explore_cases.h"

namespace {

using union_find_test::explore;
using union_find_test::Result;
using union_find_test::sameTranscript;

// The page as the build made it, and what roff makes of its escapes.
std::string manualPage() {
  std::ifstream file(UNION_FIND_EXPLORE_MANUAL);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string unescaped(std::string line) {
  for (const auto& [escape, plain] :
       {std::pair{"\\fB", ""}, {"\\fP", ""}, {"\\(->", "→"}, {"\\-", "-"}, {"\\(aq", "'"}}) {
    for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
      line.replace(at, std::string_view(escape).size(), plain);
      at += std::string_view(plain).size();
    }
  }
  return line;
}

// The lines between the .EX that follows `after` and its .EE.
std::vector<std::string> example(const std::string& page, std::string_view after) {
  std::vector<std::string> lines;
  const auto at = page.find(after);
  if (at == std::string::npos) {
    return lines;
  }
  std::stringstream text(page.substr(page.find(".EX\n", at) + 4));
  for (std::string line; std::getline(text, line) && line != ".EE";) {
    lines.push_back(unescaped(line));
  }
  return lines;
}

// What the page says an operation prints is what the explorer prints for
// the union that those lines describe.
TEST(ExploreManualPageTest, WhatAnOperationPrintsIsWhatTheExplorerPrints) {
  const std::vector<std::string> lines =
      example(manualPage(), "After each operation it prints what the lookups did");
  ASSERT_EQ(lines.size(), 2u) << "no example of an operation in the manual page";
  const Result result = explore({}, "5\n0 1\n2 3\n0 2\n4 3\n");
  EXPECT_NE(result.out.find(lines[0] + '\n' + lines[1] + '\n'), std::string::npos)
      << lines[0] << '\n'
      << lines[1] << "\nis not in\n"
      << result.out;
}

// The page's chain example: its printf, its arguments and the head of what
// the explorer prints.
TEST(ExploreManualPageTest, TheChainExampleIsWhatTheExplorerPrints) {
  const std::vector<std::string> lines =
      example(manualPage(), "A chain, where only linking by size keeps the tree low");
  ASSERT_GE(lines.size(), 3u) << "no chain example in the manual page";
  const auto quote = lines[0].find('\'');
  const std::string quoted = lines[0].substr(quote + 1, lines[0].rfind('\'') - quote - 1);
  // printf's \n, which roff writes \en.
  std::string input;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted.compare(i, 3, "\\en") == 0) {
      input += '\n';
      i += 2;
    } else {
      input += quoted[i];
    }
  }
  const std::string call = lines[1].substr(lines[1].find("union-find-explore ") + 19);
  std::stringstream words(call.substr(0, call.find(" | head -n ")));
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) {
    arguments.push_back(word);
  }
  const std::size_t shown = std::stoul(call.substr(call.find(" | head -n ") + 11));
  ASSERT_EQ(lines.size(), 2 + shown);
  std::string expected;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    expected += lines[i] + '\n';
  }
  const Result result = explore(arguments, input);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameTranscript(expected, std::string_view(result.out).substr(0, expected.size())));
}

}  // namespace
