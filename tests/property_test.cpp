// Hundreds of seeded random input streams, well-formed and hostile alike,
// each checked against what must hold of any dialogue, whatever it was fed.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace {

using union_find_test::run;

constexpr std::string_view kListing = "printGroups(id:size): ";
constexpr std::string_view kUnifying = "Unifying ";
constexpr std::string_view kDone = "Done - all groups have nodes are part of the same group\n";

// One random standard input: a count, then a mix of tokens and separators
// that may end anywhere.
std::string randomInput(std::mt19937& random) {
  const auto pick = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const int nodes = pick(10) == 0 ? pick(3) : 2 + pick(9);
  // Pieces are appended one by one: GCC 12 warns falsely about
  // `"-" + std::to_string(...)` in an optimised build.
  std::string input;
  switch (pick(20)) {
    case 0:
      input.append("-").append(std::to_string(1 + pick(5)));
      break;
    case 1:
      input.append("99999999999");
      break;
    case 2:
      input.append("lots");
      break;
    case 3:
      input.append("00").append(std::to_string(nodes));
      break;
    case 4:
      input.append("+").append(std::to_string(nodes));
      break;
    default:
      input.append(std::to_string(nodes));
  }
  const int tokens = pick(4) == 0 ? pick(6) : 2 * nodes + pick(3 * nodes + 4);
  for (int i = 0; i < tokens; ++i) {
    static constexpr std::string_view separators[] = {" ", " ", "\n", "\t", "\n\n", "  \t "};
    input += separators[pick(6)];
    const int node = pick(std::max(nodes, 1));
    switch (pick(24)) {
      case 0:
        input.append(std::to_string(nodes + pick(3)));
        break;
      case 1:
        input.append("-").append(std::to_string(1 + pick(3)));
        break;
      case 2:
        input.append("+").append(std::to_string(node));
        break;
      case 3:
        input.append("0").append(std::to_string(node));
        break;
      case 4:
        input.append("x");
        break;
      case 5:
        input.append(std::to_string(node)).append("y");
        break;
      case 6:
        input.append("4294967296");
        break;
      case 7:
        input.append("-");
        break;
      default:
        input.append(std::to_string(node));
    }
  }
  if (pick(2) == 0) {
    input += "\n";
  }
  return input;
}

// The sizes in one listing line, in the order listed.
std::vector<long> listedSizes(std::string_view line) {
  line.remove_prefix(kListing.size());
  std::vector<long> sizes;
  for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    sizes.push_back(std::stol(std::string(line.substr(colon + 1))));
  }
  return sizes;
}

TEST(PropertyTest, RandomInputsKeepTheDialogueSound) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 300; ++round) {
    const std::string input = randomInput(random);
    SCOPED_TRACE("input: \"" + input + "\"");
    const auto result = run(input);
    ASSERT_FALSE(result.timedOut);
    ASSERT_TRUE(result.status == 0 || result.status == 1) << "status " << result.status;
    const std::string_view out = result.out;

    const auto announced = out.find("Creating ");
    // A refused count ends before the structure is built.
    if (announced == std::string_view::npos) {
      EXPECT_EQ(result.status, 1);
      continue;
    }
    const int nodes = std::stoi(std::string(out.substr(announced + 9)));

    // Which group each node is in, relabelled on every merge, to know which
    // pairs really join two groups.
    std::vector<int> group(static_cast<std::size_t>(nodes));
    std::iota(group.begin(), group.end(), 0);
    std::size_t previousEntries = 0;
    bool expectOneFewer = false;
    bool expectSame = false;
    for (std::size_t at = out.find(kListing); at != std::string_view::npos;
         at = out.find(kListing, at + 1)) {
      const std::string_view line = out.substr(at, out.find('\n', at) - at);
      const auto sizes = listedSizes(line);
      EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0L), nodes) << line;
      if (expectOneFewer) {
        EXPECT_EQ(sizes.size() + 1, previousEntries) << line;
      }
      if (expectSame) {
        EXPECT_EQ(sizes.size(), previousEntries) << line;
      }
      previousEntries = sizes.size();
      expectOneFewer = expectSame = false;

      // The pass that follows this listing merges at most one pair.
      const auto next = out.find(kListing, at + 1);
      const auto unifying = out.find(kUnifying, at);
      if (unifying != std::string_view::npos && unifying < next) {
        int a = -1;
        int b = -1;
        ASSERT_EQ(std::sscanf(out.data() + unifying, "Unifying %d with %d...", &a, &b), 2);
        ASSERT_TRUE(a >= 0 && a < nodes && b >= 0 && b < nodes) << a << " with " << b;
        const int from = group[static_cast<std::size_t>(b)];
        const int to = group[static_cast<std::size_t>(a)];
        expectOneFewer = from != to;
        expectSame = from == to;
        std::replace(group.begin(), group.end(), from, to);
      }
    }
    const bool done = out.ends_with(kDone);
    EXPECT_EQ(done, result.status == 0);
    EXPECT_EQ(out.find(kDone) != std::string_view::npos, done);
  }
}

}  // namespace
