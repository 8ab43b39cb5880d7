// The five ways of building the forest that `compare` sets side by side,
// the class's and its four baselines', each with its names and its rules:
// one list, which compare's rows, --strategy, the page's radios and its
// address all read.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace union_find_explore {

// The five ways of building the forest that `compare` sets side by side.
enum class Strategy { neither, sizeOnly, compressionOnly, both, rank };

// Which root goes under which when two groups merge.
enum class LinkRule {
  first,  // no rule: the second node's root under the first's
  size,   // the smaller group's root under the larger's; on a tie, under the first's
  rank,   // the lower rank's root under the higher's; on a tie, under the first's, whose rank grows
};

// A strategy with its names and rules: the row `compare` gives it, named
// by its rules so that the table reads without the tour, and the word that
// --strategy, the page's address and its engine know it by.
struct StrategyNames {
  Strategy id;
  std::string_view row;
  std::string_view word;
  LinkRule rule;
  bool compresses;  // a lookup points every node it passed straight at the root
};

// Every strategy, once, in the order the page offers them: the class first,
// then union by rank, then the class's baselines from one rule kept to
// none. (`compare` gives its rows in the enum's order.)
inline constexpr std::array<StrategyNames, 5> kStrategies = {{
    {Strategy::both, "size rule and compression (the class)", "both", LinkRule::size, true},
    {Strategy::rank, "rank rule and compression", "rank", LinkRule::rank, true},
    {Strategy::sizeOnly, "size rule, no compression", "size", LinkRule::size, false},
    {Strategy::compressionOnly, "compression, no size rule", "compression", LinkRule::first, true},
    {Strategy::neither, "no size rule, no compression", "naive", LinkRule::first, false},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kStrategies.size(); ++i) {
        if (std::count_if(kStrategies.begin(), kStrategies.end(), [i](const StrategyNames& s) {
              return s.id == static_cast<Strategy>(i);
            }) != 1) {
          return false;
        }
      }
      return true;
    }(),
    "each strategy is listed once");

// Every strategy in the enum's order, the order of `compare`'s rows.
inline constexpr std::array<Strategy, kStrategies.size()> kRowOrder = [] {
  std::array<Strategy, kStrategies.size()> order{};
  for (const StrategyNames& names : kStrategies) {
    order.at(static_cast<std::size_t>(names.id)) = names.id;
  }
  return order;
}();

// The names of one strategy.
constexpr const StrategyNames& namesOf(Strategy strategy) {
  return *std::find_if(kStrategies.begin(), kStrategies.end(),
                       [strategy](const StrategyNames& s) { return s.id == strategy; });
}

// The strategy a word names, or nullptr.
constexpr const StrategyNames* strategyNamed(std::string_view word) {
  const auto* found = std::find_if(kStrategies.begin(), kStrategies.end(),
                                   [word](const StrategyNames& s) { return s.word == word; });
  return found == kStrategies.end() ? nullptr : found;
}

}  // namespace union_find_explore
