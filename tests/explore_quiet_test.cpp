// The quiet run's parts, in-process: a forest left unwatched and watched
// late must be the forest watched throughout, its log may stop without
// stopping anything else, and the plain pairs are read by hand exactly as
// far as they are plain.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../explore/model/observed_forest.h"
#include "../explore/session/plain_pair_batches.h"
#include "../input/plain_pair_reader.h"
#include "../platform/memory_limits.h"

namespace union_find_explore {
namespace {

bool operator==(const Counters& a, const Counters& b) {
  return a.operations == b.operations && a.finds == b.finds && a.links == b.links &&
         a.merges == b.merges && a.redundant == b.redundant;
}

// Everything a drawing reads of a forest, and the figures the summary gives.
struct State {
  std::vector<int> parents, sizes, firstChild, nextSibling;
  Counters counters;
  int groups = 0;
  int getParentCount = 0;
  bool operator==(const State&) const = default;
};

State stateOf(const ObservedForest& forest) {
  State state;
  for (int x = 0; x < forest.nodeCount(); ++x) {
    state.parents.push_back(forest.parent(x));
    state.sizes.push_back(forest.groupSize(x));
    state.firstChild.push_back(forest.firstChild(x));
    state.nextSibling.push_back(forest.nextSibling(x));
  }
  state.counters = forest.counters();
  state.groups = forest.groupCount();
  state.getParentCount = forest.getParentCount();
  return state;
}

// One operation of a random script: 0 a union, 1 a find, 2 a connected.
struct Step {
  int kind, a, b;
};

std::vector<Step> script(int n, int steps, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> node(0, n - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<Step> out;
  for (int i = 0; i < steps; ++i) {
    const int k = kind(random);
    out.push_back({k < 7 ? 0 : k < 9 ? 1 : 2, node(random), node(random)});
  }
  return out;
}

void watched(ObservedForest& forest, const Step& s) {
  if (s.kind == 0) {
    forest.unite(s.a, s.b);
  } else if (s.kind == 1) {
    forest.find(s.a);
  } else {
    forest.connected(s.a, s.b);
  }
}

void quietly(ObservedForest& forest, const Step& s) {
  if (s.kind == 0) {
    const int pair[] = {s.a, s.b};
    forest.uniteQuietly(pair, 1);
  } else if (s.kind == 1) {
    forest.findQuietly(s.a);
  } else {
    forest.connectedQuietly(s.a, s.b);
  }
}

// Pairs in batches as the session gives them, with finds between, then
// watched late: the same child links, in the order the children joined,
// the same arrays and counters as a forest watched all along; and from
// then on both go on alike.
TEST(QuietForestTest, WatchedLateIsTheForestWatchedThroughout) {
  for (const auto& [n, steps] : {std::pair{1, 3}, {2, 10}, {7, 40}, {50, 400}, {3000, 20000}}) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::to_string(n) + " nodes, seed " + std::to_string(seed));
      const std::vector<Step> steps_ = script(n, steps, seed);
      ObservedForest all(n);
      ObservedForest late(n, {}, false);
      const std::size_t half = steps_.size() / 2;
      std::vector<int> batch;
      for (std::size_t i = 0; i < half; ++i) {
        watched(all, steps_[i]);
        if (steps_[i].kind == 0) {
          batch.push_back(steps_[i].a);
          batch.push_back(steps_[i].b);
          continue;
        }
        late.uniteQuietly(batch.data(), batch.size() / 2);
        batch.clear();
        quietly(late, steps_[i]);
      }
      late.uniteQuietly(batch.data(), batch.size() / 2);
      EXPECT_FALSE(late.watched());
      ASSERT_EQ(late.watch(), ObservedForest::Watch::asWatched);
      EXPECT_TRUE(late.watched());
      EXPECT_TRUE(stateOf(all) == stateOf(late));
      for (std::size_t i = half; i < steps_.size(); ++i) {
        watched(all, steps_[i]);
        quietly(late, steps_[i]);  // watched now, as the others
      }
      EXPECT_TRUE(stateOf(all) == stateOf(late));
      EXPECT_EQ(all.log().size(), late.log().size());
    }
  }
}

// The log stops where memory runs short; the counters go on. A forest
// watched after that links children in node order, and says so.
TEST(QuietForestTest, ALogThatStopsStopsNothingElse) {
  constexpr int n = 2000;
  const std::vector<Step> steps = script(n, 30000, 7);
  std::uint64_t granted = 0;
  constexpr std::uint64_t childLinks = std::uint64_t{n} * 4 * sizeof(int);
  // The log asks with what the first drawing will ask for the child links
  // kept back.
  constexpr std::uint64_t keptBack = memory_limits::chargeForGrowth(childLinks);
  // 12 KiB in all: the first two blocks, asked for alone once the room the
  // log asks for beyond them is refused.
  const auto mayGrow = [&granted](std::uint64_t bytes) {
    if (bytes == childLinks) {
      return true;
    }
    if (granted + (bytes - keptBack) > std::uint64_t{12} * 1024) {
      return false;
    }
    granted += bytes - keptBack;
    return true;
  };
  ObservedForest stopped(n, {}, false, mayGrow);
  ObservedForest all(n);
  for (const Step& s : steps) {
    quietly(stopped, s);
    watched(all, s);
  }
  EXPECT_TRUE(stopped.log().stopped());
  EXPECT_EQ(stopped.log().size(), 512u + 1024u);  // the first two blocks
  EXPECT_FALSE(all.log().stopped());
  EXPECT_EQ(all.log().size(), steps.size());
  EXPECT_TRUE(stopped.counters() == all.counters());
  ASSERT_EQ(stopped.watch(), ObservedForest::Watch::inNodeOrder);
  for (int x = 0; x < n; ++x) {
    EXPECT_EQ(stopped.parent(x), all.parent(x));
    int previous = -1;
    for (int c = stopped.firstChild(x); c >= 0; c = stopped.nextSibling(c)) {
      EXPECT_EQ(stopped.parent(c), x);
      EXPECT_GT(c, previous) << "children of " << x << " not in node order";
      previous = c;
    }
  }
}

// Child links that cannot be had leave the forest unwatched, and quiet
// operations go on.
TEST(QuietForestTest, ChildLinksThatCannotBeHadLeaveTheForestUnwatched) {
  ObservedForest forest(100, {}, false, [](std::uint64_t bytes) { return bytes < 1000; });
  const int pairs[] = {0, 1, 2, 3, 1, 3};
  forest.uniteQuietly(pairs, 3);
  EXPECT_EQ(forest.watch(), ObservedForest::Watch::noMemory);
  EXPECT_FALSE(forest.watched());
  forest.findQuietly(2);
  EXPECT_EQ(forest.groupCount(), 97);
  EXPECT_EQ(forest.counters().operations, 4u);
}

// A long log asks the memory check for room a few times, not once a
// block; room granted is forgotten once the check has been asked by
// something else, and the next block asks again.
TEST(QuietForestTest, ALongLogAsksForRoomRarely) {
  std::vector<std::uint64_t> asked;
  OperationLog log([&asked](std::uint64_t bytes) {
    asked.push_back(bytes);
    return true;
  });
  constexpr std::size_t count = 1'000'000;  // 8 MB, in 16 blocks of up to 1 MiB
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(log.push({Kind::find, 1, 0}));
  }
  constexpr std::uint64_t mib = std::uint64_t{1} << 20;
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{mib, mib, 2 * mib, 4 * mib}));
  asked.clear();
  log.forgetRoom();
  for (std::size_t i = 0; i < 131072; ++i) {  // one block more
    ASSERT_TRUE(log.push({Kind::find, 1, 0}));
  }
  // As much as it then holds, in whole blocks.
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{8 * mib}));
}

// The log reads back what was put in, across its doubling blocks and the
// fixed ones after them.
TEST(QuietForestTest, TheLogReadsBackAcrossItsBlocks) {
  OperationLog log;
  constexpr std::size_t count = 600'000;
  for (std::size_t i = 0; i < count; ++i) {
    const int a = static_cast<int>((i * 7919) % 2147483647);
    ASSERT_TRUE(log.push({static_cast<Kind>(i % 3), a, static_cast<int>(i)}));
  }
  ASSERT_EQ(log.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const Operation op = log[i];
    ASSERT_EQ(op.kind, static_cast<Kind>(i % 3)) << i;
    ASSERT_EQ(op.a, static_cast<int>((i * 7919) % 2147483647)) << i;
    ASSERT_EQ(op.b, static_cast<int>(i)) << i;
  }
  log.release();
  EXPECT_EQ(log.size(), 0u);
  EXPECT_FALSE(log.push({Kind::find, 1, 0}));
}

// Which lines are read as plain pairs, and where the reading stops: the
// rest is left for the words, from the start of its line.
TEST(PlainPairsTest, ReadsPlainPairsAndLeavesTheFirstOtherLine) {
  const struct {
    const char* name;
    std::string input;
    std::vector<int> pairs;
    std::string left;
  } cases[] = {
      {"pairs", "0 1\n2 3\n", {0, 1, 2, 3}, ""},
      {"blanks around", " \t4  5 \r\n6\t7\n", {4, 5, 6, 7}, ""},
      {"leading zeros", "0000000009 0\n", {9, 0}, ""},
      {"eleven digits", "00000000009 0\n", {}, "00000000009 0\n"},
      {"out of range", "0 1\n10 1\n2 3\n", {0, 1}, "10 1\n2 3\n"},
      {"a sign", "+1 2\n", {}, "+1 2\n"},
      {"a minus", "1 -2\n", {}, "1 -2\n"},
      {"a command", "1 2\nshow\n3 4\n", {1, 2}, "show\n3 4\n"},
      {"three numbers", "1 2 3\n", {}, "1 2 3\n"},
      {"one number", "1\n2 3\n", {}, "1\n2 3\n"},
      {"a word glued", "1 2x\n", {}, "1 2x\n"},
      {"no line end", "1 2\n3 4", {1, 2}, "3 4"},
      {"a blank line", "1 2\n\n3 4\n", {1, 2}, "\n3 4\n"},
      {"nothing", "", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::stringbuf buffer(c.input);
    int pairs[16] = {};
    const std::size_t count = readPlainPairs(buffer, 10, pairs, 8);
    EXPECT_EQ(std::vector<int>(pairs, pairs + 2 * count), c.pairs);
    std::ostringstream rest;
    rest << &buffer;
    EXPECT_EQ(rest.str(), c.left);
  }
  // At most `most` pairs a call.
  std::stringbuf buffer("0 1\n1 2\n2 3\n");
  int pairs[4];
  EXPECT_EQ(readPlainPairs(buffer, 10, pairs, 2), 2u);
  EXPECT_EQ(readPlainPairs(buffer, 10, pairs, 2), 1u);
  EXPECT_EQ(pairs[0], 2);
  EXPECT_EQ(readPlainPairs(buffer, 10, pairs, 2), 0u);
}

}  // namespace
}  // namespace union_find_explore
