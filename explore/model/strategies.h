// The four ways of building the forest that `compare` sets side by side,
// the class's and its three baselines', each with its names: one list, which
// compare's rows, the page's radios and its address all read.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace union_find_explore {

// The four ways of building the forest that `compare` sets side by side.
enum class Strategy { neither, sizeOnly, compressionOnly, both };

// A strategy with its names: the row `compare` gives it, named by the two
// rules so that the table reads without the tour, and the word the page's
// address and its engine know it by.
struct StrategyNames {
  Strategy id;
  std::string_view row;
  std::string_view word;
};

// Every strategy, once, in the order the page offers them: the class first,
// then its baselines from one rule kept to none. (`compare` gives its rows
// in the enum's order.)
inline constexpr std::array<StrategyNames, 4> kStrategies = {{
    {Strategy::both, "size rule and compression (the class)", "both"},
    {Strategy::sizeOnly, "size rule, no compression", "size"},
    {Strategy::compressionOnly, "compression, no size rule", "compression"},
    {Strategy::neither, "no size rule, no compression", "naive"},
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

}  // namespace union_find_explore
